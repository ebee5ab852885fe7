#include "fuzz_game.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/failure_notice.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "editor/editor_state.h"
#include "frontend/frontend_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "modes/modes_state.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/grid_tables.h"
#include "play/hit_test.h"
#include "play/missile.h"
#include "play/play_run.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "shell/main_loop.h"
#include "shell/state_dump.h"
#include "stage/stage_record.h"

namespace fs = std::filesystem;

namespace {

// The six keys of bits 0..5, then the six the seventh bit picks from.
constexpr int kAllKeys[] = {KEY_Z, KEY_X, KEY_A, KEY_S, KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_RETURN, KEY_UP, KEY_DOWN, KEY_C, KEY_Y};
constexpr int kKeyCount = sizeof kAllKeys / sizeof kAllKeys[0];

// The game's state as start-up left it, put back before every run so that
// a run's outcome does not depend on the runs before it (each screen's
// globals, the play's tables, the record and settings in memory).
std::vector<std::function<void()>> restore_steps;

template <typename T>
void keep(T& variable) {
    if constexpr (std::is_trivially_copyable_v<T>) {
        auto copy = std::make_shared<std::vector<unsigned char>>(sizeof(T));
        std::memcpy(copy->data(), &variable, sizeof(T));
        restore_steps.push_back([&variable, copy] { std::memcpy(&variable, copy->data(), sizeof(T)); });
    } else {
        auto copy = std::make_shared<T>(variable);
        restore_steps.push_back([&variable, copy] { variable = *copy; });
    }
}

template <typename... T>
void keep_all(T&... variables) {
    (keep(variables), ...);
}

int start_brightness[3] = {255, 255, 255};

void keep_start_state() {
    keep_all(game_mode, save_record, game_settings, stage_record, stage_file_error, failure_notice_text,
             failure_notice_passes_left, error_screen_text, replay_recording, replay_message,
             replay_message_timer, hit_column, hit_row, hit_ball, current_ball, stage_index, stage_step,
             saved_stock, ending_state, power_mode, power_timer, barrier_flash_level, mirror_flag,
             curtain_flag, curtain_scroll, key_hold, fade_level, menu_fade_level, menu_state, options_cursor,
             file_dialog_settings);
    keep_all(cell_timer, generator_cooldown, flash_level, explosion_frame, blast_trigger, piece_offset_x,
             piece_offset_y, ball_table, ball_speed, bar_centre, bar_half_width, target_half_width, bar_y,
             control_mode, last_mouse_x, ball_pass_hit_test, stage_source, test_play_result, play_phase,
             stage_score, shots_fired, balls_in_play, screen_shake, tick_request, play_drawing);
    keep_all(select_state, select_choice, highlight_level, highlight_falling, target_state, target_level,
             hits_left, target_balls_launched, scroll_offset, roll_start_time);
    keep_all(missile_state, missile_target_column, missile_target_row, missile_x, missile_y,
             missile_bob_offset, missile_scale1, missile_scale2, missile_spin, missile_pulse_angle,
             missile_bob_angle, missile_heading, missile_hold, missile_flash_level);
    keep_all(logo_step, logo_reveal_edge, logo_wipe_edge, title_step, title_alpha, title_choice,
             title_pulse_direction, title_idle_passes, drum_position, drum_slots, menu_choice,
             drum_turn_direction, stage_select_step, strip_position, strip_motion, band_offset);
    keep_all(editor_sub_state, palette_page, selected_block, editor_tool, current_colour, click_latch,
             colour_picker_state, cool_down_counter, editor_mouse_x, editor_mouse_y, mirror_pen,
             editor_question, test_play_banner_timer, editor_button_sounds, slider_values, slider_drag,
             selected_custom_row, selected_custom_column, reset_state);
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
    for (const auto& restore : restore_steps) restore();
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
