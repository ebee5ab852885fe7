// The play frame: one pass of fire, balls, blasts, grid, bar and effects,
// then the clear and failure checks; and the common reset of a stage start.
#include <algorithm>

#include "core/assets.h"
#include "core/save_record.h"
#include "kit/kit.h"
#include "play/ball_table.h"
#include "play/blasts.h"
#include "play/blocks.h"
#include "play/grid_tables.h"
#include "play/missile.h"
#include "play/play_run.h"
#include "play/play_state.h"
#include "stage/stage_record.h"

int32_t stage_source = SOURCE_BUILTIN;
TestPlayResult test_play_result = {TEST_PLAY_NONE, 0, 0};
int32_t play_phase = PHASE_RUNNING;
int32_t stage_score = 0;
int32_t shots_fired = 0;
int32_t balls_in_play = 0;
int32_t screen_shake = 0;
bool tick_request = false;
bool play_drawing = true;
int32_t stage_assisted = 0;
int32_t stage_passes = 0;
int32_t clear_wait_skipped = 0;
int32_t best_score_before = 0;
int32_t fewest_shots_before = 0;

int32_t cell_timer[kGridCells];
int32_t generator_cooldown[kGridCells];
int32_t flash_level[kGridCells];
int32_t explosion_frame[kGridCells];
int32_t blast_trigger[kGridCells];
int32_t piece_offset_x[kGridCells][kPiecesPerCell];
int32_t piece_offset_y[kGridCells][kPiecesPerCell];

namespace {
// About 58 hours: the time shown stops there.
constexpr int32_t kMaxStagePasses = 1 << 23;
}  // namespace

void play_se(int number) {
    if (number >= 0 && number < int(std::size(snd_se))) kit_play_sound(snd_se[number], KIT_PLAY_ONCE, 1);
}

void reset_play_for_stage_start() {
    play_phase = PHASE_RUNNING;
    stage_score = 0;
    balls_in_play = 0;
    shots_fired = 0;
    power_mode = POWER_NONE;
    curtain_flag = 0;
    mirror_flag = 0;
    missile_state = MISSILE_IDLE;
    screen_shake = 0;
    stage_passes = 0;
    clear_wait_skipped = 0;
    best_score_before = 0;
    fewest_shots_before = 0;
    for (int cell = 0; cell < kGridCells; ++cell) {
        cell_timer[cell] = 255;
        generator_cooldown[cell] = 3;
        flash_level[cell] = 0;
        explosion_frame[cell] = 0;
        blast_trigger[cell] = 0;
        std::fill(piece_offset_x[cell], piece_offset_x[cell] + kPiecesPerCell, 0);
        std::fill(piece_offset_y[cell], piece_offset_y[cell] + kPiecesPerCell, 0);
    }
    for (BallSlot& ball : ball_table) ball.active = 0;
    bar_y = kBarY;
    stage_step = 1;
    // The clear and failure banners are screen-sized pictures, otherwise
    // decoded at their first draw: in the very pass a stage ends, with its
    // blasts, sounds and summary. Decoded in the background from here
    // (a few rows at a time in the browser), they are ready by then.
    if (play_drawing) {
        kit_decode_image_soon(img_effect[8]);
        kit_decode_image_soon(img_effect[9]);
    }
}

void play_frame() {
    fire_balls();
    ball_pass();
    age_blast_triggers();
    int empty_cells = draw_grid_fade_flash_and_count();
    update_and_draw_bar();
    run_effects_pass();
    if (empty_cells >= kGridCells && play_phase == PHASE_RUNNING) play_phase = PHASE_CLEARED;
    if (save_record.ball_stock == 1 && balls_in_play == 0 && play_phase == PHASE_RUNNING)
        play_phase = PHASE_FAILED;
    if (play_phase == PHASE_RUNNING && stage_passes < kMaxStagePasses) ++stage_passes;
    run_result_phases();
    if (tick_request) {
        play_se(4);
        tick_request = false;
    }
    for (int32_t& cooldown : generator_cooldown)
        if (cooldown < 3) cooldown += 1;
}
