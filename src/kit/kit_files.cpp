// Files: assets through the archive-aware layer, native paths, the atomic
// write, the current directory.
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

#include "archive/archive.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"

namespace {

// No asset of the game comes near this; a larger stream is refused rather
// than read into memory.
constexpr int64_t kMaxAssetBytes = int64_t(256) << 20;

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

}  // namespace

void kit_set_archive_extension(const char* extension) { archive_set_extension(extension ? extension : ""); }

bool kit_read_asset(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (!path || !*path) return false;
    int handle = archive_open(path);
    if (handle == 0) return false;
    int64_t size = archive_size(handle);
    bool ok = true;
    if (size >= 0) {
        if (size > kMaxAssetBytes) {
            ok = false;
        } else {
            out.resize(size_t(size));
            size_t got = size > 0 ? archive_read(out.data(), 1, size_t(size), handle) : 0;
            ok = got == size_t(size);
        }
    } else {
        // Unknown size: read in pieces up to the limit.
        uint8_t chunk[65536];
        for (;;) {
            size_t got = archive_read(chunk, 1, sizeof chunk, handle);
            if (got == 0) break;
            if (int64_t(out.size() + got) > kMaxAssetBytes) {
                ok = false;
                break;
            }
            out.insert(out.end(), chunk, chunk + got);
        }
    }
    archive_close(handle);
    if (!ok) out.clear();
    return ok;
}

FILE* kit_fopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    const std::string native = native_separators(path);
    if (mode[0] != 'r' || std::strchr(mode, '+')) return std::fopen(native.c_str(), mode);
    // Data files are read from regular files only. A folder opens for
    // reading here and then reads nothing, and a pipe or device could block
    // for ever: both count as files that cannot be opened.
    return archive_open_regular_file(native.c_str(), mode);
}

bool kit_read_file(const char* path, std::vector<uint8_t>& out, uint64_t limit) {
    out.clear();
    if (!path || !*path) return false;
    return archive_read_regular_file(native_separators(path).c_str(), out, limit);
}

bool kit_write_file_atomic(const char* path, const void* data, size_t size) {
    if (!path || !*path || (!data && size > 0)) return false;
    const std::string target = native_separators(path);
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
    std::string folder = target;
    size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
    int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
    return true;
}

bool kit_make_directories(const char* path) {
    if (!path || !*path) return false;
    std::error_code error;
    std::filesystem::path folder(native_separators(path));
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

int kit_remove_write_leftovers(const char* path) {
    if (!path || !*path) return 0;
    const std::string target = native_separators(path);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // mkstemp's names: the prefix and six letters or digits.
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool pattern = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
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

bool kit_get_current_dir(char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    return ::getcwd(buffer, size_t(size)) != nullptr;
}

bool kit_set_current_dir(const char* path) {
    if (!path) return false;
    return ::chdir(native_separators(path).c_str()) == 0;
}
