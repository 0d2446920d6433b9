// The application runner the program stands on: the Win32 binding on
// Windows (Debian has no Qt for MinGW), the Qt binding everywhere else.
// Both have the same interface, so the program's code is the same.
#pragma once

#ifdef _WIN32
#include "ui/win32/Win32Application.h"
namespace tvx {
using Application = ui::Win32Application;
}
#else
#include "ui/qt/QtApplication.h"
namespace tvx {
using Application = ui::QtApplication;
}
#endif
