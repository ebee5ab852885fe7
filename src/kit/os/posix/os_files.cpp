// Files and folders on a POSIX system.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/os/os.h"
#ifdef __EMSCRIPTEN__
#include "kit/os/web/os_web.h"
#endif

namespace {

bool write_all(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// The folder part of a native path: "." for a bare name, "/" for a file in
// the root.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

FILE* os_open_file(const char* path, const char* mode) { return std::fopen(path, mode); }

FILE* os_open_regular_file(const char* path, const char* mode, uint64_t* size) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, mode);
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    if (size) *size = uint64_t(info.st_size);
    return file;
}

bool os_seek_file(FILE* file, uint64_t offset) {
    return offset <= uint64_t(INT64_MAX) && ::fseeko(file, off_t(offset), SEEK_SET) == 0;
}

int64_t os_tell_file(FILE* file) { return int64_t(::ftello(file)); }

int64_t os_file_size(FILE* file) {
    struct stat info;
    return ::fstat(::fileno(file), &info) == 0 ? int64_t(info.st_size) : -1;
}

OsPathKind os_path_kind(const char* path) {
    struct stat info;
    if (!path || ::stat(path, &info) != 0) return OsPathKind::missing;
    if (S_ISREG(info.st_mode)) return OsPathKind::file;
    if (S_ISDIR(info.st_mode)) return OsPathKind::folder;
    return OsPathKind::other;
}

bool os_file_identity(const char* path, OsFileIdentity& out) {
    struct stat info;
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    out.device = uint64_t(info.st_dev);
    out.file = uint64_t(info.st_ino);
    out.size = uint64_t(info.st_size);
    out.modified_ns = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

bool os_write_file_atomic(const char* path, const void* data, size_t size) {
    const std::string target = path;
    std::string temp = target + ".tmpXXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // Held until the temporary is renamed or removed: a lock that nobody
    // holds marks the leftover of a write that was killed.
    ::flock(fd, LOCK_EX);
    // Keep the old file's permissions; a new file gets the usual 0644.
    struct stat old_stat;
    mode_t mode = ::stat(target.c_str(), &old_stat) == 0 ? (old_stat.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && write_all(fd, static_cast<const uint8_t*>(data), size);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int reason = errno;  // the failed step's, for the caller to report
        ::unlink(temp.c_str());
        errno = reason;
        return false;
    }
    // Make the rename itself durable.
    int dir_fd = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
#ifdef __EMSCRIPTEN__
    // In the browser the file is only in memory until the storage has it.
    if (!os_web_sync_storage()) {
        errno = EIO;
        return false;
    }
#endif
    return true;
}

namespace {

// Removes the unlocked temporaries in `folder` whose names are a target's
// name ending in `suffix` (all of it when `whole_name`, else any name with
// that ending), then ".tmp" and mkstemp's six letters or digits.
int remove_leftovers(const std::string& folder, const std::string& suffix, bool whole_name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const std::string tail = suffix + ".tmp";
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() < tail.size() + 6 || (whole_name && name.size() != tail.size() + 6)) continue;
        const size_t at = name.size() - 6 - tail.size();
        if (name.compare(at, tail.size(), tail) != 0) continue;
        bool pattern = true;
        for (size_t i = name.size() - 6; i < name.size(); ++i)
            pattern = pattern && std::isalnum(static_cast<unsigned char>(name[i]));
        if (!pattern) continue;
        const std::string leftover = folder + "/" + name;
        const int fd = ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        // A write still going on (another copy of the game) holds its lock.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(leftover.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace

int os_remove_write_leftovers(const char* path) {
    const std::string target = path;
    const size_t slash = target.rfind('/');
    return remove_leftovers(folder_of(target), slash == std::string::npos ? target : target.substr(slash + 1), true);
}

int os_remove_write_leftovers_in(const char* folder, const char* suffix) {
    if (!folder || !suffix || !*suffix) return 0;
    return remove_leftovers(*folder ? folder : ".", suffix, false);
}

bool os_list_folder(const char* folder, std::vector<std::string>& names, size_t limit) {
    names.clear();
    DIR* dir = ::opendir(folder && *folder ? folder : ".");
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (names.size() == limit) break;
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
}

bool os_rename_without_replacing(const char* from, const char* to) {
    // A hard link fails when `to` exists; the old name then goes.
    if (::link(from, to) == 0) {
        if (::unlink(from) == 0) return true;
        const int reason = errno;
        ::unlink(to);
        errno = reason;
        return false;
    }
    // A file system without hard links: look, then rename.
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
    struct stat info;
    if (::lstat(to, &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

bool os_make_directories(const char* path) {
    std::error_code error;
    std::filesystem::path folder(path);
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

bool os_make_private_directories(const char* path) {
    const std::string full = path;
    for (size_t at = 1; at <= full.size(); ++at) {
        if (at < full.size() && full[at] != '/') continue;
        std::string part = full.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return os_path_kind(full.c_str()) == OsPathKind::folder;
}

bool os_current_dir(char* buffer, int size) { return ::getcwd(buffer, size_t(size)) != nullptr; }

bool os_set_current_dir(const char* path) { return ::chdir(path) == 0; }

std::string os_real_path(const char* path) {
    char* resolved = ::realpath(path, nullptr);
    if (!resolved) return "";
    std::string result = resolved;
    std::free(resolved);
    return result;
}
