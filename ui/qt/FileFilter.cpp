#include "ui/qt/FileFilter.h"

#include <algorithm>

namespace ui {

namespace {

std::vector<std::string> SplitBars(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return parts;
        start = bar + 1;
    }
}

}  // namespace

// A description without its pattern (an odd count of parts) gets "*", so
// the chooser still lists files rather than nothing.
std::vector<std::string> QtNameFilters(const std::string& filter)
{
    std::vector<std::string> filters;
    if (filter.empty()) return filters;
    const std::vector<std::string> parts = SplitBars(filter);
    for (size_t i = 0; i < parts.size(); i += 2) {
        const bool hasPattern = i + 1 < parts.size() && !parts[i + 1].empty();
        std::string entry = parts[i];
        entry += " (";
        entry += hasPattern ? parts[i + 1] : std::string(1, '*');
        entry += ')';
        std::replace(entry.begin() + long(parts[i].size()), entry.end(), ';', ' ');
        filters.push_back(std::move(entry));
    }
    return filters;
}

std::string FilterSuffix(const std::string& filter, int index)
{
    const std::vector<std::string> parts = SplitBars(filter);
    const size_t at = size_t(index) * 2 + 1;
    if (index < 0 || at >= parts.size()) return {};
    const std::string pattern = parts[at].substr(0, parts[at].find(';'));
    if (pattern.rfind("*.", 0) != 0 || pattern.find_first_of("*?[", 2) != std::string::npos) return {};
    return pattern.substr(2);
}

}  // namespace ui
