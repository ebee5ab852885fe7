// Files: assets through the archive-aware layer, native paths, the atomic
// write, the current directory. The system calls themselves are the OS
// door's (os/os.h).
#include <cerrno>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/os/os.h"

namespace {

// No asset of the game comes near this; a larger stream is refused rather
// than read into memory.
constexpr int64_t kMaxAssetBytes = int64_t(256) << 20;

}  // namespace

void kit_set_archive_extension(const char* extension) { archive_set_extension(extension ? extension : ""); }

bool kit_read_asset(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (!path || !*path) return false;
    int handle = archive_open(path);
    if (handle == 0) return false;
    // A stream's size is known (an entry's from its archive, a disk file's
    // from the system); one whose size cannot be had is refused like one
    // over the limit.
    const int64_t size = archive_size(handle);
    bool ok = size >= 0 && size <= kMaxAssetBytes;
    if (ok) {
        out.resize(size_t(size));
        ok = size == 0 || archive_read(out.data(), 1, size_t(size), handle) == size_t(size);
    }
    archive_close(handle);
    if (!ok) out.clear();
    return ok;
}

FILE* kit_fopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    const std::string native = native_separators(path);
    if (mode[0] != 'r' || std::strchr(mode, '+')) return os_open_file(native.c_str(), mode);
    // Data files are read from regular files only. A folder opens for
    // reading here and then reads nothing, and a pipe or device could block
    // for ever: both count as files that cannot be opened.
    return os_open_regular_file(native.c_str(), mode);
}

bool kit_read_file(const char* path, std::vector<uint8_t>& out, uint64_t limit) {
    out.clear();
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    return archive_read_regular_file(native_separators(path).c_str(), out, limit);
}

bool kit_write_file_atomic(const char* path, const void* data, size_t size) {
    if (!path || !*path || (!data && size > 0)) return false;
    return os_write_file_atomic(native_separators(path).c_str(), data, size);
}

bool kit_make_directories(const char* path) {
    if (!path || !*path) return false;
    return os_make_directories(native_separators(path).c_str());
}

int kit_remove_write_leftovers(const char* path) {
    if (!path || !*path) return 0;
    return os_remove_write_leftovers(native_separators(path).c_str());
}

int kit_remove_write_leftovers_in(const char* folder, const char* suffix) {
    if (!folder || !suffix) return 0;
    return os_remove_write_leftovers_in(native_separators(folder).c_str(), suffix);
}

bool kit_rename_without_replacing(const char* from, const char* to) {
    if (!from || !*from || !to || !*to) {
        errno = ENOENT;
        return false;
    }
    return os_rename_without_replacing(native_separators(from).c_str(), native_separators(to).c_str());
}

std::string kit_local_time_stamp() { return os_local_time_stamp(); }

bool kit_set_file_aside(const char* path, std::string& aside) {
    const std::string base = std::string(path) + ".bad-" + kit_local_time_stamp();
    aside = base;
    for (int number = 2; number <= 100; ++number) {
        if (kit_rename_without_replacing(path, aside.c_str())) return true;
        if (errno != EEXIST) return false;
        aside = base + "-" + std::to_string(number);
    }
    return false;
}

std::string kit_native_path(const char* path) { return native_separators(path); }

int kit_lock_folder(const char* folder) {
    if (!folder || !*folder) return -1;
    switch (os_lock_folder(native_separators(folder).c_str())) {
        case OsFolderLock::held: return 1;
        case OsFolderLock::taken: return 0;
        default: return -1;
    }
}

void kit_unlock_folder(const char* folder) {
    if (folder && *folder) os_unlock_folder(native_separators(folder).c_str());
}

bool kit_list_archive(const char* path, std::vector<std::string>& files, std::string& error) {
    files.clear();
    std::vector<ArchiveListEntry> entries;
    if (!archive_list(native_separators(path).c_str(), entries, error)) return false;
    for (const ArchiveListEntry& entry : entries)
        if (!entry.directory) files.push_back(entry.path);
    return true;
}

std::string kit_folder_of(const char* path) {
    const std::string text = path ? path : "";
    const size_t last = text.find_last_of("/\\");
    return last == std::string::npos ? "" : text.substr(0, last + 1);
}

bool kit_get_current_dir(char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    return os_current_dir(buffer, size);
}

bool kit_set_current_dir(const char* path) {
    if (!path) return false;
    return os_set_current_dir(native_separators(path).c_str());
}
