// The Windows side of the file helpers: the atomic save, file identity and
// UTF-8 paths on the wide API.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "common/Fault.h"
#include "common/FileSystem.h"
#include "common/FileUtil.h"
#include "common/WinText.h"

namespace tvx {

namespace {

// Reasons of our own beside the GetLastError codes.
constexpr DWORD kWriterFailed = 0xFFFFFFF0;
constexpr DWORD kNotRegular = 0xFFFFFFF1;
constexpr DWORD kIsFolder = 0xFFFFFFF2;
// Temporary names: the prefix, the process id in kTempPidDigits (a DWORD
// has 10) and random characters, the same length every time.
constexpr const wchar_t* kTempPrefix = L".tvx";
constexpr std::size_t kTempPrefixLength = 4;
constexpr int kTempPidDigits = 10;
constexpr int kTempRandomChars = 6;
constexpr std::size_t kTempNameLength = kTempPrefixLength + kTempPidDigits + kTempRandomChars;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string Convert(const wchar_t* text, int length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

int FailWith(const std::string& path, DWORD error)
{
    if (error == kWriterFailed) return 0;
    if (error == kNotRegular) return SaveFailed(path, "not a regular file");
    if (error == kIsFolder) return SaveFailed(path, "Is a directory");
    return SaveFailed(path, SystemErrorText(error));
}

// Closes a handle when it goes out of scope.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle) : h(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (ok()) CloseHandle(h);
    }
    bool ok() const { return h != INVALID_HANDLE_VALUE && h != nullptr; }
};

HANDLE OpenForInfo(const std::wstring& path)
{
    return CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::wstring FolderOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/') return folder + name;
    return folder + L'\\' + name;
}

// The file a save of `path` really replaces: a symbolic link is followed,
// so the link itself stays a link.
DWORD ResolveTarget(const std::wstring& path, std::wstring& target)
{
    target = path;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 0;
    Handle file(OpenForInfo(path));
    if (!file.ok()) return GetLastError();
    std::vector<wchar_t> final(32768);
    const DWORD length = GetFinalPathNameByHandleW(file.h, final.data(), static_cast<DWORD>(final.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= final.size()) return GetLastError();
    target.assign(final.data(), length);
    // "\\?\C:\..." names a drive path; other prefixed forms stay as they are.
    if (target.rfind(L"\\\\?\\", 0) == 0 && target.size() > 6 && target[5] == L':') target.erase(0, 4);
    return 0;
}

// What an existing target asks of the save.
struct Target {
    std::wstring path;
    bool exists = false;
    DWORD links = 0;
};

// 0 when the target may be saved to, else the reason. Devices (NUL, COM1,
// pipes) and folders are refused before anything is created; so is a file
// the caller may not write, as writing it directly would be.
DWORD CheckTarget(Target& target)
{
    DWORD links = 0;
    {
        Handle file(OpenForInfo(target.path));
        if (!file.ok()) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND ? 0 : error;
        }
        target.exists = true;
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileType(file.h) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.h, &info)) return kNotRegular;
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kIsFolder;
        if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
        links = info.nNumberOfLinks;
    }
    Handle writable(CreateFileW(target.path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!writable.ok()) return GetLastError();
    target.links = links;
    return 0;
}

std::wstring TempNameStart(DWORD pid)
{
    wchar_t digits[16];
    std::swprintf(digits, 16, L"%010lu", static_cast<unsigned long>(pid));
    return kTempPrefix + std::wstring(digits);
}

// The process that made the temporary file `name`, or 0 when the name is
// not one of ours.
DWORD TempOwner(const std::wstring& name)
{
    if (name.size() != kTempNameLength || name.compare(0, kTempPrefixLength, kTempPrefix) != 0) return 0;
    DWORD pid = 0;
    for (int i = 0; i < kTempPidDigits; ++i) {
        const wchar_t c = name[kTempPrefixLength + i];
        if (c < L'0' || c > L'9') return 0;
        pid = pid * 10 + static_cast<DWORD>(c - L'0');
    }
    return pid;
}

