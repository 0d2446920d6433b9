#include "ui/win32/FileFilter.h"

#include "ui/win32/Wide.h"

namespace ui {

// A description without its pattern (an odd count of parts) gets "*", so
// the chooser still lists files rather than nothing.
std::wstring Win32Filter(const std::string& filter)
{
    if (filter.empty()) return {};
    std::wstring result;
    size_t start = 0;
    int part = 0;
    for (;;) {
        const size_t bar = filter.find('|', start);
        const std::string piece = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        result += Widen(piece.empty() && part % 2 == 1 ? std::string("*") : piece);
        result += L'\0';
        ++part;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (part % 2 == 1) result += std::wstring(L"*") + L'\0';
    result += L'\0';
    return result;
}

}  // namespace ui
