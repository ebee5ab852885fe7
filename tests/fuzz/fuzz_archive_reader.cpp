// libFuzzer target for the file layer. The input is the plain content of an
// archive; it is scrambled (with the built-in key, or the alternate one for
// inputs of odd length) and written as image.pack, then listed, and every
// listed file plus a few fixed paths is opened, read, seeked and read again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_format.h"

namespace {

std::string work_dir;

bool provide_dir(char* buffer, int size) {
    if (work_dir.size() + 1 > size_t(size)) return false;
    std::memcpy(buffer, work_dir.c_str(), work_dir.size() + 1);
    return true;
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
    char pattern[] = "/tmp/vrexion-fuzz-reader-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return 1;
    work_dir = made;
    archive_set_current_dir_provider(provide_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t key[kArchiveKeySize];
    if (size % 2)
        archive_alternate_key(key);
    else
        archive_default_key(key);
    archive_scramble(bytes.data(), bytes.size(), 0, key);
    const std::string archive = work_dir + "/image.pack";
    FILE* file = std::fopen(archive.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    archive_close_all();
    archive_set_extension("pack");
    std::vector<ArchiveListEntry> entries;
    std::string error;
    if (archive_list(archive.c_str(), entries, error)) {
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
