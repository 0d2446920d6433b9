// Runs "tonivex --screenshot" on the offscreen platform in the demo
// working folder and checks that each window came out at its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

struct PngSize {
    std::uint32_t width = 0, height = 0;
};

std::uint32_t BigEndian32(const unsigned char* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Width and height from the IHDR chunk that every PNG starts with.
bool ReadPngSize(const fs::path& path, PngSize& size)
{
    unsigned char head[24] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(kSignature, kSignature + 8, head) || std::string(head + 12, head + 16) != "IHDR") return false;
    size = {BigEndian32(head + 16), BigEndian32(head + 20)};
    return true;
}

// Every file below the folder with its size.
std::map<std::string, std::uintmax_t> Listing(const fs::path& folder)
{
    std::map<std::string, std::uintmax_t> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    return files;
}

TEST(TonivexScreenshots, EveryWindowIsRenderedAtItsSize)
{
    const fs::path root = tvx::test::MakeTempFolder("shots");
    ASSERT_FALSE(root.empty());
    const fs::path work = root / "work";
    const fs::path shots = root / "shots";
    fs::create_directories(shots);

    const std::string makeFolder = std::string("'") + TONIVEX_CLI + "' demo-data '" + work.string() + "'";
    ASSERT_EQ(std::system(makeFolder.c_str()), 0);
    const auto workBefore = Listing(work);
    const std::string run = "cd '" + work.string() + "' && QT_QPA_PLATFORM=offscreen '" + TONIVEX_EXE +
                            "' --screenshot '" + shots.string() + "' 2>'" + (root / "stderr.txt").string() + "'";
    EXPECT_EQ(std::system(run.c_str()), 0);

    const struct {
        const char* file;
        std::uint32_t width, height;
    } windows[] = {
        {"splash.png", 252, 133}, {"status.png", 353, 51}, {"tonecurve.png", 322, 359}, {"measure35.png", 334, 331}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.file);
        PngSize size;
        ASSERT_TRUE(ReadPngSize(shots / w.file, size));
        EXPECT_EQ(size.width, w.width);
        EXPECT_EQ(size.height, w.height);
    }
    // The main window's client area is 353 wide and, with its description
    // field, 275 high below its menu bar.
    PngSize main;
    ASSERT_TRUE(ReadPngSize(shots / "main.png", main));
    EXPECT_EQ(main.width, 353u);
    EXPECT_GT(main.height, 275u);
    for (const char* file : {"measure6.png", "measure140.png", "customchart.png", "report.png"})
        EXPECT_TRUE(ReadPngSize(shots / file, main)) << file;
    // A run that only looks leaves the working folder as it found it (no
    // settings stored, so the next start is still a first run) and writes
    // nothing but pictures.
    EXPECT_EQ(Listing(work), workBefore);
    for (const auto& entry : fs::directory_iterator(shots)) EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    fs::remove_all(root);
}

}  // namespace
