// The "Update Profile" command without any window: both the main window and
// the command-line tool run it, so checks, order and messages are the same.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"
#include "updater/data/WorkBuffers.h"

namespace tvx {

// What the command needs from whoever runs it.
class UpdateHost {
public:
    virtual ~UpdateHost() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    // Asks for the output file; false when the user cancels.
    virtual bool ChooseOutputFile(std::string& path) = 0;
    // Shows the status window and lets it paint; closes it again.
    virtual void ShowStatus() = 0;
    virtual void CloseStatus() = 0;
    // Called when the new profile is complete but not yet saved, with the
    // tone curves it was made with. False stops the update without saving
    // the profile, after the host has shown why.
    virtual bool ProfileReady(CurveView curveBuffer)
    {
        (void)curveBuffer;
        return true;
    }
    // Told once the updated profile is in place when the update did less
    // than the user asked for (only the tone curves): the text says why.
    virtual void ShowNote(const std::string& text) { ShowMessage(text); }
    // Told once the updated profile is in place, with the base profile it
    // came from; a window host reports on the two.
    virtual void ProfileWritten(const std::string& /*baseProfilePath*/, const std::string& /*outputPath*/) {}
};

// A description is a text of the program's 256-byte buffers, as the file
// name it stands in for.
inline constexpr std::size_t kMaxDescription = 255;

struct UpdateState {
    std::string workDir;
    MeasurementSet* referenceSet;
    const MeasurementSet* newSet;
    const Preferences* preferences;
    const BaseProfileTable* baseProfiles;
    WorkBuffers buffers;
    // The measured chart's own reference; null or empty: the base
    // profile's prediction stands in (MeasuredChartUpdate.h).
    const MeasurementSet* chartReference = nullptr;
    // The files the sets were loaded from: the output must not replace
    // them either.
    std::vector<std::string> inputFiles{};
    // The updated profile's description; empty: the output file's name.
    std::string description{};
};

enum class UpdateOutcome { Updated, Failed, Cancelled };

// Runs the update. On Updated the output file holds the new profile and the
// caller shows the tone curves; otherwise every message has been shown and
// an existing output file is unchanged.
UpdateOutcome RunUpdateCommand(UpdateState& state, UpdateHost& host);

}  // namespace tvx
