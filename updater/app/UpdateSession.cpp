#include "updater/app/UpdateSession.h"

#include <new>

#include "color/Lattice.h"
#include "updater/engine/Corrections.h"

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
    // Zeroed, so that nothing an update leaves unwritten depends on chance.
    session.gridBuffer.reset(new (std::nothrow) ColorTriple[kGridSize]());
    session.curveBuffer.reset(new (std::nothrow) std::uint8_t[kCurveBufferSize]());
    if (session.gridBuffer && session.curveBuffer) return true;
    session.gridBuffer.reset();
    session.curveBuffer.reset();
    return false;
}

UpdateState SessionUpdateState(UpdateSession& session)
{
    UpdateState state{session.workDir,       &session.referenceSet,     &session.newSet,         &session.preferences,
                      &session.baseProfiles, session.curveBuffer.get(), session.gridBuffer.get()};
    state.chartReference = &session.chartReference;
    return state;
}

}  // namespace tvx
