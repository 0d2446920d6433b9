#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "common/Fault.h"
#include "common/FileUtil.h"
#include "common/Printable.h"
#include "tests/TestFiles.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = tvx::test::MakeTempFolder(std::string("fileutil-") +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(dir); }
    int EntryCount() const
    {
        return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
};

int WriteText(std::FILE* f, const char* text) { return std::fputs(text, f) >= 0 ? 1 : 0; }

TEST_F(FileUtilTest, SaveReplacesTargetOnlyOnSuccess)
{
    const std::string target = (dir / "out.txt").string();
    ASSERT_EQ(1, SaveFileAtomically(target, [](std::FILE* f) { return WriteText(f, "first"); }));
    EXPECT_EQ("first", test::FileText(target));

    // A writer that fails, and a flush that fails, both keep the old file.
    EXPECT_EQ(0, SaveFileAtomically(target, [](std::FILE* f) {
                  WriteText(f, "partial");
                  return 0;
              }));
    EXPECT_EQ("first", test::FileText(target));
    const InjectedFault diskFull(Fault::Save);
    EXPECT_EQ(0, SaveFileAtomically(target, [](std::FILE* f) { return WriteText(f, "second"); }));
    EXPECT_EQ("first", test::FileText(target));
    EXPECT_EQ(1, EntryCount()) << "a temporary file was left behind";
}

TEST_F(FileUtilTest, SaveIntoMissingFolderFails)
{
    EXPECT_EQ(0, SaveFileAtomically((dir / "no" / "out.txt").string(), [](std::FILE* f) { return WriteText(f, "x"); }));
}

int WriteNew(std::FILE* f) { return WriteText(f, "new"); }

bool MakeSocket(const fs::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.string().size() >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    return bound;
}

