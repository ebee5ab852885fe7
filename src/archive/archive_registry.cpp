// The archive registry: opening and checking archive files, finding entries
// by their inner path, reading scrambled bytes.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "archive/packed_block.h"
#include "kit/os/os.h"

Archive archives[kMaxArchives];

namespace {

void set_error(std::string* error, const char* text) {
    if (error) *error = text;
}

bool read_header(Archive& a, const uint8_t key[kArchiveKeySize]) {
    uint8_t bytes[kArchiveHeaderSize];
    std::copy(key, key + kArchiveKeySize, a.key);
    if (read_archive_bytes(a, 0, bytes, sizeof bytes) != sizeof bytes) return false;
    a.header = archive_parse_header(bytes);
    return a.header.signature == kArchiveSignature;
}

// Longest joined path a listing accepts; longer ones only come from a
// damaged table.
constexpr size_t kMaxListedPath = 65536;

// The name record at `offset` of the name table: its unit count, check
// value and search name must lie inside the name table, followed by the
// written name, zero-terminated inside the name table. A zero follows
// the written name's start exactly when it starts before the table's last
// zero byte, so the check costs the same for names of any length.
bool name_record_ok(const Archive& a, uint32_t offset) {
    const uint64_t head = uint64_t(offset) + 4;
    if (head > a.name_end) return false;
    const uint64_t units = load_u16(a.table.data() + offset);
    const uint64_t written = head + units * 4;
    return units != 0 && written < a.names_terminated_before;
}

// At most kMaxListedPath + 1 bytes: a longer name fails the listing anyway.
std::string written_name(const Archive& a, uint32_t offset) {
    const size_t start = offset + 4 + size_t(load_u16(a.table.data() + offset)) * 4;
    const char* text = reinterpret_cast<const char*>(a.table.data() + start);
    return std::string(text, strnlen(text, kMaxListedPath + 1));  // terminated inside the name table (checked)
}

bool name_matches(const Archive& a, uint32_t offset, const std::string& key, uint16_t check) {
    if (uint64_t(offset) + 4 > a.name_end) return false;
    const uint8_t* record = a.table.data() + offset;
    const size_t units = load_u16(record);
    if (units * 4 != key.size() || load_u16(record + 2) != check) return false;
    if (offset + 4 + key.size() > a.name_end) return false;
    return std::memcmp(key.data(), record + 4, key.size()) == 0;
}

struct DirectoryRecord {
    uint32_t count = 0;
    uint32_t first = 0;  // relative to the file table
};

bool directory_record(const Archive& a, uint32_t offset, DirectoryRecord& record) {
    const uint64_t at = uint64_t(a.directory_begin) + offset;
    if (at + kDirectoryRecordSize > a.directory_end) return false;
    const uint8_t* d = a.table.data() + at;
    record.count = load_u32(d + kDirectoryCount);
    record.first = load_u32(d + kDirectoryFirst);
    const uint64_t start = uint64_t(a.file_begin) + record.first;
    return start + uint64_t(record.count) * a.entry_size <= a.file_end;
}

const uint8_t* entry_at(const Archive& a, const DirectoryRecord& dir, uint32_t index) {
    return a.table.data() + a.file_begin + dir.first + size_t(index) * a.entry_size;
}

bool is_compressed(const Archive& a, const uint8_t* e) {
    return a.header.version >= 2 && load_u32(e + kEntryCompressedSize) != kNotCompressed;
}

EntryInfo entry_info(const Archive& a, const uint8_t* e) {
    EntryInfo info;
    info.size = load_u32(e + kEntrySize);
    info.compressed_size = is_compressed(a, e) ? load_u32(e + kEntryCompressedSize) : kNotCompressed;
    info.data_start = uint64_t(a.header.data_offset) + load_u32(e + kEntryDataOffset);
    return info;
}

// The bytes an entry's data takes must lie inside the file, and a packed
// block must be able to hold its decoded size (a token of 4 bytes gives at
// most 8195 bytes), so a hostile size is refused before any allocation.
bool entry_data_ok(const Archive& a, const EntryInfo& info) {
    if (info.compressed_size == kNotCompressed) return info.data_start + info.size <= a.file_size;
    if (info.compressed_size < kPackedHeaderSize) return false;
    if (info.data_start + info.compressed_size > a.file_size) return false;
    const uint64_t most = (uint64_t(info.compressed_size) - kPackedHeaderSize) * (kPackedMaxMatch / 4 + 1);
    return info.size <= most;
}

// Archives that failed their checks, by path and file identity, so a
// damaged archive is read once and not again at every lookup through it;
// a file replaced or changed since is tried afresh.
struct FailedArchive {
    std::string path;
    OsFileIdentity identity;
};
constexpr size_t kMaxFailedArchives = 64;
std::vector<FailedArchive> failed_archives;
size_t next_failed_slot = 0;

bool identify(const std::string& path, FailedArchive& out) {
    // Only regular files are read; a missing file, a folder or a pipe
    // costs nothing to try again.
    if (layer_files_from_opener() || !os_file_identity(path.c_str(), out.identity)) return false;
    out.path = path;
    return true;
}

bool known_to_fail(const std::string& path) {
    FailedArchive now;
    for (const FailedArchive& f : failed_archives)
        if (f.path == path)
            return identify(path, now) && now.identity == f.identity;
    return false;
}

void remember_failure(const std::string& path) {
    FailedArchive entry;
    if (!identify(path, entry)) return;  // gone (or never there): nothing to remember
    for (FailedArchive& f : failed_archives)
        if (f.path == path) {
            f = entry;
            return;
        }
    if (failed_archives.size() < kMaxFailedArchives) {
        failed_archives.push_back(entry);
    } else {
        failed_archives[next_failed_slot] = entry;
        next_failed_slot = (next_failed_slot + 1) % kMaxFailedArchives;
    }
}

}  // namespace

