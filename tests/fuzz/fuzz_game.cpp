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

constexpr int kKeys[] = {KEY_Z, KEY_X, KEY_A, KEY_S, KEY_LEFT, KEY_RIGHT};
constexpr int kSeventhKeys[] = {KEY_SPACE, KEY_RETURN, KEY_UP, KEY_DOWN, KEY_C, KEY_Y};
constexpr int kAllKeys[] = {KEY_Z, KEY_X, KEY_A, KEY_S, KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_RETURN, KEY_UP, KEY_DOWN, KEY_C, KEY_Y};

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
    for (int key : kAllKeys) kit_sim_set_key(key, false);
    for (int bit = 0; bit < 6; ++bit)
        if (byte & (1 << bit)) kit_sim_set_key(kKeys[bit], true);
    if (byte & 0x40) kit_sim_set_key(kSeventhKeys[byte % 6], true);
    if (byte & 0x80) kit_sim_set_mouse(32 + (byte & 0x7F) * 6, 600);
}

void fuzz_run_passes(const uint8_t* data, size_t size, int passes, int draw_every) {
    for (int pass = 0; pass < passes; ++pass) {
        fuzz_set_input(data, size, size_t(pass));
        const bool draw = draw_every > 0 && pass % draw_every == draw_every - 1;
        kit_sim_set_drawing(draw);
        play_drawing = draw;
        if (!shell_pass()) break;
    }
    for (int key : kAllKeys) kit_sim_set_key(key, false);
}