bool ProcessRuns(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

// Removes the temporary files of processes that no longer run: a process
// killed while it wrote leaves one behind, and the next save in the folder
// takes it away.
void RemoveStaleTemporaries(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(Join(folder, std::wstring(kTempPrefix) + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const DWORD owner = TempOwner(entry.cFileName);
        if (owner == 0 || owner == GetCurrentProcessId() || ProcessRuns(owner)) continue;
        if (!(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            DeleteFileW(Join(folder, entry.cFileName).c_str());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

// A new file beside the target under a temporary name of fixed length.
DWORD CreateTemporary(const std::wstring& folder, std::wstring& named, HANDLE& file)
{
    static const wchar_t kChars[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = TempNameStart(GetCurrentProcessId());
        for (int i = 0; i < kTempRandomChars; ++i) name += kChars[random() % (sizeof kChars / sizeof *kChars - 1)];
        named = Join(folder, name);
        file = CreateFileW(named.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file != INVALID_HANDLE_VALUE) return 0;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    named.clear();
    return GetLastError();
}

// A C stream on `file` that owns it from here on (closing it closes the
// handle), or nullptr with the handle closed.
std::FILE* StreamOn(HANDLE file, const char* mode, int flags)
{
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, mode);
    if (stream == nullptr) _close(fd);
    return stream;
}

DWORD StreamError()
{
    const DWORD error = GetLastError();
    return error != 0 ? error : (errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
}

// Runs `write` on `stream`, then makes sure the data reached the disk.
DWORD WriteAndFlush(std::FILE* stream, HANDLE file, const std::function<int(std::FILE*)>& write)
{
    SetLastError(0);
    errno = 0;
    const int written = write(stream);
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) return StreamError();
    if (!written) return kWriterFailed;
    if (FaultInjected(Fault::Save)) return ERROR_DISK_FULL;
    // FlushFileBuffers so that a crash after the rename cannot leave an
    // empty file.
    return FlushFileBuffers(file) ? 0 : GetLastError();
}

// Puts the temporary file in the target's place. ReplaceFileW keeps the
// old file's attributes, security and creation time; where it cannot
// (another file system, a new target) the rename does the same work with
// write-through.
DWORD PutInPlace(const Target& target, const std::wstring& named)
{
    if (target.exists &&
        ReplaceFileW(target.path.c_str(), named.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return 0;
    if (MoveFileExW(named.c_str(), target.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    return GetLastError();
}

int SaveByRename(const std::string& path, const Target& target, HANDLE file, const std::wstring& named,
                 const std::function<int(std::FILE*)>& write)
{
    std::FILE* stream = StreamOn(file, "wb", _O_WRONLY);
    DWORD error = stream != nullptr ? 0 : ERROR_NOT_ENOUGH_MEMORY;
    if (error == 0) error = WriteAndFlush(stream, file, write);
    if (stream != nullptr && std::fclose(stream) != 0 && error == 0) error = StreamError();
    if (error == 0) error = PutInPlace(target, named);
    if (error != 0) DeleteFileW(named.c_str());
    return error == 0 ? 1 : FailWith(path, error);
}

// The content `write` produces, built in a temporary file of the user's
// temporary folder (there is no memory stream here) and read back.
DWORD BuildInMemory(const std::function<int(std::FILE*)>& write, std::string& content)
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"tvx", 0, name) == 0)
        return GetLastError();
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    std::FILE* stream = StreamOn(file, "w+b", _O_RDWR);
    if (stream == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    const int written = write(stream);
    DWORD error = std::fflush(stream) == 0 && std::ferror(stream) == 0 ? 0 : StreamError();
    if (error == 0 && !written) error = kWriterFailed;
    if (error == 0) {
        std::rewind(stream);
        char buffer[65536];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream)) content.append(buffer, n);
        if (std::ferror(stream)) error = ERROR_READ_FAULT;
    }
    std::fclose(stream);
    return error;
}

DWORD WriteAt(HANDLE file, const std::string& bytes, std::size_t size)
{
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return GetLastError();
    std::size_t done = 0;
    while (done < size) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1 << 30));
        if (!WriteFile(file, bytes.data() + done, chunk, &n, nullptr)) return GetLastError();
        if (n == 0) return ERROR_WRITE_FAULT;
        done += n;
    }
    return 0;
}

DWORD SetLength(HANDLE file, std::size_t size)
{
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file) ? 0 : GetLastError();
}

DWORD ReadOld(HANDLE file, std::string& old)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return GetLastError();
    old.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < old.size()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(old.size() - done, 1 << 30));
        if (!ReadFile(file, old.data() + done, chunk, &n, nullptr)) return GetLastError();
        if (n == 0) return ERROR_READ_FAULT;
        done += n;
    }
    return 0;
}

// The new content over the old; a disk that fills up stops it halfway.
DWORD WriteNew(HANDLE file, const std::string& content)
{
    if (FaultInjected(Fault::DiskFullInPlace)) {
        (void)WriteAt(file, content, content.size() / 2);
        return ERROR_DISK_FULL;
    }
    return WriteAt(file, content, content.size());
}

// Replaces the bytes of `file` by `content` so that any failure leaves the
// old bytes: they are kept in memory, the file first grows to the new
// length (reserving the space), and a failed overwrite writes them back.
DWORD OverwriteKeepingOld(HANDLE file, const std::string& content)
{
    std::string old;
    if (const DWORD error = ReadOld(file, old)) return error;
    DWORD error = FaultInjected(Fault::DiskFullInPlace) ? ERROR_DISK_FULL : 0;
    if (error == 0 && content.size() > old.size()) error = SetLength(file, content.size());
    if (error != 0) {
        SetLength(file, old.size());
        return error;
    }
    error = WriteNew(file, content);
    if (error == 0) error = SetLength(file, content.size());
    if (error == 0) error = FlushFileBuffers(file) ? 0 : GetLastError();
    if (error != 0 && WriteAt(file, old, old.size()) == 0 && SetLength(file, old.size()) == 0) FlushFileBuffers(file);
    return error;
}