size_t read_archive_bytes(Archive& a, uint64_t offset, uint8_t* out, size_t size) {
    if (a.file_pos != offset) {
        if (!os_seek_file(a.file, offset)) {
            a.file_pos = UINT64_MAX;
            return 0;
        }
        a.file_pos = offset;
    }
    const size_t got = std::fread(out, 1, size, a.file);
    a.file_pos += got;
    if (got < size) a.file_pos = UINT64_MAX;  // position unknown after a short read
    archive_scramble(out, got, offset, a.key);
    return got;
}

bool walk_archive_entries(const Archive& a, std::vector<EntryVisit>* out) {
    struct Pending {
        uint32_t record;
        std::string path;
    };
    std::vector<Pending> stack{{0, std::string()}};
    std::unordered_set<uint32_t> seen{0};
    // In a sound archive every entry belongs to one directory, so no walk
    // can visit more entries than the file table holds.
    const uint64_t entry_limit = (a.file_end - a.file_begin) / a.entry_size;
    uint64_t visited = 0;
    while (!stack.empty()) {
        Pending dir_at = std::move(stack.back());
        stack.pop_back();
        DirectoryRecord dir;
        if (!directory_record(a, dir_at.record, dir)) return false;
        visited += dir.count;
        if (visited > entry_limit) return false;
        std::vector<Pending> children;
        for (uint32_t i = 0; i < dir.count; ++i) {
            const uint8_t* e = entry_at(a, dir, i);
            const uint32_t name = load_u32(e + kEntryNameOffset);
            if (!name_record_ok(a, name)) return false;
            const bool directory = load_u32(e + kEntryAttributes) & kAttributeDirectory;
            std::string path;
            if (out) {
                path = dir_at.path.empty() ? written_name(a, name) : dir_at.path + '\\' + written_name(a, name);
                if (path.size() > kMaxListedPath) return false;
            }
            if (directory) {
                const uint32_t record = load_u32(e + kEntryDataOffset);
                if (!seen.insert(record).second) return false;  // a loop or a shared directory
                if (out) out->push_back({path, true, 0, 0, false});
                children.push_back({record, path});
                continue;
            }
            const EntryInfo info = entry_info(a, e);
            if (!entry_data_ok(a, info)) return false;
            if (out) {
                const bool packed = info.compressed_size != kNotCompressed;
                out->push_back({path, false, info.size, packed ? info.compressed_size : info.size, packed});
            }
        }
        // Children go on the stack in reverse so they come off in table order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
    }
    return true;
}

bool load_archive(const std::string& path, Archive& a, std::string* error) {
    a = Archive();
    // A pipe named like an archive is passed over without waiting.
    a.file = open_layer_file(path.c_str(), &a.file_size);
    if (!a.file) {
        set_error(error, errno == EISDIR ? "not a regular file" : "cannot open the file");
        return false;
    }

    uint8_t key[kArchiveKeySize];
    archive_default_key(key);
    if (!read_header(a, key)) {
        archive_alternate_key(key);
        if (!read_header(a, key)) {
            set_error(error, "not an archive");
            unload_archive(a);
            return false;
        }
    }
    const ArchiveHeader& h = a.header;
    if (h.version > kArchiveMaxVersion) {
        set_error(error, "not an archive (unknown version)");
        unload_archive(a);
        return false;
    }
    a.entry_size = archive_entry_size(h.version);

    // The table block must lie inside the file (checked before allocating
    // it) and hold the tables it names: names first, then the file and
    // directory tables in either order.
    const bool table_fits = uint64_t(h.table_offset) + h.table_size <= a.file_size && h.data_offset <= a.file_size &&
                            h.file_table <= h.table_size && h.directory_table <= h.table_size;
    if (!table_fits) {
        set_error(error, "corrupt archive (table block outside the file)");
        unload_archive(a);
        return false;
    }
    if (h.table_size > kArchiveMaxTableSize) {
        set_error(error, "corrupt archive (table block too large)");
        unload_archive(a);
        return false;
    }
    a.table.resize(h.table_size);
    if (read_archive_bytes(a, h.table_offset, a.table.data(), h.table_size) != h.table_size) {
        set_error(error, "corrupt archive (table block cannot be read)");
        unload_archive(a);
        return false;
    }
    a.name_end = std::min(h.file_table, h.directory_table);
    a.names_terminated_before = 0;
    for (uint32_t i = a.name_end; i > 0 && a.names_terminated_before == 0; --i)
        if (a.table[i - 1] == 0) a.names_terminated_before = i;
    a.file_begin = h.file_table;
    a.file_end = h.directory_table > h.file_table ? h.directory_table : h.table_size;
    a.directory_begin = h.directory_table;
    a.directory_end = h.file_table > h.directory_table ? h.file_table : h.table_size;
    a.current_directory = 0;
    if (!walk_archive_entries(a, nullptr)) {
        set_error(error, "corrupt archive (bad directory or file table)");
        unload_archive(a);
        return false;
    }
    a.path = path;
    return true;
}

