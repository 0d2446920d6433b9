// The working state of "Update Profile": what the main window holds while
// the program runs, and what tonivex-cli and update-comparison set up for
// one update. One set-up, so all three start from the same state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "updater/app/UpdateCommand.h"
#include "updater/data/MeasurementSet.h"
#include "updater/data/Preferences.h"
#include "updater/data/WorkBuffers.h"

namespace tvx {

struct UpdateSession {
    std::string workDir;
    MeasurementSet referenceSet;
    MeasurementSet newSet;
    MeasurementSet chartReference;  // a measured chart's own reference, when loaded
    // The files newSet and chartReference were last loaded from, which an
    // update must not write over.
    std::vector<std::string> inputFiles;
    Preferences preferences;
    BaseProfileTable baseProfiles;
    std::vector<std::string> baseProfileNames;  // what the base profile selector lists
    // Null until AllocateWorkBuffers succeeded.
    std::unique_ptr<WorkBufferMemory> workBuffers;
};

enum class PreferenceSource { Defaults, WorkingFolder };

// Starts a session in `workDir`: the default preferences, then the working
// folder's preference file when asked; CMYK whatever the file says; both
// sets empty; the folder's base profile list, or the built-in slots when it
// has none. 1 when the folder's list was read, else 0.
int StartUpdateSession(UpdateSession& session, const std::string& workDir, PreferenceSource source);

// False when the memory cannot be had; workBuffers is null then.
[[nodiscard]] bool AllocateWorkBuffers(UpdateSession& session);

// The update command's view of the session, once its work buffers are there.
UpdateState SessionUpdateState(UpdateSession& session);

}  // namespace tvx
