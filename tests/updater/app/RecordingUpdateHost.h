// An update host for tests: records the messages, answers the output
// chooser with a fixed path (or a cancel) and counts the status window.
#pragma once

#include <string>
#include <vector>

#include "updater/app/UpdateCommand.h"

namespace tvx::testing {

class RecordingUpdateHost : public UpdateHost {
public:
    std::vector<std::string> messages;
    std::string output;
    bool cancel = false;
    int statusShown = 0, statusClosed = 0;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool ChooseOutputFile(std::string& path) override
    {
        path = output;
        return !cancel;
    }
    void ShowStatus() override { ++statusShown; }
    void CloseStatus() override { ++statusClosed; }
    std::string writtenBase, writtenOutput;  // as told once the profile is in place
    void ProfileWritten(const std::string& base, const std::string& written) override
    {
        writtenBase = base;
        writtenOutput = written;
    }
};

}  // namespace tvx::testing
