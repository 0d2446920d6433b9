// Loading the driver with LoadLibraryExW.
#include <windows.h>

#include "common/WinText.h"
#include "instrument/DriverLibrary.h"

namespace tvx {

const char* const kDefaultDriverName = "CM1000.DLL";

void* OpenLibrary(const std::string& path, std::string& reason)
{
    const std::wstring wide = WideFromUtf8(path);
    const bool absolute = wide.size() > 2 && (wide[1] == L':' || (wide[0] == L'\\' && wide[1] == L'\\'));
    // A driver named by its full path finds the libraries it needs beside
    // itself; a missing one is reported here, not in a dialog box.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE library = LoadLibraryExW(wide.c_str(), nullptr, absolute ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
    const DWORD error = GetLastError();
    SetThreadErrorMode(previousMode, nullptr);
    if (library == nullptr) reason = path + ": " + SystemErrorText(error);
    return reinterpret_cast<void*>(library);
}

AnyFunction LibraryFunction(void* library, const char* name, std::string& reason)
{
    const FARPROC function = GetProcAddress(static_cast<HMODULE>(library), name);
    if (function == nullptr) {
        reason = std::string(name) + ": " + SystemErrorText(GetLastError());
        return nullptr;
    }
    return reinterpret_cast<AnyFunction>(function);
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace tvx
