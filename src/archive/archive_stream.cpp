// Streams of the file layer: archive lookup along the path's folders, the
// last-archive cache, and open/read/seek/tell/eof/close over archive
// entries and plain disk files.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "archive/packed_block.h"
#include "kit/os/os.h"

namespace {

constexpr int kMaxStreams = 512;
constexpr size_t kMaxExtension = 63;
// The layer's own extension: used before the program sets one and again
// whenever it sets an empty or too long text.
constexpr const char* kDefaultExtension = "pack";
constexpr uint32_t kHandleTag = 0xF0000000u;

enum class StreamKind { free, disk, archive };

struct Stream {
    StreamKind kind = StreamKind::free;
    FILE* disk = nullptr;
    int archive = -1;
    EntryInfo entry;
    uint32_t position = 0;
    bool at_end = false;                 // the last read was attempted at the end
    std::unique_ptr<uint8_t[]> decoded;  // compressed entries, decoded at open
};

Stream streams[kMaxStreams];
std::string extension = kDefaultExtension;
ArchiveLogFn log_sink = nullptr;

// The folder prefix (own case, '\' form) of the last path found inside an
// archive, with the archive it led to.
struct LastArchive {
    bool valid = false;
    std::string prefix;
    std::string archive_path;
    int slot = -1;
} last_archive;

void log_line(const char* line) {
    if (log_sink) log_sink(line);
}

Stream* stream_of(int handle) {
    const uint32_t bits = uint32_t(handle);
    const uint32_t slot = bits & ~kHandleTag;
    if ((bits & kHandleTag) != kHandleTag || slot >= uint32_t(kMaxStreams)) return nullptr;
    Stream& s = streams[slot];
    return s.kind == StreamKind::free ? nullptr : &s;
}

void release_archive(int slot) {
    if (archives[slot].use_count > 0) --archives[slot].use_count;
}

// The archive that stands for a folder of `path`, with `inner_start` set to
// where the path inside it begins; -1 when none does. The shortest folder
// prefix with an archive wins; the cache skips the walk when the path is
// below the folder of the last archive found. The cache is compared in the
// path's own case, as folder names on disk are case-sensitive here.
int lookup_archive(const FullPath& path, size_t& inner_start) {
    if (extension.empty()) return -1;
    const std::string& p = path.own;
    if (last_archive.valid) {
        const size_t n = last_archive.prefix.size();
        if (p.size() > n + 1 && p[n] == '\\' && p.compare(0, n, last_archive.prefix) == 0) {
            inner_start = n + 1;
            return open_archive(last_archive.slot, last_archive.archive_path);
        }
    }
    // Every separator after the first ends a folder component; the last
    // component (the file name) is never tried.
    for (size_t end = p.find('\\', 1); end != std::string::npos; end = p.find('\\', end + 1)) {
        const std::string candidate = native_path(p.substr(0, end)) + "." + extension;
        const int slot = open_archive(-1, candidate);
        if (slot < 0) continue;
        last_archive = {true, p.substr(0, end), candidate, slot};
        inner_start = end + 1;
        return slot;
    }
    return -1;
}

constexpr uint32_t kMaxDecodedEntryBytes = uint32_t(256) << 20;

bool open_archive_entry(Stream& s, int slot, const std::string& inner_path) {
    Archive& a = archives[slot];
    if (!find_entry(a, inner_path, s.entry)) return false;
    if (s.entry.compressed_size != kNotCompressed) {
        // Packed entries are decoded whole at open. A small hostile block may
        // claim gigabytes; nothing the game reads is near this size.
        if (s.entry.size > kMaxDecodedEntryBytes) return false;
        std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[s.entry.compressed_size]);
        std::unique_ptr<uint8_t[]> decoded(new (std::nothrow) uint8_t[s.entry.size ? s.entry.size : 1]);
        if (!packed || !decoded) return false;
        if (read_archive_bytes(a, s.entry.data_start, packed.get(), s.entry.compressed_size) != s.entry.compressed_size)
            return false;
        // The block's decoded size must be the entry's size.
        if (packed_block_decoded_size(packed.get(), s.entry.compressed_size) != s.entry.size) return false;
        if (packed_block_decode(packed.get(), s.entry.compressed_size, decoded.get(), s.entry.size) != s.entry.size)
            return false;
        s.decoded = std::move(decoded);
    }
    s.kind = StreamKind::archive;
    s.archive = slot;
    s.position = 0;
    s.at_end = false;
    return true;
}

bool open_disk(Stream& s, const std::string& path) {
    FILE* file = open_layer_file(path.c_str(), nullptr);
    if (!file) return false;
    s.kind = StreamKind::disk;
    s.disk = file;
    return true;
}

ArchiveFileOpener file_opener = nullptr;

}  // namespace

void archive_set_file_opener(ArchiveFileOpener opener) { file_opener = opener; }

bool layer_files_from_opener() { return file_opener != nullptr; }

