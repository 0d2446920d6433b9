#include "updater/app/OutputGuard.h"

#include "common/FileUtil.h"
#include "common/Printable.h"
#include "updater/data/MessageTable.h"
#include "updater/engine/Sampling.h"

namespace tvx {

int SelectedSlot(const Preferences& preferences)
{
    const int slot = preferences.baseProfile;
    return slot >= 0 && slot < kBaseProfileSlots ? slot : 0;
}

std::vector<std::string> FilesTheUpdateUses(const UpdateState& state)
{
    const int slot = SelectedSlot(*state.preferences);
    std::vector<std::string> used = {LabProfileLocation(state.workDir), BaseProfileListPath(state.workDir),
                                     PreferenceFilePath(state.workDir)};
    // An empty slot names the working folder itself, which no save can
    // replace anyway.
    for (const std::string* stored :
         {&state.baseProfiles->profilePath[slot], &state.baseProfiles->referencePath[slot]}) {
        if (!stored->empty()) used.push_back(ResolvePath(state.workDir, *stored));
    }
    used.insert(used.end(), state.inputFiles.begin(), state.inputFiles.end());
    return used;
}

bool WritesNoFileInUse(const std::string& written, const std::vector<std::string>& used, UpdateHost& host)
{
    for (const std::string& file : used) {
        if (!SameFile(written, file)) continue;
        host.ShowMessage(FillText(kTextFileInUse, {Printable(written), Printable(file)}));
        return false;
    }
    return true;
}

}  // namespace tvx
