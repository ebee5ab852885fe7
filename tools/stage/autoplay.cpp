#include "autoplay.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "editor/stage_record.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/play_run.h"
#include "play/play_state.h"
#include "shell/main_loop.h"
#include "shell/save_record.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

constexpr float kBarLine = 739.0f;
constexpr float kLeftWall = 38.0f;
constexpr float kRightWall = 794.0f;

// The player's own dice, apart from the game's generator so that the
// player's choices never shift the game's random draws.
struct PlayerDice {
    unsigned state;
    int roll(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
    }
};

// Where a ball moving down crosses the bar line, bouncing off the side
// walls on the way (blocks below the grid do not exist, so only the walls
// matter once a ball is under the field). Returns the steps it takes.
float predict_crossing(const BallSlot& ball, float* x_at_line) {
    float steps = kBarLine - ball.y;
    if (steps < 0) steps = 0;
    float dx = kDirectionDx[ball.direction & 7];
    float x = ball.x + dx * steps;
    // Fold the straight path back between the walls.
    for (int bounce = 0; bounce < 8 && (x < kLeftWall || x > kRightWall); ++bounce)
        x = x < kLeftWall ? 2 * kLeftWall - x : 2 * kRightWall - x;
    *x_at_line = x;
    return steps;
}

struct Aim {
    float centre_x = 416;  // where the remaining breakable blocks are
    int remaining = 0;
};

Aim look_at_blocks() {
    Aim aim;
    float sum = 0;
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row)
            if (block_is_required(stage_record.cell_grid[cell_index(column, row)])) {
                sum += 48 + 32 * column;
                ++aim.remaining;
            }
    if (aim.remaining) aim.centre_x = sum / aim.remaining;
    return aim;
}

class Player {
public:
    explicit Player(unsigned seed) : dice_{seed * 2654435761u + 1} {}

    // Sets this pass's input from what is on the screen.
    void decide(int pass) {
        Aim aim = look_at_blocks();
        if (aim.remaining != last_remaining_) {
            last_remaining_ = aim.remaining;
            last_progress_pass_ = pass;
        }
        int idle = pass - last_progress_pass_;

        // The ball that reaches the bar first decides where the bar goes.
        const BallSlot* next = nullptr;
        float best_steps = 1e9f, best_x = bar_centre;
        for (const BallSlot& ball : ball_table) {
            if (!ball.active || !moving_down(ball.direction) || ball.y > 760) continue;
            float x;
            float steps = predict_crossing(ball, &x);
            if (steps < best_steps) best_steps = steps, best_x = x, next = &ball;
        }

        // Aim the return: toward the blocks, with a little variety so that
        // a ball never settles into a loop that misses everything.
        float offset = 0;
        if (next) {
            if (aim.centre_x < best_x - 60)
                aim_key_ = KEY_A;
            else if (aim.centre_x > best_x + 60)
                aim_key_ = KEY_S;
            else if (idle > 200 || dice_.roll(4) == 0)
                aim_key_ = dice_.roll(2) ? KEY_A : KEY_S;
            else
                aim_key_ = 0;
            // Meet the ball off-centre now and then to vary the rebound.
            if (idle > 400) offset = static_cast<float>(dice_.roll(41) - 20);
        }
        float target = next ? best_x + offset : bar_centre;
        int mouse_x = static_cast<int>(std::lround(mirror_flag ? 800 - target : target));
        kit_sim_set_mouse(mouse_x, 600);
        kit_sim_set_key(KEY_A, aim_key_ == KEY_A && next && best_steps < 40);
        kit_sim_set_key(KEY_S, aim_key_ == KEY_S && next && best_steps < 40);

        // Keep a few balls in play, more when nothing has broken for a
        // while; fire toward the blocks, never when a ball is about to
        // reach the bar and needs it.
        int wanted = 3 + std::min(3, idle / 600) + (aim.remaining > 120 ? 1 : 0);
        bool fire_now = balls_in_play < wanted && save_record.ball_stock > 1 && (!next || best_steps > 200) &&
                        pass - last_fire_pass_ > 20 && !fire_key_down_;
        if (fire_key_down_) {
            kit_sim_set_key(KEY_Z, false);
            kit_sim_set_key(KEY_X, false);
            fire_key_down_ = false;
        } else if (fire_now) {
            kit_sim_set_key(aim.centre_x < bar_centre ? KEY_Z : KEY_X, true);
            fire_key_down_ = true;
            last_fire_pass_ = pass;
        }
    }

private:
    PlayerDice dice_;
    int last_remaining_ = -1;
    int last_progress_pass_ = 0;
    int last_fire_pass_ = -100;
    int aim_key_ = 0;
    bool fire_key_down_ = false;
};

// A private game directory: the real pictures and sounds linked in, the
// stage as built-in stage 1.
std::string make_play_dir(const std::string& stage_file, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "vrexion-autoplay-XXXXXX").string();
    std::string dir = mkdtemp(pattern.data()) ? pattern : "";
    if (dir.empty()) {
        error = "cannot make a temporary folder";
        return dir;
    }
    std::error_code ec;
    fs::create_directory(fs::path(dir) / "System", ec);
    for (const char* asset : {"image", "image.pack"})
        if (fs::exists(asset)) fs::create_symlink(fs::absolute(asset), fs::path(dir) / asset, ec);
    fs::copy_file(stage_file, fs::path(dir) / "System" / "Data_01.vrex", ec);
    if (ec) error = "cannot copy " + stage_file;
    return dir;
}

}  // namespace

AutoplayResult autoplay_stage(const std::string& stage_file, const AutoplayOptions& options) {
    AutoplayResult result;
    StageRecord probe{};
    {
        std::ifstream in(stage_file, std::ios::binary);
        if (!in) {
            result.error = "cannot read " + stage_file;
            return result;
        }
        in.read(reinterpret_cast<char*>(&probe), sizeof probe);
    }
    std::string dir = make_play_dir(fs::absolute(stage_file).string(), result.error);
    if (!result.error.empty()) return result;
    fs::path previous = fs::current_path();
    fs::current_path(dir);

    kit_sim_enable();
    kit_sim_seed(options.seed);
    if (!shell_startup()) {
        result.error = "the game did not start";
        return result;
    }
    play_drawing = options.draw;
    save_record.ball_stock = 11;
    saved_stock = 11;
    if (probe.stage_kind == kBuiltinStageKind) {
        stage_index = 0;
        stage_step = 0;
    } else {
        kit_sim_queue_dialog(fs::path(dir) / "System" / "Data_01.vrex");
        stage_step = -1;
    }
    game_mode = MODE_PLAY;

    Player player(options.seed);
    int live_passes = 0;
    while (live_passes < options.max_passes) {
        if (game_mode != MODE_PLAY) {
            result.error = "the stage could not be loaded";
            break;
        }
        if (stage_step >= 1) player.decide(live_passes++);
        if (!shell_pass()) break;
        if (play_phase == PHASE_CLEARED || play_phase == PHASE_CLEAR_BANNER) {
            result.cleared = true;
            break;
        }
        if (play_phase == PHASE_FAILED || play_phase == PHASE_FAILURE_BANNER) break;
    }
    result.passes = live_passes;
    result.shots = shots_fired;
    result.score = stage_score;
    shell_shutdown();
    fs::current_path(previous);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return result;
}
