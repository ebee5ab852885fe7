// Apply hit: the effect of every block value on the ball that hit it.
#include <algorithm>
#include <cstring>

#include "core/assets.h"
#include "core/save_record.h"
#include "kit/kit.h"
#include "play/ball_table.h"
#include "play/blasts.h"
#include "play/blocks.h"
#include "play/grid_tables.h"
#include "play/hit_test.h"
#include "play/missile.h"
#include "play/play_run.h"
#include "stage/stage_record.h"

int32_t power_mode = POWER_NONE;
int32_t power_timer = 0;
int32_t barrier_flash_level = 0;
int32_t mirror_flag = 0;
int32_t curtain_flag = 0;
int32_t curtain_scroll = 0;

namespace {

// The record's size in 32-bit words, the bound that record_word checks.
constexpr int kRecordWords = int(sizeof(StageRecord) / 4);
// Teleport draws give up after this many tries on a grid without any
// admissible spot, instead of spinning forever.
constexpr int kMaxSpotDraws = 100000;

// The record read as 32-bit words: a spot in column 24 or row 21 looks
// past the grid into the words that follow it.
int32_t record_word(int index) {
    // An index outside the record reads as 0, which the spot test accepts.
    int32_t word = 0;
    if (index >= 0 && index < kRecordWords)
        std::memcpy(&word, reinterpret_cast<const char*>(&stage_record) + 4 * index, 4);
    return word;
}

// A ball added here counts in balls_in_play only; unlike a fired ball, it takes nothing from the
// stock and adds nothing to shots_fired.
void activate_ball(int slot, float x, float y, int32_t direction) {
    BallSlot& ball = ball_table[slot];
    ball.active = 1;
    ball.x = x;
    ball.y = y;
    ball.direction = direction;
    balls_in_play += 1;
}

void break_cell(int cell) { stage_record.cell_grid[cell] = broken_value(stage_record.cell_grid[cell]); }

void break_with_se05(int cell, int score) {
    stage_score += score;
    break_cell(cell);
    play_se(5);
}

void break_with_se09(int cell) {
    break_cell(cell);
    play_se(9);
}

// The ball starts at the cell's centre (column 3 gives x 144) with a random heading; nothing is
// made when all 999 slots are full.
void spawn_at_cell_centre(int column, int row) {
    int slot = free_ball_slot();
    if (slot >= 0) activate_ball(slot, float(48 + 32 * column), float(48 + 32 * row), kit_random(7));
}

// A generator acts only once its cooldown has reached 3, and then adds up to three balls. The
// cooldown is reset only when at least one slot is free, and the sound is not restarted while it
// still plays.
void run_generator(int cell, int column, int row) {
    if (generator_cooldown[cell] < 3) return;
    if (!kit_sound_playing(snd_se[10])) play_se(10);
    for (int i = 0; i < 3; ++i) {
        int slot = free_ball_slot();
        if (slot < 0) continue;
        activate_ball(slot, float(48 + 32 * column), float(48 + 32 * row), kit_random(7));
        generator_cooldown[cell] = 0;
    }
}

// Only the hit ball turns. The block sets one axis and keeps the other, and coin() picks steep or
// shallow: a right deflector sends a falling ball to 2 or 3 and a rising one to 0 or 1.
void deflect(int32_t value) {
    int32_t& direction = ball_table[hit_ball].direction;
    bool down = moving_down(direction), left = moving_left(direction);
    switch (value) {
    case BLOCK_DEFLECT_RIGHT: direction = down ? coin() + 2 : coin(); break;
    case BLOCK_DEFLECT_LEFT: direction = down ? coin() + 6 : coin() + 4; break;
    case BLOCK_DEFLECT_UP: direction = left ? coin() + 4 : coin(); break;
    case BLOCK_DEFLECT_DOWN: direction = left ? coin() + 6 : coin() + 2; break;
    default: break;
    }
}

// Each active ball gets a random side and a random heading; up gives 4, 5, 0 or 1, and down gives
// 6, 7, 2 or 3.
void all_balls(bool up) {
    for (BallSlot& ball : ball_table) {
        if (!ball.active) continue;
        int side = coin();
        if (up) ball.direction = side == 0 ? coin() + 4 : coin();
        else ball.direction = side == 0 ? coin() + 6 : coin() + 2;
    }
}

// Recalled balls go back into the stock but keep their place in the table, which is why the eater
// case checks whether a ball is still active.
void recall_all_balls() {
    for (BallSlot& ball : ball_table) {
        if (!ball.active) continue;
        ball.active = 0;
        save_record.ball_stock += 1;
        balls_in_play -= 1;
    }
}

// A new power replaces the one running and restarts the timer at 2000.
void set_power(int32_t mode) {
    power_mode = mode;
    power_timer = 2000;
}

}  // namespace

