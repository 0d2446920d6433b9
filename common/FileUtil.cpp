// The file helpers that are the same on every platform; the platform's
// own calls are in FileSave.cpp and FileSaveWin.cpp.
#include "common/FileUtil.h"

#include "common/FileSystem.h"
#include "common/Printable.h"

namespace tvx {

namespace {
thread_local std::string lastSaveFailure;
}  // namespace

int SaveFailed(const std::string& path, const std::string& reason)
{
    lastSaveFailure = path + ": " + reason;
    return 0;
}

std::string LastSaveFailure() { return lastSaveFailure; }

void ClearSaveFailure() { lastSaveFailure.clear(); }

std::string SaveFailureMessage(const std::string& text)
{
    return lastSaveFailure.empty() ? text : text + "\n" + Printable(lastSaveFailure);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    if (folder.back() == '/' || folder.back() == kPathSeparator) return folder + name;
    return folder + kPathSeparator + name;
}

std::string BaseName(const std::string& path)
{
    const auto sep = path.find_last_of("\\/");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string LowerExtension(const std::string& path)
{
    const std::string name = BaseName(path);
    const auto dot = name.find_last_of('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension;
}

std::string ResolvePath(const std::string& base, const std::string& storedPath)
{
    std::string result = base;
    std::size_t start = 0;
    while (start <= storedPath.size()) {
        std::size_t end = storedPath.find_first_of("\\/", start);
        if (end == std::string::npos) end = storedPath.size();
        const std::string part = storedPath.substr(start, end - start);
        if (!part.empty()) result = JoinPath(result, MatchNoCase(result, part));
        start = end + 1;
    }
    return result;
}

}  // namespace tvx
