// Driver and simulator paths taken from the environment with letters
// outside the ANSI code page: Windows hands them over as UTF-16, and a path
// read in the code page names no file.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <string>

#include "common/FileUtil.h"
#include "instrument/Driver.h"
#include "instrument/Instrument.h"
#include "tests/Portable.h"
#include "tests/TestFiles.h"
#include "tests/instrument/TempFiles.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// "é" is in Windows-1252 but not in CP932, "測定" the other way round: no
// ANSI code page holds the whole name.
constexpr const char8_t* kFolderName = u8"Café-測定";

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Sets the variable as another program would hand it over: in UTF-16 on
// Windows, in the bytes given on POSIX.
void SetVariable(const char* name, const fs::path& value)
{
#ifdef _WIN32
    SetEnvironmentVariableW(fs::path(name).wstring().c_str(), value.wstring().c_str());
#else
    test::SetEnv(name, value.string());
#endif
}

class DriverPathTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetInstrumentForTesting();
        folder_ = test::MakeTempFolder("driver-text");
        ASSERT_FALSE(folder_.empty());
        folder_ /= kFolderName;
        ASSERT_TRUE(fs::create_directory(folder_));
        driver_ = folder_ / fs::path(CM1000_SIM_PATH).filename();
        fs::copy_file(CM1000_SIM_PATH, driver_);
    }
    void TearDown() override
    {
        ResetInstrumentForTesting();
        test::UnsetEnv("CM1000_DRIVER");
        test::UnsetEnv("CM1000_SIM_CONFIG");
        // Windows keeps the loaded library from being removed: what stays
        // is in the temporary folder.
        std::error_code loaded;
        fs::remove_all(folder_.parent_path(), loaded);
    }

    fs::path folder_;
    fs::path driver_;
};

TEST_F(DriverPathTextTest, DriverNamedOutsideTheCodePageLoads)
{
    SetVariable("CM1000_DRIVER", driver_);
    EXPECT_EQ(DriverLibraryPath(), Utf8(driver_));
    DriverTable table;
    std::string reason;
    EXPECT_EQ(LoadDriver(DriverLibraryPath(), table, &reason), 1) << reason;
}

// The simulated driver reads its settings file, and writes its call log,
// under such a name too.
TEST_F(DriverPathTextTest, SimulatorSettingsAndLogNamedOutsideTheCodePage)
{
    const fs::path settings = folder_ / u8"réglages.txt";
    const fs::path log = folder_ / u8"journal-測定.log";
    test::WriteText(settings, "port 3\nlog " + Utf8(log) + "\n");
    SetVariable("CM1000_DRIVER", driver_);
    SetVariable("CM1000_SIM_CONFIG", settings);
    // The settings file moves the instrument to port 3: found only when read.
    EXPECT_EQ(OpenInstrument(3), 1);
    CloseInstrument();
    const std::vector<std::string> lines = test::ReadLines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, 8), "CSDLOpen");
}

// A path longer than the first buffer the value is read into, and one
// that is unset.
TEST_F(DriverPathTextTest, LongAndMissingValues)
{
    fs::path deep = folder_;
    for (int i = 0; i < 40; ++i) deep /= kFolderName;
    ASSERT_GT(deep.native().size(), 300u);
    SetVariable("CM1000_SIM_CONFIG", deep);
    EXPECT_EQ(EnvironmentValue("CM1000_SIM_CONFIG"), Utf8(deep));
    test::UnsetEnv("CM1000_SIM_CONFIG");
    EXPECT_EQ(EnvironmentValue("CM1000_SIM_CONFIG"), "");
}

}  // namespace
}  // namespace tvx
