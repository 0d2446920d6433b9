// File chooser filters: the window classes write them as "description|pattern"
// pairs ("Text|*.txt;*.csv|All|*.*"); the common dialogs want the same pairs
// separated by NULs and ended by two.
#pragma once

#include <string>

namespace ui {

std::wstring Win32Filter(const std::string& filter);

}  // namespace ui
