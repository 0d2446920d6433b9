#include "common/FileUtil.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tvx {
namespace {

namespace fs = std::filesystem;

class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("fileutil-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        SetSaveFaultForTesting(false);
        fs::remove_all(dir);
    }
    int EntryCount() const { return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
    fs::path dir;
};

int WriteText(std::FILE* f, const char* text) { return std::fputs(text, f) >= 0 ? 1 : 0; }

TEST_F(FileUtilTest, SaveReplacesTargetOnlyOnSuccess)
{
    const std::string target = (dir / "out.txt").string();
    ASSERT_EQ(1, SaveFileAtomically(target, [](std::FILE* f) { return WriteText(f, "first"); }));
    EXPECT_EQ("first", testing::FileText(target));

    // A writer that fails, and a flush that fails, both keep the old file.
    EXPECT_EQ(0, SaveFileAtomically(target, [](std::FILE* f) { WriteText(f, "partial"); return 0; }));
    EXPECT_EQ("first", testing::FileText(target));
    SetSaveFaultForTesting(true);
    EXPECT_EQ(0, SaveFileAtomically(target, [](std::FILE* f) { return WriteText(f, "second"); }));
    EXPECT_EQ("first", testing::FileText(target));
    EXPECT_EQ(1, EntryCount()) << "a temporary file was left behind";
}

TEST_F(FileUtilTest, SaveIntoMissingFolderFails)
{
    EXPECT_EQ(0, SaveFileAtomically((dir / "no" / "out.txt").string(), [](std::FILE* f) { return WriteText(f, "x"); }));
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

}  // namespace
}  // namespace tvx
