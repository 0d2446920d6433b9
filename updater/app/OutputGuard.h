// The files one update reads, and the refusal to write over any of them:
// a profile saved over its own base profile, reference file or a setting
// file would destroy what the next update needs.
#pragma once

#include <string>
#include <vector>

#include "updater/app/UpdateCommand.h"

namespace tvx {

// The base profile slot an update takes: the selected one, or the first
// when a damaged setting names none.
int SelectedSlot(const Preferences& preferences);

// Every file an update of `state` reads: the selected slot's base profile
// and reference file, the CIELAB profile, the base profile list, the
// preference file and state.inputFiles.
std::vector<std::string> FilesTheUpdateUses(const UpdateState& state);

// True when `written` is none of `used` (SameFile); else shows
// kTextFileInUse naming both files and returns false.
bool WritesNoFileInUse(const std::string& written, const std::vector<std::string>& used, UpdateHost& host);

}  // namespace tvx
