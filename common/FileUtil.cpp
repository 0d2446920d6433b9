#include "common/FileUtil.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace tvx {

namespace {
std::atomic<bool> saveFault{false};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
}  // namespace

void SetSaveFaultForTesting(bool fail) { saveFault = fail; }

int SaveFileAtomically(const std::string& path, const std::function<int(std::FILE*)>& write)
{
    // The temporary file lives beside the target so the final rename stays
    // within one file system and is atomic.
    std::string pattern = JoinPath(FolderOf(path), "." + BaseName(path) + ".XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return 0;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(name.data());
        return 0;
    }
    int ok = write(file);
    if (std::fflush(file) != 0 || std::ferror(file) != 0) ok = 0;
    if (saveFault) ok = 0;
    // fsync so that a crash after the rename cannot leave an empty file.
    if (ok && fsync(fileno(file)) != 0) ok = 0;
    if (std::fclose(file) != 0) ok = 0;
    if (ok) {
        // mkstemp creates 0600; give the file the usual permissions.
        const mode_t mask = umask(0);
        umask(mask);
        chmod(name.data(), 0666 & ~mask);
        if (std::rename(name.data(), path.c_str()) != 0) ok = 0;
    }
    if (!ok) unlink(name.data());
    return ok ? 1 : 0;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string BaseName(const std::string& path)
{
    const auto sep = path.find_last_of("\\/");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

namespace {
// The entry of `folder` that equals `part` without regard to case, or
// `part` itself when the exact name exists or nothing matches.
std::string MatchNoCase(const std::string& folder, const std::string& part)
{
    struct stat st;
    if (stat(JoinPath(folder, part).c_str(), &st) == 0) return part;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return part;
    std::string found = part;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, part.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}
}  // namespace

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

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* OpenRegularFile(const std::string& path, const char* mode)
{
    if (!IsRegularFile(path)) return nullptr;
    return std::fopen(path.c_str(), mode);
}

}  // namespace tvx
