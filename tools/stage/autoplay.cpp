#include "autoplay.h"

#ifndef _WIN32
#include <unistd.h>
#else
#include <random>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ctime>
#include <cstring>
#include <filesystem>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "play/autoplayer.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/play_run.h"
#include "play/play_state.h"
#include "replay/replay.h"
#include "shell/main_loop.h"
#include "frontend/stage_card.h"
#include "stage/stage_record.h"
#include "stage/stage_texts.h"

namespace fs = std::filesystem;

namespace {

// The game names its files with backslashes; here they are folders.
fs::path stage_path(int index) {
    std::string path = builtin_stage_path(index);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The built-in stage a file name stands for: "Data_NN.vrex" is stage NN
// (index NN - 1), so that it shows its own number, backdrop and music;
// any other name plays as the first stage.
int stage_index_of(const std::string& stage_file) {
    std::string name = fs::path(stage_file).filename().string();
    int number = 0;
    char tail = 0;
    if (std::sscanf(name.c_str(), "Data_%3d.vre%c", &number, &tail) == 2 && tail == 'x' && number >= 1 && number <= 100 &&
        name == stage_path(number - 1).filename().string())
        return number - 1;
    return 0;
}

// A private game directory with the stage as that built-in stage, and the
// game's pictures and sounds linked in when the frames are drawn. Play
// itself reads no picture, so a run that draws nothing starts without them
// (loading them costs more than playing most stages) and plays the same.
#ifdef _WIN32
// mkdtemp's work: a new folder under a name nobody has taken.
char* mkdtemp(char* pattern) {
    const size_t length = std::strlen(pattern);
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = length - 6; i < length; ++i) pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[entropy() % 36];
        std::error_code ec;
        if (fs::create_directory(pattern, ec)) return pattern;
        if (ec) return nullptr;
    }
    return nullptr;
}
#endif

std::string make_play_dir(const std::string& stage_file, int index, bool with_assets, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "vrexion-autoplay-XXXXXX").string();
    std::string dir = mkdtemp(pattern.data()) ? pattern : "";
    if (dir.empty()) {
        error = "cannot make a temporary folder";
        return dir;
    }
    std::error_code ec;
    fs::create_directory(fs::path(dir) / "System", ec);
    for (const char* asset : {"image", "image.pack"})
        if (with_assets && fs::exists(asset)) fs::create_symlink(fs::absolute(asset), fs::path(dir) / asset, ec);
    fs::copy_file(stage_file, fs::path(dir) / stage_path(index), ec);
    if (ec) error = "cannot copy " + stage_file;
    return dir;
}

// One stage started headless in a private game directory, as the stage
// select (or, for an editor stage, the stage-file dialog) would start it.
class StageSession {
public:
    StageSession(const std::string& stage_file, bool draw) {
        // The game's own open: a pipe or device is refused, not waited on.
        std::vector<uint8_t> bytes;
        if (!kit_read_file(stage_file.c_str(), bytes, uint64_t(1) << 20)) {
            error = "cannot read " + stage_file;
            return;
        }
        StageRecord probe{};
        if (bytes.size() != sizeof probe) {
            error = stage_file + " is not a stage file (a stage file is " + std::to_string(sizeof probe) + " bytes)";
            return;
        }
        std::memcpy(&probe, bytes.data(), sizeof probe);
        int index = stage_index_of(stage_file);
        dir_ = make_play_dir(fs::absolute(stage_file).string(), index, draw, error);
        if (!error.empty()) return;
        previous_dir_ = fs::current_path();
        fs::current_path(dir_);
        kit_sim_enable();
        kit_sim_seed(1);
        if (!shell_startup()) {
            error = "the game did not start";
            return;
        }
        started_ = true;
        play_drawing = draw;
        // Nothing reads the frames of a run that does not draw: the kit
        // skips clearing and presenting them too.
        kit_sim_set_drawing(draw);
        save_record.ball_stock = 11;
        saved_stock = 11;
        if (probe.stage_kind == kBuiltinStageKind) {
            stage_index = index;
            stage_step = 0;
        } else {
            kit_sim_queue_dialog((fs::path(dir_) / stage_path(index)).string());
            stage_step = -1;
        }
        // The mouse rests mid-field, where a person's bar starts.
        kit_sim_set_mouse(416, 600);
        game_mode = MODE_PLAY;
    }
    ~StageSession() {
        if (started_) shell_shutdown();
        std::error_code ec;
        if (!previous_dir_.empty()) fs::current_path(previous_dir_, ec);
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    // Runs one pass; false when the stage could not be loaded or the
    // program ended.
    bool pass() {
        if (game_mode != MODE_PLAY) {
            error = "the stage could not be loaded (not a playable stage file)";
            return false;
        }
        return shell_pass_paced();
    }

    std::string error;

private:
    std::string dir_;
    fs::path previous_dir_;
    bool started_ = false;
};

}  // namespace

