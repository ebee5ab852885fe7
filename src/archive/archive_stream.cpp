// Plain-disk streams: the file layer before archives are read.
#include "archive/archive.h"

#include <cstdio>
#include <string>

namespace {
constexpr int kMaxStreams = 512;
FILE* streams[kMaxStreams];
CurrentDirFn current_dir_provider = nullptr;

std::string native_path(const char* path) {
    std::string result(path);
    for (char& ch : result)
        if (ch == '\\') ch = '/';
    return result;
}

FILE* stream_file(int handle) {
    int slot = handle & 0x0FFFFFFF;
    if ((static_cast<unsigned>(handle) & 0xF0000000u) != 0xF0000000u || slot >= kMaxStreams) return nullptr;
    return streams[slot];
}
}  // namespace

void archive_set_extension(const char*) {}
void archive_set_current_dir_provider(CurrentDirFn provider) { current_dir_provider = provider; }

int archive_open(const char* path) {
    for (int slot = 0; slot < kMaxStreams; ++slot) {
        if (streams[slot]) continue;
        FILE* file = std::fopen(native_path(path).c_str(), "rb");
        if (!file) return 0;
        streams[slot] = file;
        return static_cast<int>(0xF0000000u | static_cast<unsigned>(slot));
    }
    return 0;
}

size_t archive_read(void* buffer, size_t size, size_t count, int handle) {
    FILE* file = stream_file(handle);
    if (!file || size == 0) return 0;
    return std::fread(buffer, 1, size * count, file);
}

int archive_seek(int handle, int64_t offset, int origin) {
    FILE* file = stream_file(handle);
    if (file) std::fseek(file, static_cast<long>(offset), origin);
    return 0;
}

int64_t archive_tell(int handle) {
    FILE* file = stream_file(handle);
    return file ? std::ftell(file) : -1;
}

int archive_eof(int handle) {
    FILE* file = stream_file(handle);
    return file && std::feof(file) ? -1 : 0;
}

int64_t archive_size(int handle) {
    FILE* file = stream_file(handle);
    if (!file) return -1;
    long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size;
}

void archive_close(int handle) {
    FILE* file = stream_file(handle);
    if (!file) return;
    std::fclose(file);
    streams[handle & 0x0FFFFFFF] = nullptr;
}
