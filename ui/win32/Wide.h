// The window model speaks UTF-8; the wide Win32 API speaks UTF-16. Every
// string crosses here, so "Café" and CP932 names survive both ways.
#pragma once

#include <string>

namespace ui {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);
std::string Narrow(const wchar_t* utf16, int length);

}  // namespace ui
