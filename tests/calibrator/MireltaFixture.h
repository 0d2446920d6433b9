// A Mirelta run in a fresh working folder, with the scripted toolkit and
// the fake instrument: windows are driven as the user and the instrument's
// button would drive them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calibrator/CalibratorProgram.h"
#include "calibrator/PortSetting.h"
#include "tests/calibrator/FakeInstrument.h"
#include "tests/instrument/TempFiles.h"
#include "tests/ui/ScriptedToolkit.h"

namespace tvx::test {

class MireltaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeTempFolder("mirelta");
        toolkit.currentDirectory = folder.string();
        fake = &InstallFakeInstrument();
        storedPort = 1;
        storedReadings = 1;
    }
    void TearDown() override
    {
        program.reset();
        std::filesystem::remove_all(folder);
    }

    void WriteSetting(const std::string& text) { WriteText(folder / "Mirelset.ini", text); }

    // Creates the windows and shows the main window, as the program entry does.
    void StartProgram()
    {
        program = std::make_unique<CalibratorProgram>(toolkit);
        program->Start();
    }
    // A running program whose setting file exists, so no calibration waits.
    void StartMeasuring()
    {
        WriteSetting("1\r\n");
        StartProgram();
    }

    // One press of the instrument's button with this reading.
    void Measure(TCalibratorWindow& window, std::vector<float> reading)
    {
        fake->readings.push_back(std::move(reading));
        window.timer1.Tick();
    }

    void SwitchTo(TCalibratorWindow& from, const char* menuItem)
    {
        toolkit.okCancelAnswers.push_back(true);
        ASSERT_TRUE(ui::UserMenuClick(from, *from.FindMenuItem(menuItem)));
    }

    std::filesystem::path folder;
    ui::ScriptedToolkit toolkit;
    FakeInstrument* fake = nullptr;
    std::unique_ptr<CalibratorProgram> program;
};

}  // namespace tvx::test
