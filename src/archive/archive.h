// The archive-aware file layer. Every picture and sound the kit loads is
// opened here: when a folder of the path stands as an archive file (folder
// name + "." + archive extension, e.g. "image.pack" for "image"), the file
// is read from inside that archive, otherwise from disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A text of 1 to 63 characters becomes the archive extension; an empty or
// longer text clears it, and the layer's own extension "pack" applies
// again (as it does before the first call).
void archive_set_extension(const char* extension);

// Where relative paths start from; asked at every lookup. The kit installs
// its current-directory function here at start-up. Fills `buffer` with an
// absolute path and returns true. Without a provider (or when it fails)
// relative paths are not looked up in archives and open as loose files
// relative to the process's own directory.
using CurrentDirFn = bool (*)(char* buffer, int size);
void archive_set_current_dir_provider(CurrentDirFn provider);

// `path` with every '\\' turned into '/': the game's paths on this system
// (a null path gives an empty one).
std::string native_separators(const char* path);

// Where the layer's files come from. By default the OS door opens regular
// files; a test or fuzzer may give a function that opens the file at a
// native path for reading in binary (a FILE* over memory, say), puts its
// size in `size`, or gives null with errno set. Null puts the door back.
// Files from such a function are not told apart by identity: an archive
// that failed its checks is checked again at the next lookup.
using ArchiveFileOpener = FILE* (*)(const char* path, uint64_t* size);
void archive_set_file_opener(ArchiveFileOpener opener);

// A non-zero stream handle, or 0 on failure.
int archive_open(const char* path);
// Reads up to size * count bytes from the current position; returns the
// number of bytes read.
size_t archive_read(void* buffer, size_t size, size_t count, int handle);
// origin 0 start, 1 current, 2 end; the position is clamped to 0..size.
int archive_seek(int handle, int64_t offset, int origin);
int64_t archive_tell(int handle);
// For an archive stream: -1 once a read was attempted at the end, else 0.
int archive_eof(int handle);
// Size of the stream's file in bytes, or -1.
int64_t archive_size(int handle);
void archive_close(int handle);

// Reads a disk file whole when it is a regular file (a folder, pipe or
// device is refused without waiting). False with errno telling why: the
// open's error (EISDIR for what is no regular file), EFBIG when it holds
// more than `limit` bytes, EIO when it cannot be read or changes size while
// read.
bool archive_read_regular_file(const char* path, std::vector<uint8_t>& out, uint64_t limit);

// Closes every stream and every archive and forgets the last archive used
// and the archives that failed their checks (kit shut-down; tests use it
// to start from a clean state).
void archive_close_all();

// Where the layer's log lines go (none by default).
using ArchiveLogFn = void (*)(const char* line);
void archive_set_log(ArchiveLogFn log);

// One entry of an archive, for listings.
struct ArchiveListEntry {
    std::string path;      // names as written, joined with '\\'
    bool directory = false;
    uint32_t size = 0;     // decoded size
    uint32_t stored_size = 0;  // bytes in the archive file
    bool compressed = false;
};
// Opens the archive file at `archive_path` (a disk path, not looked up),
// checks its tables and lists its entries, folder by folder in table order. False with a
// one-line reason in `error` when the file is missing, not an archive or
// corrupt.
bool archive_list(const char* archive_path, std::vector<ArchiveListEntry>& entries, std::string& error);

// Reads one file of the archive at `archive_path` (a disk path, not looked
// up) whole, decoded: `inner_path` is its path inside, '/' or '\\' between
// names, matched as names inside archives are. False with a one-line
// reason in `error` when the archive is missing, not an archive or corrupt,
// when it holds no such file, or when the file is larger than `limit`
// bytes (refused before anything of it is read).
bool archive_read_entry(const char* archive_path, const char* inner_path, std::vector<uint8_t>& out,
                        uint64_t limit, std::string& error);