// The column is drawn from 0..24 and the row from 0..21, so the spot can fall past the grid. If
// every draw is refused, the ball is left on the last spot drawn.
void random_spot(float* x, float* y) {
    for (int tries = 0; tries < kMaxSpotDraws; ++tries) {
        int column = kit_random(24), row = kit_random(21);
        *x = float(32 + 32 * column);
        *y = float(32 + 32 * row);
        // The test refuses the values 10..19: the indestructible range one
        // value low, so a spot on the last normal colour is refused too.
        int32_t tested = record_word(column * kGridRows + row);
        if (tested < BLOCK_STEEL_FIRST - 1 || tested > BLOCK_STEEL_LAST - 1) return;
    }
}

// The hit test reports the block value less one, so a result of 0 means value 1; results outside
// 0..99 are ignored. The cell and the ball come from hit_column, hit_row and hit_ball, which the
// hit test sets.
void apply_hit(int result) {
    if (result < 0 || result >= 100) return;
    const int32_t value = result + 1;
    const int column = hit_column, row = hit_row;
    const int cell = cell_index(column, row);
    BallSlot& ball = ball_table[hit_ball];

    if (value >= BLOCK_NORMAL_FIRST && value <= BLOCK_NORMAL_LAST) return break_with_se05(cell, 10);
    if (value >= BLOCK_STEEL_FIRST && value <= BLOCK_STEEL_LAST) { stage_score += 1; tick_request = true; return; }
    if (value >= BLOCK_SOFT_FIRST && value <= BLOCK_SOFT_LAST) return break_with_se05(cell, 5);
    // Each hit raises a five-hit block's value by one; the hit that finds it at its last value
    // breaks it for 15 in the switch below.
    if (value >= BLOCK_FIVE_HIT_FRESH && value < BLOCK_FIVE_HIT_LAST) {
        stage_record.cell_grid[cell] = value + 1;
        stage_score += 1;
        tick_request = true;
        return;
    }
    if (value >= BLOCK_PLAIN_FIRST && value <= BLOCK_PLAIN_LAST) return;  // plain blocks: nothing
    switch (value) {
    case BLOCK_FIVE_HIT_LAST: return break_with_se05(cell, 15);
    case BLOCK_DEFLECT_RIGHT: case BLOCK_DEFLECT_LEFT: case BLOCK_DEFLECT_UP: case BLOCK_DEFLECT_DOWN:
        return deflect(value);
    case BLOCK_TELEPORT:
        // The ball keeps its heading, and the teleport block is not broken.
        random_spot(&ball.x, &ball.y);
        play_se(9);
        return;
    // The extra ball gets its own random spot and a random heading, but does not count as a shot.
    case BLOCK_TELEPORT_EXTRA: {
        random_spot(&ball.x, &ball.y);
        int slot = free_ball_slot();
        if (slot >= 0) {
            BallSlot& extra = ball_table[slot];
            extra.active = 1;
            random_spot(&extra.x, &extra.y);
            extra.direction = kit_random(7);
            balls_in_play += 1;
        }
        play_se(9);
        return;
    }
    case BLOCK_EXTRA_BALL:
        spawn_at_cell_centre(column, row);
        return break_with_se09(cell);
    // The generator block stays in place, so it can fire again once its cooldown has refilled.
    case BLOCK_GENERATOR: return run_generator(cell, column, row);
    case BLOCK_GOAL:
        break_with_se09(cell);
        play_phase = PHASE_CLEARED;  // cleared at once, required blocks or not
        return;
    case BLOCK_EATER:
        // A ball recalled earlier in this frame still makes its steps but
        // is no longer in play: eating it must not count it out twice.
        if (ball.active) balls_in_play -= 1;
        ball.y = -100.0f;
        ball.active = 0;
        return;
    case BLOCK_BAR_WIDER:
        break_with_se09(cell);
        target_half_width = std::min(target_half_width + 10, kMaxBarHalfWidth);
        return;
    case BLOCK_BAR_NARROWER:
        break_with_se09(cell);
        target_half_width = std::max(target_half_width - 10, kMinBarHalfWidth);
        return;
    case BLOCK_FASTER:
        break_with_se09(cell);
        // The ball pass reads ball_speed again after each step, so the new speed applies within
        // the same pass.
        ball_speed = std::min(ball_speed + 1, kMaxBallSpeed);
        return;
    case BLOCK_SLOWER:
        break_with_se09(cell);
        ball_speed = std::max(ball_speed - 1, kMinBallSpeed);
        return;
    case BLOCK_PIERCING: break_with_se09(cell); return set_power(POWER_PIERCING);
    case BLOCK_BARRIER: break_with_se09(cell); return set_power(POWER_BARRIER);
    case BLOCK_ALL_UP: break_with_se09(cell); return all_balls(true);
    case BLOCK_ALL_DOWN: break_with_se09(cell); return all_balls(false);
    // The blast functions set the hit cell to a spent marker themselves.
    case BLOCK_BOMB: return bomb_blast(column, row);
    case BLOCK_COLUMN_BLASTER: return column_blast(column, row);
    case BLOCK_ROW_BLASTER: return row_blast(column, row);
    case BLOCK_RECALL: break_with_se09(cell); return recall_all_balls();
    case BLOCK_CURTAIN_ON: break_with_se09(cell); curtain_flag = 1; return;
    case BLOCK_CURTAIN_OFF: break_with_se09(cell); curtain_flag = 0; return;
    case BLOCK_REFILL:
        break_with_se09(cell);
        if (!plays_like_user_stage()) save_record.ball_stock = 11;
        return;
    // A flash block is not changed; it only sets the cell's flash level.
    case BLOCK_FLASH: flash_level[cell] = 255; tick_request = true; return;
    // A hidden block becomes a revealed one, and a hidden switching block becomes a switching one.
    // A hit on a switching block hides it again, so hits toggle between the two.
    case BLOCK_HIDDEN: stage_record.cell_grid[cell] = BLOCK_REVEALED; tick_request = true; return;
    case BLOCK_HIDDEN_SWITCHING: stage_record.cell_grid[cell] = BLOCK_SWITCHING; tick_request = true; return;
    case BLOCK_WALL: case BLOCK_REVEALED: tick_request = true; return;
    case BLOCK_SWITCHING: stage_record.cell_grid[cell] = BLOCK_HIDDEN_SWITCHING; tick_request = true; return;
    case BLOCK_COLOUR: return break_with_se05(cell, 10);
    case BLOCK_MIRROR_ON: break_with_se09(cell); mirror_flag = 1; return;
    case BLOCK_MIRROR_OFF: break_with_se09(cell); mirror_flag = 0; return;
    case BLOCK_MISSILE:
        // While a missile is out, the block is not broken and is ignored.
        if (missile_state != MISSILE_IDLE) return;
        break_cell(cell);
        missile_state = MISSILE_LAUNCH;
        missile_target_column = column;
        missile_target_row = row;
        return;
    case BLOCK_REGROWTH:
        // The regrowth block is only marked here; the effects pass acts on the marker.
        stage_record.cell_grid[cell] = MARKER_REGROWTH_HIT;
        play_se(9);
        return;
    default: return;
    }
}
