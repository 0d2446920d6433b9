#include "updater/app/UpdateSession.h"

#include <new>

namespace tvx {

int StartUpdateSession(UpdateSession& session, const std::string& workDir, PreferenceSource source)
{
    session.workDir = workDir;
    Preferences& preferences = session.preferences;
    SetDefaultPreferences(preferences);
    // A missing or damaged file leaves the defaults where it says nothing.
    if (source == PreferenceSource::WorkingFolder) ReadPreferenceFile(preferences, workDir);
    // CMYK is the only colour mode, whatever the file says.
    preferences.colorMode = 0;
    preferences.channels = 4;
    session.referenceSet.kind = -1;
    session.newSet.kind = -1;
    session.chartReference.kind = -1;
    SetDefaultBaseProfiles(session.baseProfiles, session.baseProfileNames);
    return ReadBaseProfileList(workDir, session.baseProfiles, session.baseProfileNames);
}

bool AllocateWorkBuffers(UpdateSession& session)
{
    session.workBuffers.reset(new (std::nothrow) WorkBufferMemory());
    return session.workBuffers != nullptr;
}

UpdateState SessionUpdateState(UpdateSession& session)
{
    UpdateState state{session.workDir,      &session.referenceSet, &session.newSet,
                      &session.preferences, &session.baseProfiles, session.workBuffers->Buffers()};
    state.chartReference = &session.chartReference;
    state.inputFiles = session.inputFiles;
    return state;
}

}  // namespace tvx
