#include "fuzz_game.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/state_fields.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "play/play_run.h"
#include "replay/replay.h"
#include "shell/main_loop.h"
#include "shell/state_dump.h"
#include "shell/state_tables.h"

namespace fs = std::filesystem;

namespace {

// The six keys of bits 0..5, then the six the seventh bit picks from.
constexpr int kAllKeys[] = {KEY_Z, KEY_X, KEY_A, KEY_S, KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_RETURN, KEY_UP, KEY_DOWN, KEY_C, KEY_Y};
constexpr int kKeyCount = sizeof kAllKeys / sizeof kAllKeys[0];

// The game's state as start-up left it, put back before every run so that
// a run's outcome does not depend on the runs before it: every global that
// a room's field table lists (each screen's globals, the play's tables, the
// record and settings in memory).
StateSnapshot start_state;
int start_brightness[3] = {255, 255, 255};

void keep_start_state() {
    const StateTables tables = room_state_tables();
    start_state.take(tables.tables, tables.count);
    kit_draw_brightness(start_brightness);
}

int mouse_x = -1;  // where fuzz_set_input last put the mouse
constexpr int kSoundsEndedMs = 11 * 60 * 1000;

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
        // The loose files where the build has them: the pack would be
        // unpacked again at every read (a stage's music at each start).
        // The pack's reader has fuzz targets of its own.
        const char* assets = fs::is_directory(game / "image") ? "image" : "image.pack";
        fs::create_symlink(game / assets, fs::path(dir) / assets, ec);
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
    // The pictures and sounds are the build's own, linked in above: no run
    // can change them, so a track's length is measured once per process
    // instead of its file being read again at every start of its music.
    kit_sim_assets_fixed(true);
    // The kit's pictures and sounds are let go before the process ends
    // (else they count as leaks once the kit's tables are destroyed).
    std::atexit(shell_shutdown);
    keep_start_state();
    started = true;
    return dir;
}

void fuzz_stop_if_signalled() {
    if (const int number = kit_stop_signal()) {
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
}

namespace {

// The game's state put back as start-up left it, and what a run holds
// (music, recordings) let go.
void restore_start_state() {
    stop_replay();
    forget_recordings();
    start_state.restore();
    kit_stop_music();
}

}  // namespace

void fuzz_begin_run() {
    fuzz_stop_if_signalled();
    restore_start_state();
    kit_set_draw_brightness(start_brightness[0], start_brightness[1], start_brightness[2]);
    // Sounds started by an earlier run have ended (none is longer than ten
    // minutes), and the mouse starts where every run finds it.
    kit_sleep(kSoundsEndedMs);
    mouse_x = -1;
    kit_sim_set_mouse(0, 0);
    kit_sim_seed(1);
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
    if (byte & 0x80 && mouse_x != 32 + (byte & 0x7F) * 6) {
        mouse_x = 32 + (byte & 0x7F) * 6;
        kit_sim_set_mouse(mouse_x, 600);
    }
}

namespace {

// A drawn and read frame costs as much as the rest of a run under the
// sanitizers: one run in kDrawnRunShare draws, picked by a hash of its
// input (the same input always draws alike). Not by the value of one of
// its bytes: the corpora the fuzzer grows are mostly idle passes (zero
// bytes), and a byte picked that way had two runs in three draw.
constexpr uint32_t kDrawnRunShare = 4;

bool drawn_run(const uint8_t* data, size_t size) {
    uint32_t hash = 2166136261u;  // FNV-1a; its top bits depend on every byte
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return size > 0 && uint64_t(hash) * kDrawnRunShare >> 32 == 0;
}

}  // namespace

void fuzz_run_passes(const uint8_t* data, size_t size, int passes, int draw_every) {
    const bool drawn = drawn_run(data, size);
    for (int pass = 0; pass < passes; ++pass) {
        fuzz_set_input(data, size, size_t(pass));
        const bool draw = drawn && draw_every > 0 && pass % draw_every == draw_every - 1;
        kit_sim_set_drawing(draw);
        play_drawing = draw;
        if (!shell_pass_paced()) break;
        // Headless drawing is only recorded until something reads the
        // frame: reading it carries the pass's drawing out in this run,
        // with this run's pictures.
        if (draw) kit_sim_frame_pixel(0, 0);
    }
    const bool up[kKeyCount] = {};
    kit_sim_set_keys(kAllKeys, up, kKeyCount);
    // For the check that a run's outcome does not depend on the runs before
    // it (check_repeatable.sh): the state after the run.
    static const char* dump = std::getenv("VREXION_FUZZ_DUMP");
    if (dump && !write_state_dump(dump)) std::abort();
    // What the run allocated is let go within it: libFuzzer runs an input
    // a second time under the leak checker whenever a run ends with more
    // allocations than frees (music, recordings and strings held over to
    // the next run made that one run in eight).
    restore_start_state();
}
