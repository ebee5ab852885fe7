// The lock that lets one copy of the game own the player's folder, and the
// time stamp for files kept aside. Windows has no lock on a folder itself:
// the lock is a file in it that this process holds open unshared and that
// goes when the handle closes, which the system does however the process
// ends.
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include <windows.h>

#include "kit/os/os.h"
#include "kit/os/win/os_win.h"

namespace {

constexpr const char* kLockName = "vrexion.lock";

std::mutex held_mutex;
std::map<std::string, HANDLE> held_folders;  // by real path

}  // namespace

OsFolderLock os_lock_folder(const char* folder) {
    const std::string real = folder ? os_real_path(folder) : "";
    if (real.empty() || os_path_kind(real.c_str()) != OsPathKind::folder) return OsFolderLock::unavailable;
    std::lock_guard<std::mutex> guard(held_mutex);
    if (held_folders.count(real)) return OsFolderLock::held;
    std::string path = real;
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    path += kLockName;
    HANDLE file = CreateFileW(os_win::wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? OsFolderLock::taken : OsFolderLock::unavailable;
    held_folders[real] = file;
    return OsFolderLock::held;
}

void os_unlock_folder(const char* folder) {
    const std::string real = folder ? os_real_path(folder) : "";
    std::lock_guard<std::mutex> guard(held_mutex);
    auto it = held_folders.find(real);
    if (it == held_folders.end()) return;
    CloseHandle(it->second);
    held_folders.erase(it);
}

std::string os_local_time_stamp() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u", unsigned(now.wYear), unsigned(now.wMonth),
                  unsigned(now.wDay), unsigned(now.wHour), unsigned(now.wMinute), unsigned(now.wSecond));
    return text;
}