// Writes the target where it stands: a file with several hard links (a
// replacement would split them) or a writable file in a folder that cannot
// take a temporary file. The content is built first, so a failing writer
// never touches the file.
int SaveInPlace(const std::string& path, const Target& target, const std::function<int(std::FILE*)>& write)
{
    std::string content;
    const DWORD built = BuildInMemory(write, content);
    if (built != 0) return FailWith(path, built);
    if (FaultInjected(Fault::Save)) return FailWith(path, ERROR_DISK_FULL);
    Handle file(CreateFileW(target.path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr));
    if (!file.ok()) return FailWith(path, GetLastError());
    if (GetFileType(file.h) != FILE_TYPE_DISK) return FailWith(path, kNotRegular);
    const DWORD error = OverwriteKeepingOld(file.h, content);
    return error == 0 ? 1 : FailWith(path, error);
}

}  // namespace

std::wstring WideFromUtf8(const std::string& text)
{
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    UINT page = CP_UTF8;
    int size = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (size <= 0) {
        page = CP_ACP;
        size = MultiByteToWideChar(page, 0, text.data(), length, nullptr, 0);
    }
    std::wstring out(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(page, 0, text.data(), length, out.data(), size);
    return out;
}

std::string Utf8FromWide(const std::wstring& text)
{
    return text.empty() ? std::string() : Convert(text.data(), static_cast<int>(text.size()));
}

std::string SystemErrorText(unsigned long code)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", length);
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    if (text.empty()) return "system error " + std::to_string(code);
    return Utf8FromWide(text);
}

int SaveFileAtomically(const std::string& path, const std::function<int(std::FILE*)>& write)
{
    ClearSaveFailure();
    Target target;
    if (const DWORD error = ResolveTarget(WideFromUtf8(path), target.path)) return FailWith(path, error);
    if (const DWORD problem = CheckTarget(target)) return FailWith(path, problem);
    if (target.exists && target.links > 1) return SaveInPlace(path, target, write);
    // The temporary file lives beside the target so the final move stays
    // within one volume and is atomic.
    const std::wstring folder = FolderOf(target.path);
    RemoveStaleTemporaries(folder);
    std::wstring named;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (const DWORD error = CreateTemporary(folder, named, file)) {
        if (target.exists) return SaveInPlace(path, target, write);
        return FailWith(path, error);
    }
    return SaveByRename(path, target, file, named, write);
}

// Windows finds a name without regard to case by itself; the entry's own
// spelling is returned, as on POSIX, so paths shown match the disk.
std::string MatchNoCase(const std::string& folder, const std::string& part)
{
    // Wildcards would match other names.
    if (part.find_first_of("*?") != std::string::npos) return part;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(WideFromUtf8(JoinPath(folder.empty() ? "." : folder, part)).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return part;
    FindClose(find);
    const std::string found = Utf8FromWide(entry.cFileName);
    return found == "." || found == ".." ? part : found;
}

bool IsRegularFile(const std::string& path)
{
    Handle file(OpenForInfo(WideFromUtf8(path)));
    BY_HANDLE_FILE_INFORMATION info;
    return file.ok() && GetFileType(file.h) == FILE_TYPE_DISK && GetFileInformationByHandle(file.h, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameFile(const std::string& a, const std::string& b)
{
    Handle first(OpenForInfo(WideFromUtf8(a)));
    Handle second(OpenForInfo(WideFromUtf8(b)));
    BY_HANDLE_FILE_INFORMATION one;
    BY_HANDLE_FILE_INFORMATION other;
    if (first.ok() && second.ok() && GetFileInformationByHandle(first.h, &one) &&
        GetFileInformationByHandle(second.h, &other))
        return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
               one.nFileIndexLow == other.nFileIndexLow;
    std::error_code error;
    const auto resolvedA =
        std::filesystem::weakly_canonical(std::filesystem::absolute(FileSystemPath(a), error), error);
    const auto resolvedB =
        std::filesystem::weakly_canonical(std::filesystem::absolute(FileSystemPath(b), error), error);
    return resolvedA == resolvedB;
}

std::FILE* OpenRegularFile(const std::string& path, const char* mode)
{
    if (!IsRegularFile(path)) return nullptr;
    return OpenFile(path, mode);
}

std::string ProgramFolder()
{
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    const std::wstring exe(path.data(), length);
    const auto slash = exe.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return Utf8FromWide(exe.substr(0, slash));
}

// Read from the process's own block, not with _wgetenv: in a program
// started through main the C library may build its wide table from the ANSI
// one, which has already lost what the code page cannot hold.
std::string EnvironmentValue(const char* name)
{
    const std::wstring wideName = WideFromUtf8(name);
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return {};
        if (length < value.size()) return Utf8FromWide(value.substr(0, length));
        // Too small: length is the size needed, its terminator counted.
        value.assign(length, L'\0');
    }
}

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

std::filesystem::path FileSystemPath(const std::string& path) { return std::filesystem::path(WideFromUtf8(path)); }

void UseBinaryMode(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace tvx
