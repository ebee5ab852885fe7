// libFuzzer target for the file layer. The input is the plain content of an
// archive; it is scrambled (with the built-in key, or the alternate one for
// inputs of odd length) and stands as image.pack, then listed, and every
// listed file plus a few fixed paths is opened, read, seeked and read again.
// The archive stays in memory: the layer opens its files through this
// target's opener, which gives a stream over the scrambled bytes for the
// one archive path and nothing for any other (no file is written, and no
// folder is left behind).
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_format.h"

namespace {

constexpr const char* kWorkDir = "/vrexion-fuzz-memory";
const std::string archive_path = std::string(kWorkDir) + "/image.pack";
std::vector<uint8_t> archive_bytes;

bool provide_dir(char* buffer, int size) {
    const size_t length = std::strlen(kWorkDir);
    if (length + 1 > size_t(size)) return false;
    std::memcpy(buffer, kWorkDir, length + 1);
    return true;
}

FILE* open_in_memory(const char* path, uint64_t* size) {
    if (archive_path != path) {
        errno = ENOENT;
        return nullptr;
    }
    *size = archive_bytes.size();
    static uint8_t empty = 0;  // a stream over no bytes still needs a buffer
    return fmemopen(archive_bytes.empty() ? &empty : archive_bytes.data(), archive_bytes.size(), "rb");
}

void read_whole(const std::string& path) {
    const int h = archive_open(path.c_str());
    if (!h) return;
    const int64_t size = archive_size(h);
    std::vector<uint8_t> buffer(4096);
    int64_t total = 0;
    size_t got;
    while ((got = archive_read(buffer.data(), 1, buffer.size(), h)) > 0) total += int64_t(got);
    if (total != size || archive_eof(h) != -1) __builtin_trap();
    archive_seek(h, size / 2, 0);
    archive_read(buffer.data(), 1, buffer.size(), h);
    archive_seek(h, -3, 2);
    archive_read(buffer.data(), 3, 7, h);
    archive_close(h);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    archive_set_current_dir_provider(provide_dir);
    archive_set_file_opener(open_in_memory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archive_bytes.assign(data, data + size);
    uint8_t key[kArchiveKeySize];
    if (size % 2)
        archive_alternate_key(key);
    else
        archive_default_key(key);
    archive_scramble(archive_bytes.data(), archive_bytes.size(), 0, key);

    archive_close_all();
    archive_set_extension("pack");
    std::vector<ArchiveListEntry> entries;
    std::string error;
    if (archive_list(archive_path.c_str(), entries, error)) {
        size_t opened = 0;
        for (const ArchiveListEntry& e : entries) {
            if (e.directory || ++opened > 64) continue;
            read_whole("image\\" + e.path);
        }
    }
    for (const char* path : {"image\\image\\BACK01.jpg", "image/a", "image\\A\\B\\C", "image\\.\\..\\image\\x"})
        read_whole(path);
    return 0;
}
