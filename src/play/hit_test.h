// Block hit test: the first cell (columns left to right, rows top to
// bottom) whose enlarged hit zones hold the current ball's centre.
#pragma once

#include <cstdint>

#include "stage/block_kinds.h"

enum HitPass : int { HIT_FIRST_PASS = 0, HIT_SECOND_PASS = 1 };
enum HitZone : int { ZONE_NONE = 0, ZONE_TOP, ZONE_BOTTOM, ZONE_LEFT, ZONE_RIGHT };

extern int32_t hit_column;
extern int32_t hit_row;
extern int32_t hit_ball;
// The slot being stepped; the ball the hit test looks at.
extern int32_t current_ball;

// Reflects the current ball when the hit block is solid and returns the
// hit cell's value - 1, or -1 when no cell was hit.
int hit_test(int pass);

// True when a block of this value reflects a ball in this power mode.
bool block_is_solid(int32_t value, int32_t power_mode);
// True when a cell with this value is tested in this pass.
inline bool cell_takes_part(int32_t value, int pass) {
    return value >= 1 && !(pass == HIT_SECOND_PASS && value >= BLOCK_DEFLECT_RIGHT && value <= BLOCK_DEFLECT_DOWN);
}
// The zone of the cell at (x0, y0) that holds (x, y), tested in the order
// top, bottom, left, right; ZONE_NONE when none does.
int hit_zone(int x0, int y0, float x, float y);
// Turns the current ball away from the block by the zone it hit.
void reflect_by_zone(int zone);