AutoplayResult autoplay_stage(const std::string& stage_file, const AutoplayOptions& options) {
    AutoplayResult result;
    StageSession session(stage_file, options.draw);
    if (!session.error.empty()) {
        result.error = session.error;
        return result;
    }
    kit_sim_seed(options.seed);
    // A run before this one in the same process may have ended with keys
    // held: each run starts with the player's hands off the keys.
    for (int key : {KEY_A, KEY_S, KEY_Z, KEY_X}) kit_sim_set_key(key, false);
    Player player({options.seed, options.balls, options.mouse_step, options.reaction_passes, options.aim_error});
    int live_passes = 0;
    bool was_active[kBallSlots] = {};
    while (live_passes < options.max_passes) {
        if (stage_step >= 1) {
            player.decide(live_passes++);
            const KitInput& hands = player.input();
            for (int key : {KEY_A, KEY_S, KEY_Z, KEY_X}) kit_sim_set_key(key, hands.keys[key] != 0);
            kit_sim_set_mouse(hands.mouse_x, hands.mouse_y);
        }
        std::clock_t before = std::clock();
        bool running = session.pass();
        if (options.read_frames) (void)kit_sim_frame_pixel(0, 0);
        result.play_seconds += static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
        if (!running) {
            result.error = session.error;
            break;
        }
        // Lost and eaten balls leave play moved above the field (and may
        // take the rest of the pass's steps from there); recalled ones go
        // back to the stock from where they are.
        for (int slot = 0; slot < kBallSlots; ++slot) {
            const BallSlot& ball = ball_table[slot];
            if (was_active[slot] && !ball.active && ball.y < 0.0f) ++result.balls_lost;
            if (!was_active[slot] && ball.active) ++result.balls_played;
            was_active[slot] = ball.active != 0;
        }
        if (play_phase == PHASE_CLEARED || play_phase == PHASE_CLEAR_BANNER) {
            result.cleared = true;
            break;
        }
        if (play_phase == PHASE_FAILED || play_phase == PHASE_FAILURE_BANNER) break;
    }
    result.passes = live_passes;
    result.shots = shots_fired;
    result.score = stage_score;
    result.balls_left = balls_in_play;
    if (options.draw && !options.last_frame.empty() && !kit_sim_write_last_frame(options.last_frame.c_str()))
        result.error = "cannot write " + options.last_frame;
    if (!options.record.empty()) {
        // The run is recorded up to the pass in which it ended.
        const std::vector<uint8_t>& replay = last_recorded_replay();
        std::ofstream out(options.record, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(replay.data()), static_cast<std::streamsize>(replay.size()));
        if (replay.empty() || !out.flush()) result.error = "cannot write the replay " + options.record;
    }
    for (int32_t value : stage_record.cell_grid) result.blocks_left += block_is_required(value);
    return result;
}

std::string render_stage(const std::string& stage_file, const std::string& png_path) {
    StageSession session(stage_file, true);
    if (!session.error.empty()) return session.error;
    // The fade-in ends in the pass that reaches stage step 2, and the
    // stage's name leaves the field a few passes later; one more pass
    // draws the play screen at full brightness with the whole field seen.
    for (int pass = 0; pass < 200 && (stage_step != 2 || (stage_passes < kStageTextPasses && play_phase == PHASE_RUNNING)); ++pass)
        if (!session.pass()) return session.error;
    if (!session.pass()) return session.error;
    if (stage_step != 2) return "the play screen did not finish its fade-in";
    if (!kit_sim_write_last_frame(png_path.c_str())) return "cannot write " + png_path;
    return "";
}

std::string render_card(const std::string& stage_file, const std::string& png_path) {
    StageSession session(stage_file, true);
    if (!session.error.empty()) return session.error;
    if (!session.pass()) return session.error;  // the stage is in the record now
    // A built-in stage's file shows its number and name; any other its
    // file's name, as a stage of a set would show its own.
    const int index = stage_index_of(stage_file);
    const bool builtin = fs::path(stage_file).filename() == stage_path(index).filename();
    const std::string name = builtin ? builtin_stage_title(index) : fs::path(stage_file).stem().string();
    StageCard card;
    card.number = builtin ? index + 1 : 0;
    card.last = builtin && index == 99;
    card.name = name.c_str();
    card.stage = &stage_record;
    kit_clear_screen();
    kit_set_draw_brightness(255, 255, 255);
    kit_draw_image(0, 0, img_back[6], 0);
    draw_stage_card(302, 284, card);
    kit_present();
    if (!kit_sim_write_last_frame(png_path.c_str())) return "cannot write " + png_path;
    return "";
}

int play_replay_file(const std::string& replay_file, std::string& line) {
    kit_sim_enable();
    kit_sim_seed(1);
    if (!shell_startup()) {
        line = "the game did not start";
        return 2;
    }
    play_drawing = false;
    kit_sim_set_drawing(false);
    ReplayRecord replay;
    int status = 2;
    if (!load_replay_file(replay_file.c_str(), replay, line) || !start_replay(replay, WATCH_HEADLESS, MODE_PLAY, line)) {
        shell_shutdown();
        return status;
    }
    while (!replay_input_done() && shell_pass_paced()) {
    }
    stop_replay();
    status = replay_end_matches(replay, line) ? 0 : 1;
    if (status == 1) {
        const int pass = replay_divergence_pass() ? replay_divergence_pass() : replay_passes_played();
        line = "diverged by pass " + std::to_string(pass) + ": " + line;
    }
    shell_shutdown();
    return status;
}
