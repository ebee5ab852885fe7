#include "fuzz_game.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "play/play_run.h"
#include "shell/main_loop.h"

namespace fs = std::filesystem;

namespace {

// The six keys of bits 0..5, then the six the seventh bit picks from.
constexpr int kAllKeys[] = {KEY_Z, KEY_X, KEY_A, KEY_S, KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_RETURN, KEY_UP, KEY_DOWN, KEY_C, KEY_Y};
constexpr int kKeyCount = sizeof kAllKeys / sizeof kAllKeys[0];

}  // namespace

const std::string& fuzz_game_dir(bool with_assets) {
    static std::string dir;
    if (!dir.empty()) return dir;
    // In memory where the system has it: the game's saves sync their file.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "vrexion-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    const fs::path game(VREXION_GAME_DIR);
    fs::create_directory(fs::path(dir) / "System");
    std::error_code ec;
    if (with_assets) {
        for (const char* asset : {"image", "image.pack"})
            if (fs::exists(game / asset)) fs::create_symlink(game / asset, fs::path(dir) / asset, ec);
        for (const auto& entry : fs::directory_iterator(game / "System", ec))
            if (entry.path().extension() == ".vrex") fs::copy_file(entry.path(), fs::path(dir) / "System" / entry.path().filename(), ec);
    }
    fs::current_path(dir);
    // The temporary folder goes when the fuzzer ends normally.
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    });
    return dir;
}

const std::string& fuzz_start_game(bool with_assets) {
    static bool started = false;
    const std::string& dir = fuzz_game_dir(with_assets);
    if (started) return dir;
    kit_sim_enable();
    kit_sim_seed(1);
    if (!shell_startup()) std::abort();
    // The kit's pictures and sounds are let go before the process ends
    // (else they count as leaks once the kit's tables are destroyed).
    std::atexit(shell_shutdown);
    started = true;
    return dir;
}

void fuzz_write_file(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

void fuzz_set_input(const uint8_t* data, size_t size, size_t pass) {
    const uint8_t byte = pass < size ? data[pass] : 0;
    // All keys set in one call, taken by the pass's own reading of the
    // input (not read again for each key).
    bool down[kKeyCount] = {};
    for (int bit = 0; bit < 6; ++bit) down[bit] = byte & (1 << bit);
    if (byte & 0x40) down[6 + byte % 6] = true;
    kit_sim_set_keys(kAllKeys, down, kKeyCount);
    static int mouse_x = -1;
    if (byte & 0x80 && mouse_x != 32 + (byte & 0x7F) * 6) {
        mouse_x = 32 + (byte & 0x7F) * 6;
        kit_sim_set_mouse(mouse_x, 600);
    }
}

void fuzz_run_passes(const uint8_t* data, size_t size, int passes, int draw_every) {
    for (int pass = 0; pass < passes; ++pass) {
        fuzz_set_input(data, size, size_t(pass));
        const bool draw = draw_every > 0 && pass % draw_every == draw_every - 1;
        kit_sim_set_drawing(draw);
        play_drawing = draw;
        if (!shell_pass()) break;
    }
    const bool up[kKeyCount] = {};
    kit_sim_set_keys(kAllKeys, up, kKeyCount);
}
