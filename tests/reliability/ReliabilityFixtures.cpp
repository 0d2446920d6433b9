#include "tests/reliability/ReliabilityFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "color/Lattice.h"
#include "common/FileUtil.h"
#include "tests/TestFiles.h"
#include "tests/updater/engine/EngineFixtures.h"

namespace tvx::test {

fs::path MakeFolder(const std::string& tag)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return test::MakeTempFolder("reliability-" + tag + "-" + info->name());
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string BinaryNoise(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 0x2545F491u;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

UpdateFolder::UpdateFolder(const fs::path& folder)
{
    dir = folder;
    const fs::path profileFolder = dir / "Profile folder";
    fs::create_directories(profileFolder);
    WriteBytes(profileFolder / "PrName.ini", std::string("Base\r\nBASE\r\nBASE.cal\r\n"));
    const MeasurementSet reference = test::ChartSet(kCustomChart, 0.0);
    SaveFileAtomically(ReferenceFile().string(), [&](std::FILE* f) { return WriteMeasurementSet(f, reference); });
    *newSet = test::ChartSet(kCustomChart, 0.15);
    newSet->kind = 0;

    SetDefaultPreferences(preferences);
    preferences.chartKind = kCustomChart;
    preferences.levelCount = preferences.levelCounts[0];
    std::vector<std::string> names;
    SetDefaultBaseProfiles(table, names);
    ReadBaseProfileList(dir.string(), table, names);
    host.output = Output().string();
    WriteBytes(Output(), std::string(kPreviousOutput));
}

}  // namespace tvx::test
