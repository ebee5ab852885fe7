// Block kinds: what a hit does, the global states blocks switch, and the
// drawing of the grid, the power gauge, the barrier and the curtain.
#pragma once

#include <cstdint>

#include "stage/block_kinds.h"

enum PowerMode : int32_t { POWER_NONE = 0, POWER_PIERCING = 1, POWER_BARRIER = 2 };

extern int32_t power_mode;
extern int32_t power_timer;
extern int32_t barrier_flash_level;
extern int32_t mirror_flag;
extern int32_t curtain_flag;
extern int32_t curtain_scroll;

// Breaking stores the complement, so the break animation still knows the
// tile; the cell counts as empty from then on.
inline int32_t broken_value(int32_t value) { return ~value; }

// Runs the effect of the block the hit test found (result = value - 1).
void apply_hit(int result);
// The grid pass: draws the grid, fades the flash blocks and returns how
// many cells hold no required block.
int draw_grid_fade_flash_and_count();
// The power gauge and its countdown; `stage_playing` is false during the
// fade-in, when only the piercing gauge shows and no timer runs.
void draw_power_gauge_and_run_timer(bool stage_playing);
// The barrier: fades its flash and draws new lightning every frame.
void update_and_draw_barrier();
// The curtain scrolls down whether or not it is drawn.
void scroll_and_draw_curtain();
// A random cell corner outside the indestructible blocks (teleporters).
void random_spot(float* x, float* y);
