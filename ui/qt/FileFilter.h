// File chooser filters: the window classes write them as "description|pattern"
// pairs ("Text|*.txt;*.csv|All|*.*"), Qt wants "description (patterns)".
#pragma once

#include <string>
#include <vector>

namespace ui {

std::vector<std::string> QtNameFilters(const std::string& filter);

// The extension a name typed without one takes while filter pair `index` is
// chosen: that of its first pattern when it names one ("*.ti3;*.txt" gives
// "ti3"), else "".
std::string FilterSuffix(const std::string& filter, int index);

}  // namespace ui