// Targets a save must refuse before it creates or replaces anything. The
// device node is a copy of the null device made in the test's own folder;
// where the test may not make one (no CAP_MKNOD) that row is skipped.
TEST_F(FileUtilTest, TargetsThatAreNoRegularFileAreRefused)
{
    const struct {
        const char* name;
        std::function<bool(const fs::path&)> make;
        std::string reason;
    } cases[] = {
        {"Folder", [](const fs::path& p) { return mkdir(p.c_str(), 0755) == 0; }, std::strerror(EISDIR)},
        {"Fifo", [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; }, "not a regular file"},
        {"Socket", MakeSocket, "not a regular file"},
        {"DeviceNode", [](const fs::path& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         "not a regular file"},
        {"SymlinkToFifo",
         [](const fs::path& p) {
             return mkfifo((p.string() + "-fifo").c_str(), 0644) == 0 &&
                    symlink((p.string() + "-fifo").c_str(), p.c_str()) == 0;
         },
         "not a regular file"},
        {"SymlinkLoop", [](const fs::path& p) { return symlink(p.c_str(), p.c_str()) == 0; }, std::strerror(ELOOP)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir / c.name;
        if (!c.make(target)) {
            ASSERT_EQ(std::string(c.name), "DeviceNode") << std::strerror(errno);
            std::printf("skipped the device node: %s\n", std::strerror(errno));
            continue;
        }
        struct stat before;
        ASSERT_EQ(lstat(target.c_str(), &before), 0);
        const auto entries = test::FolderEntries(dir);
        bool written = false;
        EXPECT_EQ(0, SaveFileAtomically(target.string(), [&](std::FILE* f) {
                      written = true;
                      return WriteNew(f);
                  }));
        EXPECT_FALSE(written);
        EXPECT_EQ(LastSaveFailure(), target.string() + ": " + c.reason);
        EXPECT_EQ(SaveFailureMessage("Error: Can not read the file."),
                  "Error: Can not read the file.\n" + target.string() + ": " + c.reason);
        struct stat after;
        ASSERT_EQ(lstat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(test::FolderEntries(dir), entries);
    }
}

constexpr uid_t kNobody = 65534;

// Makes the file "real" with `mode`, owned by nobody when `givenAway`.
std::function<void(const fs::path&)> FileOfMode(mode_t mode, bool givenAway)
{
    return [=](const fs::path& d) {
        std::ofstream(d / "real") << "old";
        ASSERT_EQ(chmod((d / "real").c_str(), mode), 0);
        if (givenAway) {
            ASSERT_EQ(chown((d / "real").c_str(), kNobody, kNobody), 0);
        }
    };
}

std::function<void(const fs::path&)> KeepsModeAndOwner(mode_t mode, bool givenAway)
{
    return [=](const fs::path& d) {
        struct stat st;
        ASSERT_EQ(stat((d / "real").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, givenAway ? kNobody : geteuid());
        EXPECT_EQ(st.st_gid, givenAway ? kNobody : getegid());
    };
}

// What stands at the path stays what it was: a link stays a link, a file
// keeps its mode, owner and other names; any name the file system takes
// can be saved to.
TEST_F(FileUtilTest, ReplacementKeepsWhatThePathStandsFor)
{
    const bool root = geteuid() == 0;
    const struct {
        const char* name;
        std::function<void(const fs::path& dir)> arrange;
        const char* saved;  // the name saved to
        std::function<void(const fs::path& dir)> check;
    } cases[] = {
        {"SymlinkToFile",
         [](const fs::path& d) {
             std::ofstream(d / "real") << "old";
             fs::create_symlink("real", d / "link");
         },
         "link",
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link"));
             EXPECT_EQ(test::FileText(d / "real"), "new");
         }},
        {"ChainOfRelativeSymlinks",
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             std::ofstream(d / "real") << "old";
             fs::create_symlink("../real", d / "sub" / "inner");
             fs::create_symlink("sub/inner", d / "link");
         },
         "link",
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link"));
             EXPECT_TRUE(fs::is_symlink(d / "sub" / "inner"));
             EXPECT_EQ(test::FileText(d / "real"), "new");
             EXPECT_EQ(test::FolderEntries(d / "sub"), std::set<std::string>{"inner"});
         }},
        {"DanglingSymlink", [](const fs::path& d) { fs::create_symlink("real", d / "link"); }, "link",
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link"));
             EXPECT_EQ(test::FileText(d / "real"), "new");
         }},
        {"PrivateFile", FileOfMode(0600, false), "real", KeepsModeAndOwner(0600, false)},
        {"GroupWritableFile", FileOfMode(0664, false), "real", KeepsModeAndOwner(0664, false)},
        // Only root may give a file away; others can only test their own.
        {"AnotherUsersFile", FileOfMode(0640, root), "real", KeepsModeAndOwner(0640, root)},
        {"HardLinkedFile",
         [](const fs::path& d) {
             std::ofstream(d / "real") << "old";
             fs::create_hard_link(d / "real", d / "other");
         },
         "real",
         [](const fs::path& d) {
             EXPECT_EQ(test::FileText(d / "other"), "new");
             EXPECT_TRUE(fs::equivalent(d / "real", d / "other"));
         }},
        {"NameOfTheFileSystemsLimit", [](const fs::path&) {}, nullptr,
         [](const fs::path& d) { EXPECT_EQ(test::FileText(d / std::string(255, 'n')), "new"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        fs::create_directory(folder);
        c.arrange(folder);
        const auto entries = test::FolderEntries(folder);
        const std::string name = c.saved != nullptr ? c.saved : std::string(255, 'n');
        EXPECT_EQ(1, SaveFileAtomically((folder / name).string(), WriteNew)) << LastSaveFailure();
        EXPECT_EQ(test::FileText(folder / name), "new");
        c.check(folder);
        auto expected = entries;
        expected.insert(name == "link" ? "real" : name);
        EXPECT_EQ(test::FolderEntries(folder), expected) << "a temporary file was left behind";
    }
}

// Runs `save` as a user without privileges and returns its result: root may
// write every file, so only such a caller shows that permissions hold.
int RunUnprivileged(const std::function<int()>& save)
{
    if (geteuid() != 0) return save();
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
        _exit(save());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A file the caller may not write fails as writing it directly would,
// although its folder would allow a rename; a writable file in a folder
// the caller may not write is written where it stands.
TEST_F(FileUtilTest, PermissionsHoldAsForAPlainWrite)
{
    const struct {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;  // 0: no file there
        bool diskFull;
        int result;
        const char* content;
    } cases[] = {
        {"ReadOnlyFileInWritableFolder", 0777, 0444, false, 0, "old"},
        {"WritableFileInReadOnlyFolder", 0555, 0666, false, 1, "new"},
        {"WritableFileInReadOnlyFolderOnAFullDisk", 0555, 0666, true, 0, "old"},
        {"NewFileInReadOnlyFolder", 0555, 0, false, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        const fs::path target = folder / "Tonvxset.ini";
        fs::create_directory(folder);
        if (c.fileMode != 0) {
            std::ofstream(target) << "old";
            chmod(target.c_str(), c.fileMode);
        }
        chmod(folder.c_str(), c.folderMode);
        const auto entries = test::FolderEntries(folder);
        {
            std::optional<InjectedFault> diskFull;
            if (c.diskFull) diskFull.emplace(Fault::Save);
            EXPECT_EQ(RunUnprivileged([&] { return SaveFileAtomically(target.string(), WriteNew); }), c.result);
        }
        if (c.content != nullptr) {
            EXPECT_EQ(test::FileText(target), c.content);
        }
        EXPECT_EQ(test::FolderEntries(folder), entries);
        chmod(folder.c_str(), 0755);
    }
}

// Runs `save` in a child process whose files may not grow beyond `limit`
// bytes: the kernel then refuses to grow a file as a full disk would
// (EFBIG instead of ENOSPC), without the test needing a file system of its
// own. The result of `save`, or -1.
int RunWithFileSizeLimit(rlim_t limit, const std::function<int()>& save)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit small{limit, limit};
        // Ignored, the signal lets the call fail with EFBIG instead of
        // ending the process.
        signal(SIGXFSZ, SIG_IGN);
        _exit(setrlimit(RLIMIT_FSIZE, &small) == 0 ? save() : 3);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A file written where it stands (it has a second hard link, or its folder
// takes no new file) keeps every old byte when the disk fills up: when the
// space cannot be reserved, when the overwrite stops halfway, and when the
// kernel refuses to grow the file.
TEST_F(FileUtilTest, InPlaceSaveOnAFullDiskKeepsEveryOldByte)
{
    std::string old(3000, '\0');
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7 + 1);
    const std::string bigger(20000, 'n');
    const auto writeBigger = [&bigger](std::FILE* f) { return std::fputs(bigger.c_str(), f) >= 0 ? 1 : 0; };
    enum class Full { NoSpaceToReserve, OverwriteStopsHalfway, FileSizeLimit };
    const struct {
        const char* name;
        bool readOnlyFolder;  // else the file has a second hard link
        Full full;
    } cases[] = {
        {"HardLinkNoSpaceToReserve", false, Full::NoSpaceToReserve},
        {"HardLinkOverwriteStopsHalfway", false, Full::OverwriteStopsHalfway},
        {"HardLinkFileSizeLimit", false, Full::FileSizeLimit},
        {"ReadOnlyFolderNoSpaceToReserve", true, Full::NoSpaceToReserve},
        {"ReadOnlyFolderOverwriteStopsHalfway", true, Full::OverwriteStopsHalfway},
        {"ReadOnlyFolderFileSizeLimit", true, Full::FileSizeLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        const fs::path target = folder / "Tonvxset.ini";
        fs::create_directory(folder);
        std::ofstream(target, std::ios::binary) << old;
        chmod(target.c_str(), 0666);
        if (!c.readOnlyFolder) fs::create_hard_link(target, folder / "other");
        chmod(folder.c_str(), c.readOnlyFolder ? 0555 : 0755);
        const auto entries = test::FolderEntries(folder);
        const auto save = [&] {
            return RunUnprivileged([&] { return SaveFileAtomically(target.string(), writeBigger); });
        };
        {
            std::optional<InjectedFault> diskFull;
            if (c.full != Full::FileSizeLimit)
                diskFull.emplace(Fault::DiskFullInPlace, c.full == Full::OverwriteStopsHalfway ? 1 : 0);
            EXPECT_EQ(c.full == Full::FileSizeLimit ? RunWithFileSizeLimit(8192, save) : save(), 0);
        }
        EXPECT_EQ(test::FileText(target), old);
        EXPECT_EQ(test::FolderEntries(folder), entries);
        // Without the full disk the same save does write the file.
        EXPECT_EQ(save(), 1);
        EXPECT_EQ(test::FileText(target), bigger);
        chmod(folder.c_str(), 0755);
    }
}

// Two names of one file, however they reach it, and names of files that
// do not exist yet.
TEST_F(FileUtilTest, SameFileFollowsLinksAndSpellings)
{
    std::ofstream(dir / "a") << "a";
    std::ofstream(dir / "b") << "b";
    fs::create_symlink("a", dir / "link");
    fs::create_hard_link(dir / "a", dir / "hard");
    const struct {
        const char* name;
        fs::path first, second;
        bool same;
    } cases[] = {
        {"OneName", dir / "a", dir / "a", true},
        {"DotInThePath", dir / "a", dir / "." / "a", true},
        {"Symlink", dir / "link", dir / "a", true},
        {"HardLink", dir / "hard", dir / "a", true},
        {"TwoFiles", dir / "a", dir / "b", false},
        {"MissingFileSpelledTwoWays", dir / "new", dir / "sub" / ".." / "new", true},
        {"MissingAndExisting", dir / "new", dir / "a", false},
    };
    fs::create_directory(dir / "sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameFile(c.first.string(), c.second.string()), c.same);
    }
}

TEST(PrintableTest, EscapesWhatIsNoPrintableText)
{
    const struct {
        const char* name;
        std::string text, shown;
    } cases[] = {
        {"PlainText", "Profile folder\\EURO.cal", "Profile folder\\EURO.cal"},
        {"ControlBytes",
         std::string("a\x01"
                     "b\tc\nd\0e",
                     9),
         "a\\x01b\\x09c\\x0Ad\\x00e"},
        {"Delete", "a\x7F", "a\\x7F"},
        {"Utf8Kept", "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9"},
        {"LoneHighBytes", "\xFF\x80\xC3", "\\xFF\\x80\\xC3"},
        {"OverlongForm", "\xC0\xAF", "\\xC0\\xAF"},
        {"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"BeyondUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Printable(c.text), c.shown);
    }
}

// A temporary file whose process was killed is removed by the next save in
// its folder; those of running processes and other hidden files stay.
TEST_F(FileUtilTest, SaveRemovesTemporariesOfEndedProcesses)
{
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const auto tempName = [](pid_t pid) {
        char name[32];
        std::snprintf(name, sizeof name, ".tvx%07dAbC123", static_cast<int>(pid));
        return std::string(name);
    };
    const std::string stale = tempName(ended);
    const std::string running = tempName(getppid());
    for (const std::string& name : {stale, running, std::string(".tvx-other")}) std::ofstream(dir / name) << "x";
    ASSERT_EQ(1, SaveFileAtomically((dir / "out.txt").string(), WriteNew));
    EXPECT_EQ(test::FolderEntries(dir), (std::set<std::string>{running, ".tvx-other", "out.txt"}));
}

TEST_F(FileUtilTest, ResolvePathIgnoresCaseOfExistingParts)
{
    fs::create_directories(dir / "Profile folder");
    std::ofstream(dir / "Profile folder" / "Lab") << "x";
    EXPECT_EQ((dir / "Profile folder" / "Lab").string(), ResolvePath(dir.string(), "Profile Folder\\lab"));
    // A part that matches nothing keeps its spelling.
    EXPECT_EQ((dir / "Profile folder" / "Missing").string(), ResolvePath(dir.string(), "PROFILE FOLDER\\Missing"));
}

TEST_F(FileUtilTest, OpenRegularFileRefusesFolders)
{
    EXPECT_EQ(nullptr, OpenRegularFile(dir.string(), "rb"));
    std::ofstream(dir / "f") << "x";
    std::FILE* f = OpenRegularFile((dir / "f").string(), "rb");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
}

TEST(BaseNameTest, TakesPartAfterLastSeparator)
{
    EXPECT_EQ("c.icm", BaseName("a\\b/c.icm"));
    EXPECT_EQ("c.icm", BaseName("c.icm"));
    EXPECT_EQ("", BaseName("dir/"));
}

TEST(LowerExtensionTest, TakesTheNamesLastExtensionInLowerCase)
{
    EXPECT_EQ("tif", LowerExtension("a/chart.TIF"));
    EXPECT_EQ("ti3", LowerExtension("x.txt.ti3"));
    EXPECT_EQ("", LowerExtension("some.folder/chart"));
    EXPECT_EQ("", LowerExtension("chart"));
}

}  // namespace
}  // namespace tvx
