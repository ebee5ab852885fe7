// The 999 ball slots, the ball speed and the bar.
#pragma once

#include <cstdint>

#include "stage/stage_record.h"

inline constexpr int kBallSlots = 999;
inline constexpr int kBarY = 745;

struct BallSlot {
    int32_t active;     // 0 or 1
    float x, y;         // centre on screen
    int32_t direction;  // 0..7, see kDirectionDx/Dy
};

extern BallSlot ball_table[kBallSlots];
// Steps per ball per frame.
extern int32_t ball_speed;

extern int32_t bar_centre;
extern int32_t bar_half_width;
extern int32_t target_half_width;
extern int32_t bar_y;
extern int32_t control_mode;  // 0 keyboard, 1 mouse
extern int32_t last_mouse_x;

// Directions: bit 2 set moves left, bit 1 set moves down, bit 0 set is the
// shallow heading.
inline constexpr float kDirectionDx[8] = {1.0f, 1.5f, 1.0f, 1.5f, -1.0f, -1.5f, -1.0f, -1.5f};
inline constexpr float kDirectionDy[8] = {-1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f};
inline bool moving_down(int32_t direction) { return (direction & 2) != 0; }
inline bool moving_left(int32_t direction) { return (direction & 4) != 0; }

// Where a ball meets the field's walls, the bar and the bottom (centre
// coordinates); the play, the autoplayer's trace and the target game share them.
inline constexpr float kLeftWall = 38.0f;
inline constexpr float kRightWall = 794.0f;
inline constexpr float kTopWall = 38.0f;
inline constexpr float kBarLine = 739.0f;
inline constexpr float kLostLine = 780.0f;

// Random 0 or 1: steep or shallow heading, drawn anew for every change.
int coin();
// Lowest-numbered inactive slot, or -1 when all 999 are in play.
int free_ball_slot();

// Play frame step 1: Z fires up-left, X up-right.
void fire_balls();
// Play frame step 2: draws every active ball and steps it while playing.
void ball_pass();
// Moves the ball in `slot` one step and bounces it off walls, bar, barrier.
void step_ball(int slot);
// Play frame step 5.
void update_and_draw_bar();

// The hit test used by the ball pass; the reference full scan can be put in
// its place to compare the two.
using HitTestFunction = int (*)(int pass);
extern HitTestFunction ball_pass_hit_test;
