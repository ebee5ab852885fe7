// Time from start-up to the first presented frame, headless, in a game
// directory: `startup_bench DIR` prints the wall-clock and the CPU
// milliseconds (the CPU figure stays meaningful on a busy machine). One
// start-up per process, since start-up happens once per run of the game.
//
// `startup_bench --hostile-pack FILE` writes an archive whose scrambled
// header claims a table of 0x3FFFFF00 bytes, padded (sparse) to 1 GiB so
// that the table lies inside the file.
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>

#include "archive/archive_format.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "shell/main_loop.h"

namespace {

int write_hostile_pack(const char* path) {
    ArchiveHeader header;
    header.signature = kArchiveSignature;
    header.version = 3;
    header.table_size = 0x3FFFFF00;
    header.data_offset = uint32_t(kArchiveHeaderSize);
    header.table_offset = uint32_t(kArchiveHeaderSize);
    header.file_table = 0;
    header.directory_table = 0;
    uint8_t bytes[kArchiveHeaderSize];
    archive_store_header(header, bytes);
    uint8_t key[kArchiveKeySize];
    archive_default_key(key);
    archive_scramble(bytes, sizeof bytes, 0, key);
    FILE* file = std::fopen(path, "wb");
    if (!file || std::fwrite(bytes, 1, sizeof bytes, file) != sizeof bytes || std::fclose(file) != 0) return 1;
    return ::truncate(path, off_t(1) << 30) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--hostile-pack") == 0) return write_hostile_pack(argv[2]);
    if (argc != 2 || !kit_set_current_dir(argv[1])) {
        std::fprintf(stderr, "usage: startup_bench GAME_DIR\n");
        return 2;
    }
    kit_sim_enable();
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpu_start = std::clock();
    if (!shell_startup()) return 1;
    shell_pass();  // the first presented frame
    // Headless drawing waits until the frame is read: read it, so that the
    // figure includes drawing it.
    volatile uint32_t corner = kit_sim_frame_pixel(0, 0);
    (void)corner;
    auto end = std::chrono::steady_clock::now();
    double cpu_ms = 1000.0 * double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    std::printf("%.1f %.1f\n", std::chrono::duration<double, std::milli>(end - start).count(), cpu_ms);
    shell_shutdown();
    return 0;
}
