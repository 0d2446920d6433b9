// An update host for tests: records the messages, answers the output
// chooser with a fixed path (or a cancel) and counts the status window;
// and the inputs of one run of the update command, with that host.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "updater/app/UpdateCommand.h"
#include "updater/data/WorkBuffers.h"

namespace tvx::test {

class RecordingUpdateHost : public UpdateHost {
public:
    std::vector<std::string> messages;
    std::string output;
    bool cancel = false;
    int statusShown = 0, statusClosed = 0;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> notes;  // what the update said it could not do
    void ShowNote(const std::string& text) override { notes.push_back(text); }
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

// What the update command reads and writes, arranged by the test.
struct UpdateInputs {
    std::filesystem::path dir;
    Preferences preferences;
    BaseProfileTable table;
    std::unique_ptr<MeasurementSet> referenceSet = std::make_unique<MeasurementSet>();
    std::unique_ptr<MeasurementSet> newSet = std::make_unique<MeasurementSet>();
    std::unique_ptr<WorkBufferMemory> buffers = std::make_unique<WorkBufferMemory>();
    RecordingUpdateHost host;
    std::vector<std::string> inputFiles;  // the files the new set came from

    // Runs the update; the messages it showed are in host.messages.
    UpdateOutcome Run()
    {
        UpdateState state{dir.string(), referenceSet.get(), newSet.get(), &preferences, &table, buffers->Buffers()};
        state.inputFiles = inputFiles;
        return RunUpdateCommand(state, host);
    }
};

}  // namespace tvx::test
