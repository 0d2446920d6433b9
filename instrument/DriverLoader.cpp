#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "common/FileUtil.h"
#include "instrument/Driver.h"

namespace tvx {

namespace {

constexpr const char* kDefaultDriverName = "libcm1000.so";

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

template <typename Function>
bool Resolve(void* library, const char* name, Function& slot)
{
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) return false;
    // POSIX guarantees that a dlsym result converts to a function pointer.
    slot = reinterpret_cast<Function>(symbol);
    return true;
}

bool ResolveAll(void* library, DriverTable& t)
{
    return Resolve(library, "CSDLOpen", t.CSDLOpen) && Resolve(library, "CSDLInit", t.CSDLInit) &&
           Resolve(library, "CSDLHasButton", t.CSDLHasButton) && Resolve(library, "CSDLPlaySound", t.CSDLPlaySound) &&
           Resolve(library, "CSDLGetMode", t.CSDLGetMode) && Resolve(library, "CSDLGetMesData", t.CSDLGetMesData) &&
           Resolve(library, "CSDLSetMesData", t.CSDLSetMesData) &&
           Resolve(library, "CSDLSetWhitePoint", t.CSDLSetWhitePoint) &&
           Resolve(library, "CSDLSetDensityType", t.CSDLSetDensityType) &&
           Resolve(library, "CSDLSetReflMesMode", t.CSDLSetReflMesMode) &&
           Resolve(library, "CSDLButtonPressed", t.CSDLButtonPressed) &&
           Resolve(library, "CSDLMeasure", t.CSDLMeasure) &&
           Resolve(library, "CSDLCalibrateWhite", t.CSDLCalibrateWhite) &&
           Resolve(library, "CSDLCalibrateBlack", t.CSDLCalibrateBlack) && Resolve(library, "CSDLClose", t.CSDLClose);
}

}  // namespace

std::string DriverLibraryPath()
{
    const char* configured = std::getenv("CM1000_DRIVER");
    if (configured != nullptr && configured[0] != '\0') return configured;
    const std::string folder = ExecutableFolder();
    // Without a folder a bare name would make dlopen search the system's
    // library path and could pick up some other library of that name.
    if (folder.empty()) return {};
    return JoinPath(folder, kDefaultDriverName);
}

int LoadDriver(const std::string& path, DriverTable& table, std::string* reason)
{
    const auto fail = [reason](const char* why) {
        if (reason != nullptr) *reason = why != nullptr ? why : "unknown reason";
        return 0;
    };
    // dlopen("") hands back the running program itself, not a driver.
    if (path.empty()) return fail("the program's own folder could not be found and CM1000_DRIVER is not set");
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return fail(dlerror());
    DriverTable resolved;
    if (!ResolveAll(library, resolved)) {
        // dlsym left its reason (the missing function) for dlerror; it is
        // copied before dlclose can replace it.
        const char* error = dlerror();
        const std::string missing = error != nullptr ? error : "a driver function is missing";
        dlclose(library);
        return fail(missing.c_str());
    }
    table = resolved;
    return 1;
}

std::string DescribeLoadFailure(const std::string& path, const std::string& reason)
{
    return "The instrument driver library could not be loaded.\nTried: " + (path.empty() ? "(no path)" : path) +
           "\nReason: " + reason;
}

}  // namespace tvx
