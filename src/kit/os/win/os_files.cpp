// Files and folders on Windows: every path is UTF-8 here and UTF-16 at the
// system, so any name the file system allows works.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "kit/os/os.h"
#include "kit/os/win/os_win.h"

using os_win::utf8;
using os_win::wide;

// The process's start-up work (os_startup.cpp) lives in an object that
// nothing else names: referring to it from here, which every program links,
// keeps it in.
extern "C" const bool os_win_started;

namespace {

[[maybe_unused]] const bool* const keep_startup = &os_win_started;

constexpr size_t kTempSuffixLetters = 6;

bool write_all(HANDLE file, const uint8_t* data, size_t size) {
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

// Six letters and digits for a temporary file's name, as mkstemp makes them.
std::string random_suffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned counter = 0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t bits = uint64_t(now.QuadPart) * 6364136223846793005ull + GetCurrentProcessId() + (++counter) * 1442695040888963407ull;
    std::string suffix;
    for (size_t i = 0; i < kTempSuffixLetters; ++i) {
        bits = bits * 6364136223846793005ull + 1442695040888963407ull;
        suffix += kLetters[(bits >> 33) % (sizeof kLetters - 1)];
    }
    return suffix;
}

bool is_directory_handle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

FILE* os_open_file(const char* path, const char* mode) { return _wfopen(wide(path).c_str(), wide(mode).c_str()); }

FILE* os_open_regular_file(const char* path, const char* mode, uint64_t* size) {
    const std::wstring name = wide(path);
    if (name.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // Opened with every sharing allowed, as fopen would; a folder opens only
    // with backup semantics, so it is told apart by its attributes.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = os_win::errno_from_last_error();
        return nullptr;
    }
    LARGE_INTEGER length;
    if (GetFileType(file) != FILE_TYPE_DISK || is_directory_handle(file) || !GetFileSizeEx(file, &length)) {
        CloseHandle(file);
        errno = EISDIR;
        return nullptr;
    }
    const bool text = mode && std::strchr(mode, 't');
    const int fd = _open_osfhandle(intptr_t(file), _O_RDONLY | (text ? _O_TEXT : _O_BINARY));
    if (fd < 0) {
        CloseHandle(file);
        return nullptr;
    }
    FILE* stream = _fdopen(fd, mode);
    if (!stream) {
        _close(fd);
        return nullptr;
    }
    if (size) *size = uint64_t(length.QuadPart);
    return stream;
}

bool os_seek_file(FILE* file, uint64_t offset) {
    return offset <= uint64_t(INT64_MAX) && _fseeki64(file, int64_t(offset), SEEK_SET) == 0;
}

int64_t os_tell_file(FILE* file) { return _ftelli64(file); }

// The size on the disk, as fstat gives it on POSIX.
int64_t os_file_size(FILE* file) { return _filelengthi64(_fileno(file)); }

OsPathKind os_path_kind(const char* path) {
    if (!path || !*path) return OsPathKind::missing;
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return OsPathKind::missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return OsPathKind::folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return OsPathKind::other;
    return OsPathKind::file;
}

bool os_file_identity(const char* path, OsFileIdentity& out) {
    HANDLE file = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    if (!ok) return false;
    out.device = info.dwVolumeSerialNumber;
    out.file = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    out.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const uint64_t ticks = (uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    out.modified_ns = int64_t(ticks) * 100;  // 100 ns ticks since 1601
    return true;
}

bool os_write_file_atomic(const char* path, const void* data, size_t size) {
    const std::string target = path;
    std::wstring temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    // No sharing while it is written: the handle is the lock that tells a
    // running write's temporary from a killed one's leftover.
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = wide(target + ".tmp" + random_suffix());
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        errno = os_win::errno_from_last_error();
        return false;
    }
    bool ok = write_all(file, static_cast<const uint8_t*>(data), size);
    ok = ok && FlushFileBuffers(file);
    int reason = ok ? 0 : os_win::errno_from_last_error();
    ok = CloseHandle(file) && ok;
    ok = ok && MoveFileExW(temp.c_str(), wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        if (reason == 0) reason = os_win::errno_from_last_error();
        DeleteFileW(temp.c_str());
        errno = reason;
        return false;
    }
    return true;
}

namespace {

// Removes the temporaries in `folder` whose names are a target's name ending
// in `suffix` (all of it when `whole_name`, else any name with that ending),
// then ".tmp" and six letters or digits.
int remove_leftovers(std::string folder, const std::string& suffix, bool whole_name) {
    if (folder.empty()) folder = ".";
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    const std::string tail = suffix + ".tmp";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide(folder + (whole_name ? "" : "*") + tail + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int removed = 0;
    do {
        const std::string name = utf8(found.cFileName);
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (name.size() < tail.size() + kTempSuffixLetters) continue;
        if (whole_name && name.size() != tail.size() + kTempSuffixLetters) continue;
        const size_t letters_at = name.size() - kTempSuffixLetters;
        if (name.compare(letters_at - tail.size(), tail.size(), tail) != 0) continue;
        bool letters = true;
        for (size_t i = letters_at; i < name.size(); ++i)
            letters = letters && std::isalnum(static_cast<unsigned char>(name[i]));
        // A write still going on holds its file unshared: deleting it fails.
        if (letters && DeleteFileW(wide(folder + name).c_str())) ++removed;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return removed;
}

}  // namespace

int os_remove_write_leftovers(const char* path) {
    const std::string target = path;
    const size_t slash = target.find_last_of("\\/");
    return remove_leftovers(os_win::folder_of(target), slash == std::string::npos ? target : target.substr(slash + 1),
                            true);
}

int os_remove_write_leftovers_in(const char* folder, const char* suffix) {
    if (!folder || !suffix || !*suffix) return 0;
    return remove_leftovers(folder, suffix, false);
}

bool os_list_folder(const char* folder, std::vector<std::string>& names, size_t limit) {
    names.clear();
    std::error_code error;
    std::filesystem::directory_iterator it(wide(folder && *folder ? folder : "."), error);
    if (error) {
        errno = error.value() == ERROR_PATH_NOT_FOUND || error.value() == ERROR_FILE_NOT_FOUND ? ENOENT : EACCES;
        return false;
    }
    for (; it != std::filesystem::directory_iterator() && names.size() < limit; it.increment(error)) {
        if (error) break;
        names.push_back(utf8(it->path().filename().wstring()));
    }
    std::sort(names.begin(), names.end());
    return true;
}

bool os_rename_without_replacing(const char* from, const char* to) {
    // Without MOVEFILE_REPLACE_EXISTING a file standing at `to` makes the
    // move fail (ERROR_ALREADY_EXISTS, told as EEXIST).
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    errno = os_win::errno_from_last_error();
    return false;
}

bool os_make_directories(const char* path) {
    std::error_code error;
    const std::filesystem::path folder(wide(path));
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

// A folder made here takes the access rules of the folder above it; the
// player's own folders (%APPDATA%) are the player's alone already.
bool os_make_private_directories(const char* path) { return os_make_directories(path); }

bool os_current_dir(char* buffer, int size) {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return false;
    std::wstring current(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, current.data());
    if (length == 0 || length >= needed) return false;
    current.resize(length);
    const std::string text = utf8(current);
    if (size <= 0 || text.size() + 1 > size_t(size)) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool os_set_current_dir(const char* path) { return path && *path && SetCurrentDirectoryW(wide(path).c_str()); }

std::string os_real_path(const char* path) {
    if (!path || !*path) return "";
    HANDLE file = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    std::wstring resolved(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, resolved.data(), DWORD(resolved.size()), FILE_NAME_NORMALIZED);
    if (length >= resolved.size()) {
        resolved.resize(length + 1);
        length = GetFinalPathNameByHandleW(file, resolved.data(), DWORD(resolved.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(file);
    if (length == 0 || length >= resolved.size()) return "";
    resolved.resize(length);
    // "\\?\C:\dir" and "\\?\UNC\server\share" as the player writes them.
    if (resolved.rfind(L"\\\\?\\UNC\\", 0) == 0) resolved = L"\\\\" + resolved.substr(8);
    else if (resolved.rfind(L"\\\\?\\", 0) == 0) resolved = resolved.substr(4);
    return utf8(resolved);
}
