// File chooser filters: the window classes write them as "description|pattern"
// pairs ("Text|*.txt;*.csv|All|*.*"), Qt wants "description (patterns)".
#pragma once

#include <string>
#include <vector>

namespace ui {

std::vector<std::string> QtNameFilters(const std::string& filter);

}  // namespace ui
