// Ball table, firing and the step in which one ball moves and bounces off
// the walls, the bar and the barrier.
#include "core/assets.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/hit_test.h"
#include "play/hit_window.h"
#include "play/play_run.h"
#include "stage/stage_record.h"

BallSlot ball_table[kBallSlots];
int32_t ball_speed = 1;
HitTestFunction ball_pass_hit_test = hit_test;

int coin() { return kit_random(1); }

int free_ball_slot() {
    for (int slot = 0; slot < kBallSlots; ++slot)
        if (!ball_table[slot].active) return slot;
    return -1;
}

namespace {

void fire_one(int32_t direction) {
    int slot = free_ball_slot();
    if (slot < 0 || save_record.ball_stock <= 1) return;
    BallSlot& ball = ball_table[slot];
    ball.active = 1;
    if (!plays_like_user_stage()) save_record.ball_stock -= 1;
    ball.x = float(bar_centre);
    ball.y = float(bar_y);
    ball.direction = direction;
    shots_fired += 1;
    balls_in_play += 1;
    tick_request = true;
}

// The wall tests: each change of direction scores 1 and ticks.
void bounce(BallSlot& ball, int32_t new_direction) {
    ball.direction = new_direction;
    stage_score += 1;
    tick_request = true;
}

}  // namespace

void fire_balls() {
    if (play_phase != PHASE_RUNNING) return;
    if (key_hold[KEY_Z] == 1) fire_one(4);
    if (key_hold[KEY_X] == 1) fire_one(0);
}

namespace {

// One step of `ball`, which may be a copy of its slot: nothing here reads
// the ball table.
[[gnu::always_inline]] inline void move_and_bounce(BallSlot& ball) {
    ball.x += kDirectionDx[ball.direction & 7];
    ball.y += kDirectionDy[ball.direction & 7];

    if (ball.x <= kLeftWall) {  // left wall
        if (ball.direction == 4 || ball.direction == 5) bounce(ball, coin());
        if (ball.direction == 6 || ball.direction == 7) bounce(ball, coin() + 2);
    }
    if (ball.x >= kRightWall) {  // right wall
        if (ball.direction == 0 || ball.direction == 1) bounce(ball, coin() + 4);
        if (ball.direction == 2 || ball.direction == 3) bounce(ball, coin() + 6);
    }
    if (ball.y <= kTopWall) {  // top wall
        if (ball.direction == 0 || ball.direction == 1) bounce(ball, coin() + 2);
        if (ball.direction == 4 || ball.direction == 5) bounce(ball, coin() + 6);
    }
    if (ball.y >= kLostLine) {  // lost at the bottom
        balls_in_play -= 1;
        ball.y = -100.0f;
        ball.active = 0;
    }
    if (power_mode == POWER_BARRIER) {
        if (ball.y >= 709.0f && moving_down(ball.direction)) {
            ball.direction = moving_left(ball.direction) ? coin() + 4 : coin();
            play_se(11);
            barrier_flash_level = 255;
        }
    } else if (ball.y >= kBarLine && float(bar_centre - bar_half_width - 16) <= ball.x &&
               ball.x <= float(bar_centre + bar_half_width + 16)) {
        if (kit_key_down(KEY_A)) {
            ball.direction = coin() + 4;
            tick_request = true;
        } else if (kit_key_down(KEY_S)) {
            ball.direction = coin();
            tick_request = true;
        } else if (moving_down(ball.direction)) {
            ball.direction = moving_left(ball.direction) ? coin() + 4 : coin();
            tick_request = true;
        }
    }
}

// The ball's steps of this pass with the regular hit test: each step is
// made on a copy of the ball, and most steps hit nothing, which the hit
// test's window tells without touching the ball table. A step that can
// hit goes through the table as the plain loop does: the hit test
// reflects the ball there, and a hit may move, add or take out balls.
void steps_with_window(int slot) {
    BallSlot ball = ball_table[slot];
    // Every hit test starts by clearing the hit cell; one that hits sets it.
    bool clear_hit_cell = false;
    // Where the ball's steps can hit nothing until a hit changes the grid.
    hit_window::QuietBox quiet;
    for (int step = 0; step < ball_speed && step < kMaxBallSpeed; ++step) {
        move_and_bounce(ball);
        int first_column, first_row;
        if (quiet.holds(ball.x, ball.y) ||
            hit_window::cells_hit(ball.x, ball.y, HIT_FIRST_PASS, first_column, first_row, &quiet) == 0) {
            clear_hit_cell = true;
            continue;
        }
        ball_table[slot] = ball;
        int result = hit_test(HIT_FIRST_PASS);
        apply_hit(result);
        if (result >= 35 && result <= 38) apply_hit(hit_test(HIT_SECOND_PASS));
        clear_hit_cell = false;
        ball = ball_table[slot];
        quiet = {};
    }
    ball_table[slot] = ball;
    if (clear_hit_cell) hit_column = hit_row = 0;
}

}  // namespace

void step_ball(int slot) { move_and_bounce(ball_table[slot]); }

void ball_pass() {
    for (int slot = 0; slot < kBallSlots; ++slot) {
        BallSlot& ball = ball_table[slot];
        if (!ball.active) continue;
        // The power mode is read per ball: a power block hit by an earlier
        // ball in this pass already shows on the balls after it.
        if (play_drawing)
            kit_draw_image_rotated(ball.x, ball.y, 1.0, 0.0, tile_ball[power_mode == POWER_PIERCING ? 1 : 0], 1);
        if (play_phase != PHASE_RUNNING) continue;
        current_ball = slot;
        // The speed is read again after every step (speed blocks act at
        // once); a stage file's speed beyond the table's 25 is bounded here.
        if (ball_pass_hit_test == hit_test) {
            steps_with_window(slot);
            continue;
        }
        for (int step = 0; step < ball_speed && step < kMaxBallSpeed; ++step) {
            step_ball(slot);
            int result = ball_pass_hit_test(HIT_FIRST_PASS);
            apply_hit(result);
            if (result >= 35 && result <= 38) apply_hit(ball_pass_hit_test(HIT_SECOND_PASS));
        }
    }
}
