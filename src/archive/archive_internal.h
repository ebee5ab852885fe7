// Internals of the file layer shared by its source files.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_format.h"

// ---- full paths ---------------------------------------------------------
// A normalised absolute path in two spellings of equal length: `own` keeps
// the case of the given path (for opening disk files, whose names are
// case-sensitive), `upper` is upper-cased for matching inside archives.
// Both have the form "\COMP\COMP..." (empty for the root).
struct FullPath {
    std::string own;
    std::string upper;
};
// False when the path is relative and no current directory is known.
bool build_full_path(const char* path, FullPath& out);
// A path of that form (or any prefix of it) as a disk path.
std::string native_path(const std::string& full);
// A path as given, with '\' made '/'.

// ---- files ----------------------------------------------------------------
// Opens a file of the layer for reading: through the opener a test gave
// (archive_set_file_opener), else the OS door's regular-file open.
FILE* open_layer_file(const char* path, uint64_t* size);
// True while a test's opener stands in for the door.
bool layer_files_from_opener();

// ---- archives -----------------------------------------------------------
constexpr int kMaxArchives = 512;

struct Archive {
    bool open = false;
    int use_count = 0;
    std::string path;  // the disk path it was opened by
    FILE* file = nullptr;
    uint64_t file_size = 0;
    uint64_t file_pos = 0;  // where `file` stands
    uint8_t key[kArchiveKeySize] = {};
    ArchiveHeader header;
    std::vector<uint8_t> table;  // the whole table block, descrambled
    size_t entry_size = 44;
    // Extents of the three tables inside `table`.
    uint32_t name_end = 0;
    uint32_t names_terminated_before = 0;  // one past the name table's last zero byte (0: none)
    uint32_t file_begin = 0, file_end = 0;
    uint32_t directory_begin = 0, directory_end = 0;
    uint32_t current_directory = 0;  // directory record offset; the root
};

extern Archive archives[kMaxArchives];

// Opens (or reuses) the archive at `path`; `slot` is tried first when it
// is not -1. Returns the registry slot with its use count increased, or -1.
int open_archive(int slot, const std::string& path);
// Forgets the archives that failed their checks (they are read again).
void forget_failed_archives();
// Opens and checks the archive file without registering it.
bool load_archive(const std::string& path, Archive& archive, std::string* error);
void unload_archive(Archive& archive);

// A file entry found by its inner path (upper-cased, '\' separated).
struct EntryInfo {
    uint32_t size = 0;
    uint32_t compressed_size = kNotCompressed;
    uint64_t data_start = 0;  // absolute file offset
};
bool find_entry(const Archive& archive, const std::string& inner_path, EntryInfo& entry);

// Reads `size` bytes at absolute offset `offset`, descrambled. Returns the
// number of bytes read.
size_t read_archive_bytes(Archive& archive, uint64_t offset, uint8_t* out, size_t size);

// Walks the directory tree from the root, folder by folder, adding every
// entry with its path of written names to `out` (when given). Fails on a
// corrupt table
// (record, entry or name out of its table, a directory reached twice, data
// past the end of the file).
struct EntryVisit {
    std::string path;
    bool directory;
    uint32_t size;
    uint32_t stored_size;
    bool compressed;
};
bool walk_archive_entries(const Archive& archive, std::vector<EntryVisit>* out);
