// The Win32 headers as this binding includes them. windows.h maps TextOut to
// TextOutW, which would rename ui::Canvas::TextOut in every file that sees
// both; the wide API is called by its own name here instead.
#pragma once

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <commdlg.h>

#undef TextOut
