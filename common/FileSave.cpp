// The POSIX side of the file helpers: the atomic save, file identity and
// lookups that need the file system's own calls.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/Fault.h"
#include "common/FileSystem.h"
#include "common/FileUtil.h"

namespace tvx {

namespace {

// Linux's own limit on symlinks followed in one path lookup.
constexpr int kMaxLinkHops = 40;
// Temporary names have a fixed short length, so that a target name up to
// the file system's limit still leaves room for them: the prefix, the
// process id in kTempPidDigits (Linux's largest pid has 7) and random
// characters.
constexpr const char* kTempPrefix = ".tvx";
constexpr std::size_t kTempPrefixLength = 4;
constexpr int kTempPidDigits = 7;
constexpr int kTempRandomChars = 6;
constexpr std::size_t kTempNameLength = kTempPrefixLength + kTempPidDigits + kTempRandomChars;
constexpr const char* kNotRegularFile = "not a regular file";

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int Fail(const std::string& path, const std::string& reason) { return SaveFailed(path, reason); }

int FailWith(const std::string& path, int error) { return Fail(path, std::strerror(error)); }

// The file a save of `path` really replaces: symlinks are followed (a
// dangling one to the file it names), so the link itself stays a link.
int ResolveTarget(const std::string& path, std::string& target)
{
    target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        const ssize_t length = readlink(target.c_str(), link.data(), link.size() - 1);
        if (length <= 0) return length < 0 ? errno : ENOENT;
        const std::string next(link.data(), static_cast<std::size_t>(length));
        target = next.front() == '/' ? next : JoinPath(FolderOf(target), next);
    }
    return ELOOP;
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// What an existing target asks of the new file: its mode, owner and group.
struct Target {
    std::string path;
    bool exists = false;
    struct stat st = {};
};

// 0 when `path` may be saved to, else the reason as an errno value, or -1
// for a target that is no regular file (device, FIFO, socket).
int CheckTarget(Target& target)
{
    if (stat(target.path.c_str(), &target.st) != 0) return errno == ENOENT ? 0 : errno;
    target.exists = true;
    if (S_ISDIR(target.st.st_mode)) return EISDIR;
    if (!S_ISREG(target.st.st_mode)) return -1;
    // Replacing by rename needs only the folder's permission; a file the
    // caller may not write must fail as writing it directly would.
    return faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The temporary name's start: the prefix and this process's id.
std::string TempNameStart()
{
    char pid[16];
    std::snprintf(pid, sizeof pid, "%0*d", kTempPidDigits, static_cast<int>(getpid()));
    return kTempPrefix + std::string(pid);
}

std::string RandomTempName(const std::string& folder)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[kTempRandomChars] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        for (unsigned char& r : random) r = static_cast<unsigned char>(std::rand());
    }
    std::string name = TempNameStart();
    for (unsigned char r : random) name += kChars[r % (sizeof kChars - 1)];
    return JoinPath(folder, name);
}

// The process that made the temporary file `name`, or 0 when the name is
// not one of ours.
pid_t TempOwner(const char* name)
{
    if (std::strlen(name) != kTempNameLength || std::strncmp(name, kTempPrefix, kTempPrefixLength) != 0) return 0;
    pid_t pid = 0;
    for (int i = 0; i < kTempPidDigits; ++i) {
        const char c = name[kTempPrefixLength + i];
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Removes the temporary files of processes that no longer run. A process
// killed between naming its finished file and the rename (the one moment
// a temporary file has a name) leaves one behind; the next save in the
// folder takes it away. Files of running processes are left alone.
void RemoveStaleTemporaries(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        const pid_t owner = TempOwner(entry->d_name);
        if (owner <= 0 || owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// A file in `folder` that has no name yet where the file system allows it
// (a killed process then leaves nothing behind), else one under a short
// temporary name, returned in `named`. -1 with errno set on failure.
int CreateTemporary(const std::string& folder, std::string& named)
{
    named.clear();
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string pattern = JoinPath(folder, TempNameStart() + std::string(kTempRandomChars, 'X'));
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int namedFd = mkostemp(name.data(), O_CLOEXEC);
    if (namedFd >= 0) named = name.data();
    return namedFd;
}

// The new file takes the mode, and where the caller may set them the owner
// and group, of the file it replaces; a new file the usual permissions.
int TakeOwnership(int fd, const Target& target)
{
    if (!target.exists) return fchmod(fd, 0666 & ~CurrentUmask()) == 0 ? 0 : errno;
    if (fchown(fd, target.st.st_uid, target.st.st_gid) != 0)
        (void)!fchown(fd, static_cast<uid_t>(-1), target.st.st_gid);
    return fchmod(fd, target.st.st_mode & 07777) == 0 ? 0 : errno;
}

// Gives the unnamed file `fd` a short temporary name beside the target;
// the name lives only until the rename that follows.
int LinkUnnamed(int fd, const std::string& folder, std::string& named)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = RandomTempName(folder);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        // Without /proc only a privileged caller can link by descriptor.
        if (errno == ENOENT && linkat(fd, "", AT_FDCWD, named.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno != EEXIST) break;
    }
    const int error = errno;
    named.clear();
    return error;
}

// Runs `write` on `file` and makes sure its data reached the disk. 0, or
// the reason: an errno value, or -1 when the writer reported failure.
int WriteAndSync(std::FILE* file, const std::function<int(std::FILE*)>& write)
{
    errno = 0;
    const int written = write(file);
    if (std::fflush(file) != 0 || std::ferror(file) != 0) return errno != 0 ? errno : EIO;
    if (!written) return -1;
    if (FaultInjected(Fault::Save)) return ENOSPC;
    // fsync so that a crash after the rename cannot leave an empty file.
    return fsync(fileno(file)) == 0 ? 0 : errno;
}

int FailFor(const std::string& path, int reason)
{
    // The writer reported its own failure: the caller knows why.
    if (reason == -1) return 0;
    return FailWith(path, reason);
}

// Writes everything from the file's start or fails with the reason.
int WriteAll(int fd, const char* data, std::size_t size)
{
    off_t offset = 0;
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        data += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// The content `write` produces, built in memory: 0, the reason, or -1 when
// the writer reported failure.
int BuildInMemory(const std::function<int(std::FILE*)>& write, std::string& content)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&buffer, &size);
    if (memory == nullptr) return errno;
    const int written = write(memory);
    const bool streamOk = std::fflush(memory) == 0 && std::ferror(memory) == 0;
    std::fclose(memory);
    content.assign(buffer != nullptr ? buffer : "", buffer != nullptr ? size : 0);
    std::free(buffer);
    if (!streamOk) return ENOMEM;
    return written ? 0 : -1;
}

int ReadAll(int fd, off_t size, std::string& bytes)
{
    bytes.assign(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Makes sure the disk holds `size` bytes for the file before any of its
// bytes change, so a full disk fails here and not halfway through.
int Reserve(int fd, std::size_t size)
{
    if (size == 0) return 0;
    if (FaultInjected(Fault::DiskFullInPlace)) return ENOSPC;
    const int error = posix_fallocate(fd, 0, static_cast<off_t>(size));
    // A file system that cannot reserve ahead still gets the old bytes
    // back should the overwrite fail (Restore).
    return error == EOPNOTSUPP || error == EINVAL ? 0 : error;
}

// The new content over the old, then cut to its length and on the disk.
int Overwrite(int fd, const std::string& content)
{
    if (FaultInjected(Fault::DiskFullInPlace)) {
        (void)WriteAll(fd, content.data(), content.size() / 2);
        return ENOSPC;
    }
    if (const int error = WriteAll(fd, content.data(), content.size())) return error;
    if (ftruncate(fd, static_cast<off_t>(content.size())) != 0) return errno;
    return fsync(fd) == 0 ? 0 : errno;
}

// Puts the old bytes back after a failed overwrite; they fit the blocks
// they held before.
void Restore(int fd, const std::string& old)
{
    if (WriteAll(fd, old.data(), old.size()) == 0 && ftruncate(fd, static_cast<off_t>(old.size())) == 0) fsync(fd);
}

// Replaces the bytes of the open regular file `fd` (`oldSize` long) by
// `content` so that any failure leaves the old bytes: they are kept in
// memory, the space for the new ones is reserved first, and a failed
// overwrite writes them back. 0 or the reason.
int OverwriteKeepingOld(int fd, off_t oldSize, const std::string& content)
{
    std::string old;
    if (const int error = ReadAll(fd, oldSize, old)) return error;
    if (const int error = Reserve(fd, content.size())) {
        // A reservation that failed may have grown the file.
        (void)!ftruncate(fd, oldSize);
        return error;
    }
    const int error = Overwrite(fd, content);
    if (error != 0) Restore(fd, old);
    return error;
}

// Writes the target where it stands. Two cases need this: a writable file
// in a folder the caller may not write (a shared folder, a read-only
// working folder holding a writable setting file), where no temporary file
// can be made, and a file with several hard links, which a replacement
// would split. The new content is built in memory first, so a failing
// writer never touches the file, and the file is overwritten only so that
// a failure leaves it as it was (OverwriteKeepingOld). The old bytes must
// be read back for that: a file the caller may write but not read fails.
int SaveInPlace(const std::string& path, const Target& target, const std::function<int(std::FILE*)>& write)
{
    std::string content;
    const int built = BuildInMemory(write, content);
    if (built == -1) return 0;
    if (built != 0) return FailWith(path, built);
    if (FaultInjected(Fault::Save)) return FailWith(path, ENOSPC);
    // Non-blocking, so that a FIFO put there meanwhile fails instead of
    // waiting for a reader.
    const int fd = open(target.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FailWith(path, errno);
    struct stat st;
    int error = fstat(fd, &st) != 0 ? errno : (S_ISREG(st.st_mode) ? 0 : -1);
    if (error == 0) error = OverwriteKeepingOld(fd, st.st_size, content);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == -1) return Fail(path, kNotRegularFile);
    return error == 0 ? 1 : FailWith(path, error);
}

// Writes the temporary file `fd` and renames it over the target. The
// stream gets a descriptor of its own, so that once it is closed nothing
// stands between naming an unnamed file and the rename.
int SaveByRename(const std::string& path, const Target& target, int fd, std::string named,
                 const std::function<int(std::FILE*)>& write)
{
    const int streamFd = dup(fd);
    std::FILE* file = streamFd >= 0 ? fdopen(streamFd, "wb") : nullptr;
    int error = file != nullptr ? 0 : errno;
    if (file == nullptr && streamFd >= 0) close(streamFd);
    if (error == 0) error = WriteAndSync(file, write);
    if (file != nullptr && std::fclose(file) != 0 && error == 0) error = errno;
    if (error == 0) error = TakeOwnership(fd, target);
    if (error == 0 && named.empty()) error = LinkUnnamed(fd, FolderOf(target.path), named);
    if (error == 0 && std::rename(named.c_str(), target.path.c_str()) != 0) error = errno;
    if (error != 0 && !named.empty()) unlink(named.c_str());
    close(fd);
    return error == 0 ? 1 : FailFor(path, error);
}

}  // namespace

int SaveFileAtomically(const std::string& path, const std::function<int(std::FILE*)>& write)
{
    ClearSaveFailure();
    Target target;
    if (const int error = ResolveTarget(path, target.path)) return FailWith(path, error);
    const int problem = CheckTarget(target);
    if (problem == -1) return Fail(path, kNotRegularFile);
    if (problem != 0) return FailWith(path, problem);
    if (target.exists && target.st.st_nlink > 1) return SaveInPlace(path, target, write);
    // The temporary file lives beside the target so the final rename stays
    // within one file system and is atomic.
    RemoveStaleTemporaries(FolderOf(target.path));
    std::string named;
    const int fd = CreateTemporary(FolderOf(target.path), named);
    if (fd < 0) {
        const int error = errno;
        if (target.exists) return SaveInPlace(path, target, write);
        return FailWith(path, error);
    }
    return SaveByRename(path, target, fd, named, write);
}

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

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first;
    struct stat second;
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code error;
    const auto resolvedA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
    const auto resolvedB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
    return resolvedA == resolvedB;
}

std::FILE* OpenRegularFile(const std::string& path, const char* mode)
{
    if (!IsRegularFile(path)) return nullptr;
    return std::fopen(path.c_str(), mode);
}

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string exe(path, static_cast<std::size_t>(length));
    const auto slash = exe.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::filesystem::path FileSystemPath(const std::string& path) { return std::filesystem::path(path); }

void UseBinaryMode(std::FILE*) {}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace tvx
