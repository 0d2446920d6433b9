// A program's run on the X server: an empty working folder of its own as
// the current folder, the simulated instrument configured by the file
// sim.conf in it, the windows shown counted, and the program released on
// the GUI thread at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "OnScreen.h"
#include "instrument/Driver.h"

namespace tvx::test {

template <class Program>
class ProgramOnScreen : public ::testing::Test {
protected:
    void Enter(const std::string& name)
    {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        previous = fs::current_path();
        fs::current_path(folder);
        setenv("CM1000_DRIVER", CM1000_SIM_PATH, 1);
        setenv("CM1000_SIM_CONFIG", (folder / "sim.conf").c_str(), 1);
        screen::OnGui([&] {
            ResetInstrumentForTesting();
            shows = std::make_unique<screen::ShowCounter>();
        });
    }
    void TearDown() override
    {
        screen::OnGui([&] {
            program.reset();
            shows.reset();
            ResetInstrumentForTesting();
        });
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        unsetenv("CM1000_DRIVER");
        unsetenv("CM1000_SIM_CONFIG");
    }

    // The form is visible and the X server shows it as it renders itself.
    static double Shown(const ui::Form& form)
    {
        return screen::OnGui([&] { return screen::Visible(form) ? screen::ShownShare(*screen::WindowOf(form)) : 0.0; });
    }
    int Shows(const ui::Form& form)
    {
        return screen::OnGui([&] { return shows->Shows(form); });
    }

    std::filesystem::path folder, previous;
    std::unique_ptr<Program> program;
    std::unique_ptr<screen::ShowCounter> shows;
};

}  // namespace tvx::test
