// Block hit test. A ball's centre can lie in the hit zones of at most the
// 2 x 2 cells around it, so only those cells are scanned, in the same
// column-then-row order as a scan of the whole grid.
#include <cmath>

#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/hit_test.h"
#include "stage/stage_record.h"

int32_t hit_column = 0;
int32_t hit_row = 0;
int32_t hit_ball = 0;
int32_t current_ball = 0;

bool block_is_solid(int32_t value, int32_t power) { return block_turns_ball(value, power == POWER_PIERCING); }

int hit_zone(int x0, int y0, float x, float y) {
    auto within = [](float v, int low, int high) { return float(low) <= v && v <= float(high); };
    if (within(x, x0 - 5, x0 + 37) && within(y, y0 - 7, y0 + 16)) return ZONE_TOP;
    if (within(x, x0 - 5, x0 + 37) && within(y, y0 + 16, y0 + 38)) return ZONE_BOTTOM;
    if (within(x, x0 - 7, x0 + 16) && within(y, y0 - 6, y0 + 38)) return ZONE_LEFT;
    if (within(x, x0 + 16, x0 + 39) && within(y, y0 - 6, y0 + 38)) return ZONE_RIGHT;
    return ZONE_NONE;
}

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

namespace {

// The cells whose zones can hold `v` along one axis: a cell starting at
// 32 + 32 * i reaches from `low_reach` before that to `high_reach` after
// it, so i runs from (v - 32 - high_reach) / 32 rounded up to
// (v - 32 + low_reach) / 32 rounded down: two cells at most. The cells are
// scanned in the full scan's order and the zone test decides, so a range
// one cell wider changes nothing; float rounding below can only widen it,
// never lose a cell. [begin, end) clamped to [0, count).
void cells_reaching(float v, int low_reach, int high_reach, int count, int& begin, int& end) {
    if (!(v > -1000.0f) || v > 2000.0f) {  // far off, NaN included
        begin = end = 0;
        return;
    }
    // Both quotients lie within +-64 here, so after adding 128 truncation
    // rounds down; rounding up is the negated rounding down of the negation.
    const int first = 128 - int((float(32 + high_reach) - v) / 32.0f + 128.0f);
    const int last = int((v - float(32 - low_reach)) / 32.0f + 128.0f) - 128;
    begin = first < 0 ? 0 : first;
    end = last + 1 > count ? count : last + 1;
}

}  // namespace

int hit_test(int pass) {
    hit_column = 0;
    hit_row = 0;
    const BallSlot& ball = ball_table[current_ball];
    // Zones reach from 7 before a cell's corner to 39 after it across, and
    // from 7 before to 38 after it down.
    int column_begin, column_end, row_begin, row_end;
    cells_reaching(ball.x, 7, 39, kGridColumns, column_begin, column_end);
    cells_reaching(ball.y, 7, 38, kGridRows, row_begin, row_end);
    for (int column = column_begin; column < column_end; ++column) {
        for (int row = row_begin; row < row_end; ++row) {
            int32_t value = stage_record.cell_grid[cell_index(column, row)];
            if (!cell_takes_part(value, pass)) continue;
            int zone = hit_zone(32 + 32 * column, 32 + 32 * row, ball.x, ball.y);
            if (zone == ZONE_NONE) continue;
            if (block_is_solid(value, power_mode)) reflect_by_zone(zone);
            hit_column = column;
            hit_row = row;
            hit_ball = current_ball;
            return value - 1;
        }
    }
    return -1;
}
