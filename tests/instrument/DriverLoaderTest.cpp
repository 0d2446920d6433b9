#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>

#include "instrument/Driver.h"
#include "instrument/Instrument.h"
#include "tests/Portable.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kMissingDriver = "C:\\nonexistent\\CM1000.DLL";
// A library without the driver's functions.
constexpr const char* kOtherLibrary = "kernel32.dll";
constexpr const char* kDefaultName = "CM1000.DLL";

fs::path ThisProgram()
{
    wchar_t path[MAX_PATH];
    return fs::path(std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH)));
}
#else
constexpr const char* kMissingDriver = "/nonexistent/libcm1000.so";
constexpr const char* kOtherLibrary = "libm.so.6";
constexpr const char* kDefaultName = "libcm1000.so";

fs::path ThisProgram() { return fs::read_symlink("/proc/self/exe"); }
#endif

class DriverLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetInstrumentForTesting();
        test::UnsetEnv("CM1000_SIM_CONFIG");
    }
    void TearDown() override
    {
        ResetInstrumentForTesting();
        test::UnsetEnv("CM1000_DRIVER");
    }
};

// Without a usable library the layer behaves as if no instrument answered,
// and nothing else reaches for a driver that is not there.
TEST_F(DriverLoaderTest, UnusableLibraryFailsEveryOperation)
{
    for (const char* library : {kMissingDriver, kOtherLibrary}) {
        SCOPED_TRACE(library);
        test::SetEnv("CM1000_DRIVER", library);
        EXPECT_EQ(OpenInstrument(1), 0);
        CloseInstrument();
        EXPECT_EQ(ConfigureMeasurement(1, 2, kIlluminantD50, kObserver2Degree, kDensityStatusT), 0);
        EXPECT_EQ(SelectReflectionMode(), 0);
        EXPECT_EQ(PollButton(), 0);
        MeasurementRecord record{};
        EXPECT_EQ(MeasurePatch(record), 0);
        EXPECT_EQ(CalibrateWhite(), 0);
        EXPECT_EQ(CalibrateBlack(), 0);
    }
}

TEST_F(DriverLoaderTest, LibraryLackingAFunctionIsRefused)
{
    DriverTable table;
    EXPECT_EQ(LoadDriver(kOtherLibrary, table), 0);
    EXPECT_EQ(table.CSDLOpen, nullptr);
    EXPECT_EQ(LoadDriver("", table), 0);
    EXPECT_EQ(LoadDriver(CM1000_SIM_PATH, table), 1);
    EXPECT_NE(table.CSDLClose, nullptr);
}

// A later open finds a library that was missing at an earlier one.
TEST_F(DriverLoaderTest, OpenRetriesLoadingUntilTheLibraryIsThere)
{
    test::SetEnv("CM1000_DRIVER", kMissingDriver);
    EXPECT_EQ(OpenInstrument(1), 0);
    // The user is told why, beside the usual instrument error.
    const std::string told = WithDriverLoadProblem("Measurement device error");
    const std::string start = std::string(
                                  "Measurement device error\n\nThe instrument driver library could not be loaded.\n"
                                  "Tried: ") +
                              kMissingDriver + "\nReason: " + kMissingDriver + ": ";
    EXPECT_EQ(told.substr(0, start.size()), start);
#ifndef _WIN32
    EXPECT_EQ(told.substr(start.size()), "cannot open shared object file: No such file or directory");
#else
    // The loader's own text follows.
    EXPECT_GT(told.size(), start.size()) << told;
#endif
    test::SetEnv("CM1000_DRIVER", CM1000_SIM_PATH);
    EXPECT_EQ(OpenInstrument(1), 1);
    EXPECT_EQ(DriverLoadProblem(), "");
    EXPECT_EQ(WithDriverLoadProblem("Measurement device error"), "Measurement device error");
    CloseInstrument();
}

TEST_F(DriverLoaderTest, ReasonNamesTheMissingFunction)
{
    DriverTable table;
    std::string reason;
    EXPECT_EQ(LoadDriver(kOtherLibrary, table, &reason), 0);
    EXPECT_NE(reason.find("CSDLOpen"), std::string::npos) << reason;
    EXPECT_EQ(LoadDriver("", table, &reason), 0);
    EXPECT_NE(reason.find("CM1000_DRIVER"), std::string::npos) << reason;
}

// An unset or empty CM1000_DRIVER means the library beside the program.
TEST_F(DriverLoaderTest, DefaultLibraryLiesBesideTheExecutable)
{
    const fs::path besideExe = ThisProgram().parent_path() / kDefaultName;
    // A copy an earlier run could not remove goes first (MinGW's copy_file
    // does not overwrite).
    std::error_code earlier;
    fs::remove(besideExe, earlier);
    fs::copy_file(CM1000_SIM_PATH, besideExe, fs::copy_options::overwrite_existing);
    for (bool emptyVariable : {false, true}) {
        SCOPED_TRACE(emptyVariable ? "empty" : "unset");
        ResetInstrumentForTesting();
        if (emptyVariable)
            test::SetEnv("CM1000_DRIVER", "");
        else
            test::UnsetEnv("CM1000_DRIVER");
        const std::u8string expected = besideExe.u8string();
        EXPECT_EQ(DriverLibraryPath(), std::string(expected.begin(), expected.end()));
        EXPECT_EQ(OpenInstrument(1), 1);
        CloseInstrument();
    }
    // Windows keeps a loaded library from being removed; the copy then
    // stays in the build folder.
    std::error_code loaded;
    fs::remove(besideExe, loaded);
}

}  // namespace
}  // namespace tvx