void unload_archive(Archive& a) {
    if (a.file) std::fclose(a.file);
    a = Archive();
}

void forget_failed_archives() {
    failed_archives.clear();
    next_failed_slot = 0;
}

int open_archive(int slot, const std::string& path) {
    if (slot >= 0 && slot < kMaxArchives && archives[slot].open && archives[slot].path == path) {
        ++archives[slot].use_count;
        return slot;
    }
    for (int i = 0; i < kMaxArchives; ++i) {
        if (archives[i].open && archives[i].path == path) {
            ++archives[i].use_count;
            return i;
        }
    }
    int free_slot = -1;
    for (int i = 0; i < kMaxArchives && free_slot < 0; ++i)
        if (!archives[i].open) free_slot = i;
    if (free_slot < 0) {
        // Full: archives not in use are closed only now.
        for (int i = 0; i < kMaxArchives; ++i) {
            if (archives[i].use_count <= 0) {
                unload_archive(archives[i]);
                if (free_slot < 0) free_slot = i;
            }
        }
        if (free_slot < 0) return -1;
    }
    if (known_to_fail(path)) return -1;
    Archive& a = archives[free_slot];
    if (!load_archive(path, a, nullptr)) {
        remember_failure(path);
        return -1;
    }
    a.open = true;
    a.use_count = 1;
    return free_slot;
}

bool find_entry(const Archive& a, const std::string& inner_path, EntryInfo& entry) {
    uint32_t directory = a.current_directory;  // a's own current directory is left as it is
    size_t start = 0;
    while (true) {
        const size_t end = inner_path.find('\\', start);
        const bool last = end == std::string::npos;
        const std::string part = inner_path.substr(start, last ? std::string::npos : end - start);
        const std::string key = archive_search_name(part);
        const uint16_t check = archive_check_value(key);
        DirectoryRecord dir;
        if (!directory_record(a, directory, dir)) return false;
        const uint8_t* found = nullptr;
        for (uint32_t i = 0; i < dir.count && !found; ++i) {
            const uint8_t* e = entry_at(a, dir, i);
            const bool is_directory = load_u32(e + kEntryAttributes) & kAttributeDirectory;
            if (is_directory == !last && name_matches(a, load_u32(e + kEntryNameOffset), key, check)) found = e;
        }
        if (!found) return false;
        if (last) {
            entry = entry_info(a, found);
            return entry_data_ok(a, entry);
        }
        directory = load_u32(found + kEntryDataOffset);
        start = end + 1;
    }
}

bool archive_list(const char* archive_path, std::vector<ArchiveListEntry>& entries, std::string& error) {
    Archive a;
    if (!load_archive(archive_path, a, &error)) return false;
    std::vector<EntryVisit> visits;
    walk_archive_entries(a, &visits);  // already checked by the load
    unload_archive(a);
    entries.clear();
    for (const EntryVisit& v : visits) entries.push_back({v.path, v.directory, v.size, v.stored_size, v.compressed});
    return true;
}

bool archive_read_entry(const char* archive_path, const char* inner_path, std::vector<uint8_t>& out,
                        uint64_t limit, std::string& error) {
    out.clear();
    std::string inner = archive_upper(native_separators(inner_path));
    for (char& c : inner)
        if (c == '/') c = '\\';
    Archive a;
    if (!load_archive(archive_path, a, &error)) return false;
    EntryInfo entry;
    bool ok = false;
    if (inner.empty() || !find_entry(a, inner, entry)) {
        error = std::string("no file ") + inner_path + " in the archive";
    } else if (entry.size > limit) {
        error = std::string(inner_path) + " is too large (" + std::to_string(entry.size) + " bytes, at most " +
                std::to_string(limit) + ")";
    } else if (entry.compressed_size == kNotCompressed) {
        out.resize(entry.size);
        ok = read_archive_bytes(a, entry.data_start, out.data(), out.size()) == out.size();
        if (!ok) error = std::string("cannot read ") + inner_path + " from the archive";
    } else {
        std::vector<uint8_t> packed(entry.compressed_size);
        out.resize(entry.size);
        ok = read_archive_bytes(a, entry.data_start, packed.data(), packed.size()) == packed.size() &&
             packed_block_decoded_size(packed.data(), packed.size()) == entry.size &&
             packed_block_decode(packed.data(), packed.size(), out.data(), out.size()) == int64_t(entry.size);
        if (!ok) error = std::string(inner_path) + " is damaged in the archive";
    }
    unload_archive(a);
    if (!ok) out.clear();
    return ok;
}