FILE* open_layer_file(const char* path, uint64_t* size) {
    if (file_opener) {
        uint64_t ignored = 0;
        return file_opener(path, size ? size : &ignored);
    }
    return os_open_regular_file(path, "rb", size);
}

bool archive_read_regular_file(const char* path, std::vector<uint8_t>& out, uint64_t limit) {
    out.clear();
    uint64_t size = 0;
    FILE* file = open_layer_file(path, &size);
    if (!file) return false;
    int reason = size > limit ? EFBIG : 0;
    if (reason == 0) {
        out.resize(size_t(size));
        const bool whole =
            (size == 0 || std::fread(out.data(), 1, out.size(), file) == out.size()) && std::fgetc(file) == EOF;
        if (!whole) reason = EIO;
    }
    std::fclose(file);
    if (reason == 0) return true;
    out.clear();
    errno = reason;
    return false;
}

void archive_set_extension(const char* text) {
    const size_t length = text ? std::char_traits<char>::length(text) : 0;
    extension = length >= 1 && length <= kMaxExtension ? std::string(text, length) : std::string(kDefaultExtension);
}

void archive_set_log(ArchiveLogFn log) { log_sink = log; }

int archive_open(const char* path) {
    if (!path) return 0;
    int slot = -1;
    for (int i = 0; i < kMaxStreams && slot < 0; ++i)
        if (streams[i].kind == StreamKind::free) slot = i;
    if (slot < 0) {
        log_line("同時に開けるファイルの数が限界を超えました\n");
        return 0;
    }
    Stream& s = streams[slot];
    FullPath full;
    if (!build_full_path(path, full)) {
        // No current directory known: a relative path is only a loose file.
        return open_disk(s, native_separators(path)) ? int(kHandleTag | uint32_t(slot)) : 0;
    }
    size_t inner_start = 0;
    const int archive = lookup_archive(full, inner_start);
    if (archive < 0) return open_disk(s, native_path(full.own)) ? int(kHandleTag | uint32_t(slot)) : 0;
    if (!open_archive_entry(s, archive, full.upper.substr(inner_start))) {
        // Not in the archive (or its data is damaged): the loose file is not
        // tried.
        s = Stream();
        release_archive(archive);
        return 0;
    }
    return int(kHandleTag | uint32_t(slot));
}

size_t archive_read(void* buffer, size_t size, size_t count, int handle) {
    Stream* s = stream_of(handle);
    if (!s || !buffer) return 0;
    const size_t wanted = count != 0 && size > SIZE_MAX / count ? SIZE_MAX : size * count;
    if (s->kind == StreamKind::disk) return std::fread(buffer, 1, wanted, s->disk);

    if (s->at_end) return 0;
    if (s->position == s->entry.size) {
        s->at_end = true;
        return 0;
    }
    const size_t n = std::min<size_t>(wanted, s->entry.size - s->position);
    size_t got = n;
    if (s->decoded)
        std::memcpy(buffer, s->decoded.get() + s->position, n);
    else
        got = read_archive_bytes(archives[s->archive], s->entry.data_start + s->position, static_cast<uint8_t*>(buffer), n);
    s->position += uint32_t(got);
    s->at_end = false;
    return got;
}

int archive_seek(int handle, int64_t offset, int origin) {
    Stream* s = stream_of(handle);
    if (!s) return 0;
    const int64_t size = archive_size(handle);
    if (size < 0) return 0;
    int64_t base = 0;
    if (origin == 1) base = archive_tell(handle);
    if (origin == 2) base = size;
    // Clamp without overflowing on hostile offsets.
    int64_t target;
    if (offset > 0 && base > INT64_MAX - offset)
        target = size;
    else
        target = std::clamp<int64_t>(base + offset, 0, size);
    if (s->kind == StreamKind::disk) {
        os_seek_file(s->disk, uint64_t(target));
    } else {
        s->position = uint32_t(target);
        s->at_end = false;
    }
    return 0;
}

int64_t archive_tell(int handle) {
    Stream* s = stream_of(handle);
    if (!s) return -1;
    return s->kind == StreamKind::disk ? os_tell_file(s->disk) : int64_t(s->position);
}

int archive_eof(int handle) {
    Stream* s = stream_of(handle);
    if (!s) return 0;
    if (s->kind == StreamKind::disk) return std::feof(s->disk) ? -1 : 0;
    return s->at_end ? -1 : 0;
}

int64_t archive_size(int handle) {
    Stream* s = stream_of(handle);
    if (!s) return -1;
    return s->kind == StreamKind::disk ? os_file_size(s->disk) : int64_t(s->entry.size);
}

void archive_close(int handle) {
    Stream* s = stream_of(handle);
    if (!s) return;
    if (s->kind == StreamKind::disk)
        std::fclose(s->disk);
    else
        release_archive(s->archive);
    *s = Stream();
}

void archive_close_all() {
    for (Stream& s : streams) {
        if (s.kind == StreamKind::disk) std::fclose(s.disk);
        s = Stream();
    }
    for (Archive& a : archives) unload_archive(a);
    forget_failed_archives();
    last_archive = LastArchive();
}
