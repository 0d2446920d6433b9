// The platform's side of the driver loader: loading a shared library and
// finding its functions (DriverLoaderPosix.cpp, DriverLoaderWin.cpp).
#pragma once

#include <string>

namespace tvx {

// The driver's file name beside the program.
extern const char* const kDefaultDriverName;

// The library at `path`, or nullptr with the loader's reason.
void* OpenLibrary(const std::string& path, std::string& reason);

using AnyFunction = void (*)();
// The function `name` of `library`, or nullptr with a reason naming it.
AnyFunction LibraryFunction(void* library, const char* name, std::string& reason);

void CloseLibrary(void* library);

}  // namespace tvx
