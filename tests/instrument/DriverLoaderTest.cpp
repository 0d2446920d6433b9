#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "instrument/Driver.h"
#include "instrument/Instrument.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

class DriverLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetInstrumentForTesting();
        unsetenv("CM1000_SIM_CONFIG");
    }
    void TearDown() override
    {
        ResetInstrumentForTesting();
        unsetenv("CM1000_DRIVER");
    }
};

// Without a usable library the layer behaves as if no instrument answered,
// and nothing else reaches for a driver that is not there.
TEST_F(DriverLoaderTest, UnusableLibraryFailsEveryOperation)
{
    for (const char* library : {"/nonexistent/libcm1000.so", "libm.so.6"}) {
        SCOPED_TRACE(library);
        setenv("CM1000_DRIVER", library, 1);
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
    EXPECT_EQ(LoadDriver("libm.so.6", table), 0);
    EXPECT_EQ(table.CSDLOpen, nullptr);
    EXPECT_EQ(LoadDriver("", table), 0);
    EXPECT_EQ(LoadDriver(CM1000_SIM_PATH, table), 1);
    EXPECT_NE(table.CSDLClose, nullptr);
}

// A later open finds a library that was missing at an earlier one.
TEST_F(DriverLoaderTest, OpenRetriesLoadingUntilTheLibraryIsThere)
{
    setenv("CM1000_DRIVER", "/nonexistent/libcm1000.so", 1);
    EXPECT_EQ(OpenInstrument(1), 0);
    // The user is told why, beside the usual instrument error.
    EXPECT_EQ(WithDriverLoadProblem("Measurement device error"),
              "Measurement device error\n\nThe instrument driver library could not be loaded.\n"
              "Tried: /nonexistent/libcm1000.so\n"
              "Reason: /nonexistent/libcm1000.so: cannot open shared object file: No such file or directory");
    setenv("CM1000_DRIVER", CM1000_SIM_PATH, 1);
    EXPECT_EQ(OpenInstrument(1), 1);
    EXPECT_EQ(DriverLoadProblem(), "");
    EXPECT_EQ(WithDriverLoadProblem("Measurement device error"), "Measurement device error");
    CloseInstrument();
}

TEST_F(DriverLoaderTest, ReasonNamesTheMissingFunction)
{
    DriverTable table;
    std::string reason;
    EXPECT_EQ(LoadDriver("libm.so.6", table, &reason), 0);
    EXPECT_NE(reason.find("CSDLOpen"), std::string::npos) << reason;
    EXPECT_EQ(LoadDriver("", table, &reason), 0);
    EXPECT_NE(reason.find("CM1000_DRIVER"), std::string::npos) << reason;
}

// An unset or empty CM1000_DRIVER means the library beside the program.
TEST_F(DriverLoaderTest, DefaultLibraryLiesBesideTheExecutable)
{
    const fs::path besideExe = fs::read_symlink("/proc/self/exe").parent_path() / "libcm1000.so";
    fs::copy_file(CM1000_SIM_PATH, besideExe, fs::copy_options::overwrite_existing);
    for (bool emptyVariable : {false, true}) {
        SCOPED_TRACE(emptyVariable ? "empty" : "unset");
        ResetInstrumentForTesting();
        if (emptyVariable)
            setenv("CM1000_DRIVER", "", 1);
        else
            unsetenv("CM1000_DRIVER");
        EXPECT_EQ(DriverLibraryPath(), besideExe.string());
        EXPECT_EQ(OpenInstrument(1), 1);
        CloseInstrument();
    }
    fs::remove(besideExe);
}

}  // namespace
}  // namespace tvx
