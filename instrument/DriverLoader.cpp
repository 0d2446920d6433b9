// Finding the driver's library and its functions; the loading itself is
// the platform's (DriverLibrary.h).
#include "common/FileUtil.h"
#include "instrument/Driver.h"
#include "instrument/DriverLibrary.h"

namespace tvx {

namespace {

// Every driver function resolves, or `reason` names the first missing one.
struct Resolver {
    void* library;
    std::string& reason;

    template <typename Function>
    bool operator()(const char* name, Function& slot) const
    {
        const AnyFunction function = LibraryFunction(library, name, reason);
        if (function == nullptr) return false;
        slot = reinterpret_cast<Function>(function);
        return true;
    }
};

bool ResolveAll(void* library, DriverTable& t, std::string& reason)
{
    const Resolver resolve{library, reason};
    return resolve("CSDLOpen", t.CSDLOpen) && resolve("CSDLInit", t.CSDLInit) &&
           resolve("CSDLHasButton", t.CSDLHasButton) && resolve("CSDLPlaySound", t.CSDLPlaySound) &&
           resolve("CSDLGetMode", t.CSDLGetMode) && resolve("CSDLGetMesData", t.CSDLGetMesData) &&
           resolve("CSDLSetMesData", t.CSDLSetMesData) && resolve("CSDLSetWhitePoint", t.CSDLSetWhitePoint) &&
           resolve("CSDLSetDensityType", t.CSDLSetDensityType) && resolve("CSDLSetReflMesMode", t.CSDLSetReflMesMode) &&
           resolve("CSDLButtonPressed", t.CSDLButtonPressed) && resolve("CSDLMeasure", t.CSDLMeasure) &&
           resolve("CSDLCalibrateWhite", t.CSDLCalibrateWhite) && resolve("CSDLCalibrateBlack", t.CSDLCalibrateBlack) &&
           resolve("CSDLClose", t.CSDLClose);
}

}  // namespace

std::string DriverLibraryPath()
{
    std::string configured = EnvironmentValue("CM1000_DRIVER");
    if (!configured.empty()) return configured;
    const std::string folder = ProgramFolder();
    // Without a folder a bare name would make the loader search the system's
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
    std::string why;
    void* library = OpenLibrary(path, why);
    if (library == nullptr) return fail(why.c_str());
    DriverTable resolved;
    if (!ResolveAll(library, resolved, why)) {
        CloseLibrary(library);
        return fail(why.c_str());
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
