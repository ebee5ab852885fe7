// Block kinds: what a hit does, the global states blocks switch, and the
// drawing of the grid, the power gauge, the barrier and the curtain.
#pragma once

#include <cstdint>

enum PowerMode : int32_t { POWER_NONE = 0, POWER_PIERCING = 1, POWER_BARRIER = 2 };

extern int32_t power_mode;
extern int32_t power_timer;
extern int32_t barrier_flash_level;
extern int32_t mirror_flag;
extern int32_t curtain_flag;
extern int32_t curtain_scroll;

// Must be broken to clear the stage: 1..10, 21..35 and 67.
inline bool block_is_required(int32_t value) {
    return (value >= 1 && value <= 10) || (value >= 21 && value <= 35) || value == 67;
}
// Breaking stores the complement, so the break animation still knows the
// tile; the cell counts as empty from then on.
inline int32_t broken_value(int32_t value) { return ~value; }

// Runs the effect of the block the hit test found (result = value - 1).
void apply_hit(int result);
// Draws the grid and returns how many cells hold no required block.
int draw_and_count_grid();
// The power gauge and its countdown; `stage_playing` is false during the
// fade-in, when only the piercing gauge shows and no timer runs.
void draw_power_gauge(bool stage_playing);
void draw_barrier();
void draw_curtain();
// A random cell corner outside the indestructible blocks (teleporters).
void random_spot(float* x, float* y);
