// Loading the driver with dlopen.
#include <dlfcn.h>

#include "instrument/DriverLibrary.h"

namespace tvx {

const char* const kDefaultDriverName = "libcm1000.so";

void* OpenLibrary(const std::string& path, std::string& reason)
{
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        reason = error != nullptr ? error : "unknown reason";
    }
    return library;
}

AnyFunction LibraryFunction(void* library, const char* name, std::string& reason)
{
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        // dlsym leaves its reason (the missing function) for dlerror.
        const char* error = dlerror();
        reason = error != nullptr ? error : "a driver function is missing";
        return nullptr;
    }
    // POSIX guarantees that a dlsym result converts to a function pointer.
    return reinterpret_cast<AnyFunction>(symbol);
}

void CloseLibrary(void* library) { dlclose(library); }

}  // namespace tvx
