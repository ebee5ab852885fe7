// The lock that lets one copy of the game own the player's folder.
#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "kit/os/os.h"

namespace {

// The folders this process holds, by real path, with the descriptor that
// holds each lock (flock belongs to the open descriptor, so closing it lets
// go, and so does the end of the process).
std::mutex held_mutex;
std::map<std::string, int> held_folders;

}  // namespace

OsFolderLock os_lock_folder(const char* folder) {
    const std::string real = folder ? os_real_path(folder) : "";
    if (real.empty()) return OsFolderLock::unavailable;
    std::lock_guard<std::mutex> guard(held_mutex);
    if (held_folders.count(real)) return OsFolderLock::held;
    const int fd = ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return OsFolderLock::unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return taken ? OsFolderLock::taken : OsFolderLock::unavailable;
    }
    held_folders[real] = fd;
    return OsFolderLock::held;
}

void os_unlock_folder(const char* folder) {
    const std::string real = folder ? os_real_path(folder) : "";
    std::lock_guard<std::mutex> guard(held_mutex);
    auto it = held_folders.find(real);
    if (it == held_folders.end()) return;
    ::close(it->second);
    held_folders.erase(it);
}
