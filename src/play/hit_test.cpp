// Block hit test. A ball's centre can lie in the hit zones of at most the
// 2 x 2 cells around it, so only those cells are scanned, in the same
// column-then-row order as a scan of the whole grid.
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/hit_test.h"
#include "play/hit_window.h"
#include "stage/stage_record.h"

// hit_column and hit_row go back to 0 at the start of every test and are set to the found cell
// only on a hit. hit_ball records which slot made that hit.
int32_t hit_column = 0;
int32_t hit_row = 0;
int32_t hit_ball = 0;
int32_t current_ball = 0;

// Only the piercing mode is passed on, as a flag, so the barrier mode tests blocks exactly as no
// power does.
bool block_is_solid(int32_t value, int32_t power) { return block_turns_ball(value, power == POWER_PIERCING); }

// The zones share their edges, so the order of the tests decides. For the cell at (32, 32), the
// centre (40, 48) lies in both top (y 25..48) and bottom (48..70), and the answer is ZONE_TOP.
int hit_zone(int x0, int y0, float x, float y) {
    auto within = [](float v, int low, int high) { return float(low) <= v && v <= float(high); };
    if (within(x, x0 - 5, x0 + 37) && within(y, y0 - 7, y0 + 16)) return ZONE_TOP;
    if (within(x, x0 - 5, x0 + 37) && within(y, y0 + 16, y0 + 38)) return ZONE_BOTTOM;
    if (within(x, x0 - 7, x0 + 16) && within(y, y0 - 6, y0 + 38)) return ZONE_LEFT;
    if (within(x, x0 + 16, x0 + 39) && within(y, y0 - 6, y0 + 38)) return ZONE_RIGHT;
    return ZONE_NONE;
}

// A zone turns only a ball that moves into it; a ball already leaving that side keeps its
// direction. The base value added to coin() is chosen by the ball's sense on the other axis.
void reflect_by_zone(int zone) {
    int32_t& direction = ball_table[current_ball].direction;
    bool down = moving_down(direction), left = moving_left(direction);
    switch (zone) {
    case ZONE_TOP:
        if (down) direction = left ? coin() + 4 : coin();
        break;
    case ZONE_BOTTOM:
        if (!down) direction = left ? coin() + 6 : coin() + 2;
        break;
    case ZONE_LEFT:
        if (!left) direction = down ? coin() + 6 : coin() + 4;
        break;
    case ZONE_RIGHT:
        if (left) direction = down ? coin() + 2 : coin();
        break;
    default:
        break;
    }
}

int hit_test(int pass) {
    hit_column = 0;
    hit_row = 0;
    const BallSlot& ball = ball_table[current_ball];
    const float x = ball.x, y = ball.y;
    int first_column = 0, first_row = 0;
    const unsigned hits = hit_window::cells_hit(x, y, pass, first_column, first_row);
    // A hit cell always has a value of at least 1, because cells below 1 never take part. So -1
    // can only mean that no cell was hit.
    if (hits == 0) return -1;
    // The lowest set bit is the first cell in scan order, and bit 2 * column + row gives its
    // offset. For example, hits = 0b1010 gives first = 1: first_column and first_row + 1.
    const int first = __builtin_ctz(hits);
    const int column = first_column + (first >> 1), row = first_row + (first & 1);
    const int32_t value = stage_record.cell_grid[cell_index(column, row)];
    // A cell that is not solid is still reported as hit, but it does not turn the ball.
    if (block_is_solid(value, power_mode)) reflect_by_zone(hit_zone(32 + 32 * column, 32 + 32 * row, x, y));
    hit_column = column;
    hit_row = row;
    hit_ball = current_ball;
    return value - 1;
}
