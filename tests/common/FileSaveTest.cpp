// The promises of the atomic save and file identity that hold on every
// platform, written with the portable file system calls only so that the
// same cases run on Windows too.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/Fault.h"
#include "common/FileUtil.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string ReadAll(const std::string& path)
{
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return "<missing>";
    std::string bytes;
    char buffer[256];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

int SaveText(const std::string& path, const std::string& text)
{
    return SaveFileAtomically(path, [&text](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size() ? 1 : 0;
    });
}

class FileSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("filesave-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
        dir = Utf8(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // The names in the folder: a save leaves only its target behind.
    int Entries() const { return static_cast<int>(std::distance(fs::directory_iterator(root), {})); }

    fs::path root;
    std::string dir;
};

// Names outside ASCII reach the file system as the same characters, and a
// second save replaces the first without leaving a temporary file.
TEST_F(FileSaveTest, SavesAndReplacesUnderAnyName)
{
    for (const char* name : {"plain.txt", "Caf\xC3\xA9-140.icm", "\xE8\x89\xB2\xE6\xA0\xA1\xE6\xAD\xA3.icm"}) {
        SCOPED_TRACE(name);
        const std::string path = JoinPath(dir, name);
        ASSERT_EQ(SaveText(path, "first\r\n"), 1) << LastSaveFailure();
        ASSERT_EQ(SaveText(path, "second, longer\r\n"), 1) << LastSaveFailure();
        EXPECT_EQ(ReadAll(path), "second, longer\r\n");
        EXPECT_TRUE(fs::exists(root / fs::path(std::u8string(name, name + std::char_traits<char>::length(name)))));
        EXPECT_TRUE(IsRegularFile(path));
        fs::remove(FileSystemPath(path));
        EXPECT_EQ(Entries(), 0);
    }
}

// A writer that fails, or a disk that fills, leaves the old file as it was
// and no temporary file beside it; only the system's failure has a reason.
TEST_F(FileSaveTest, FailureKeepsTheOldFile)
{
    const std::string path = JoinPath(dir, "kept.txt");
    struct Case {
        const char* name;
        bool diskFull;
        bool reasonShown;
    };
    for (const Case& c : {Case{"WriterFails", false, false}, Case{"DiskFull", true, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SaveText(path, "old bytes"), 1);
        int result = 0;
        if (c.diskFull) {
            InjectedFault fault(Fault::Save);
            result = SaveText(path, "new bytes");
        } else {
            result = SaveFileAtomically(path, [](std::FILE* file) {
                std::fputs("half", file);
                return 0;
            });
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadAll(path), "old bytes");
        EXPECT_EQ(Entries(), 1);
        EXPECT_EQ(LastSaveFailure().rfind(path + ": ", 0) == 0, c.reasonShown) << LastSaveFailure();
    }
}

// A folder or a device in the target's place is refused before anything is
// written, and stays what it was.
TEST_F(FileSaveTest, RefusesFoldersAndDevices)
{
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    fs::create_directory(root / "folder");
    const std::string folder = JoinPath(dir, "folder");
    for (const std::string& target : {folder, device}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(SaveText(target, "text"), 0);
        EXPECT_EQ(LastSaveFailure().rfind(target + ": ", 0), 0u) << LastSaveFailure();
        EXPECT_FALSE(IsRegularFile(target));
        EXPECT_EQ(OpenRegularFile(target, "rb"), nullptr);
    }
    EXPECT_TRUE(fs::is_directory(root / "folder"));
    EXPECT_EQ(Entries(), 1);
}

// Two names of one file (another spelling, a hard link) are the same file;
// a save through one of them keeps the link, so the other shows it too.
TEST_F(FileSaveTest, HardLinksAreOneFileAndStayLinked)
{
    const std::string path = JoinPath(dir, "one.txt");
    const std::string other = JoinPath(dir, "other.txt");
    const std::string link = JoinPath(dir, "link.txt");
    ASSERT_EQ(SaveText(path, "one"), 1);
    ASSERT_EQ(SaveText(other, "other"), 1);
    fs::create_hard_link(FileSystemPath(path), FileSystemPath(link));
    EXPECT_TRUE(SameFile(path, link));
    EXPECT_TRUE(SameFile(path, JoinPath(JoinPath(dir, "."), "one.txt")));
    EXPECT_FALSE(SameFile(path, other));
    EXPECT_FALSE(SameFile(path, JoinPath(dir, "absent.txt")));

    ASSERT_EQ(SaveText(link, "changed through the link"), 1) << LastSaveFailure();
    EXPECT_EQ(ReadAll(path), "changed through the link");
    EXPECT_TRUE(SameFile(path, link));
    EXPECT_EQ(Entries(), 3);
}

}  // namespace
}  // namespace tvx
