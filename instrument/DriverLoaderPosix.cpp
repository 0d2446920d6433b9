// Loading the driver with dlopen.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "instrument/DriverLibrary.h"

namespace tvx {

const char* const kDefaultDriverName = "libcm1000.so";

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string exe(path, static_cast<std::size_t>(length));
    const auto slash = exe.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : exe.substr(0, slash);
}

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
