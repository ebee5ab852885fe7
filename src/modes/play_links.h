// Play-screen state that the extra modes share: the ball slots, the bar
// and its control mode, and the power mode. The target game moves the same
// balls and bar by its own rules.
#pragma once

#include <cstdint>

inline constexpr int kBallSlots = 999;

struct BallSlot {
    int32_t active;
    float x;
    float y;
    int32_t direction;  // 0..7, see the heading table of the ball step
};
extern BallSlot ball_table[kBallSlots];

extern int32_t bar_centre;
extern int32_t control_mode;  // 0 keyboard, 1 mouse
extern int32_t last_mouse_x;
extern int32_t power_mode;
