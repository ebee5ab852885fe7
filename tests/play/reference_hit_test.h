// The hit test written the plain way: every cell of the grid in scan
// order, every zone tested. Kept to check the windowed hit test against,
// and to time the two against each other.
#pragma once

#include "kit/kit.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/hit_test.h"
#include "stage/stage_record.h"

// Scans the grid column by column, rows inside, and takes the first cell valued 1 or more whose
// zone holds the ball, so the lower column and then the lower row wins. It may turn the ball, then
// records the cell and ball and returns the value minus 1. With no hit it returns -1 and leaves
// hit_column and hit_row at 0.
inline int reference_hit_test(int pass) {
    hit_column = 0;
    hit_row = 0;
    BallSlot& ball = ball_table[current_ball];
    const float x = ball.x, y = ball.y;
    for (int c = 0; c < 24; ++c) {
        for (int r = 0; r < 21; ++r) {
            const int v = stage_record.cell_grid[c * 21 + r];
            if (v < 1) continue;
            // Pass 1 ignores values 36 to 39.
            if (pass == 1 && v >= 36 && v <= 39) continue;
            const int X0 = 32 + 32 * c, Y0 = 32 + 32 * r;
            int zone = 0;
            // Zones are tried in order, so on a shared edge such as y = Y0 + 16 the earlier zone
            // wins. A ball at (X0 + 10, Y0 + 20) misses zone 1 and lands in zone 2.
            if (x >= X0 - 5 && x <= X0 + 37 && y >= Y0 - 7 && y <= Y0 + 16) zone = 1;
            else if (x >= X0 - 5 && x <= X0 + 37 && y >= Y0 + 16 && y <= Y0 + 38) zone = 2;
            else if (x >= X0 - 7 && x <= X0 + 16 && y >= Y0 - 6 && y <= Y0 + 38) zone = 3;
            else if (x >= X0 + 16 && x <= X0 + 39 && y >= Y0 - 6 && y <= Y0 + 38) zone = 4;
            if (zone == 0) continue;
            // Values 21 to 30, 36 to 39 and 43 never turn the ball. With power_mode 1, values 1 to
            // 10, 21 to 60 and 67 to 101 do not either.
            bool reflects = !((v >= 21 && v <= 30) || (v >= 36 && v <= 39) || v == 43);
            if (power_mode == 1 && ((v >= 1 && v <= 10) || (v >= 21 && v <= 60) || (v >= 67 && v <= 101)))
                reflects = false;
            if (reflects) {
                int& d = ball.direction;
                // Each zone maps two pairs of directions to new ones, with kit_random(1) added to
                // an offset; for example, in zone 1 a direction of 6 or 7 becomes kit_random(1) +
                // 4. Directions outside the listed pairs are kept.
                if (zone == 1) {
                    if (d == 2 || d == 3) d = kit_random(1);
                    else if (d == 6 || d == 7) d = kit_random(1) + 4;
                } else if (zone == 2) {
                    if (d == 0 || d == 1) d = kit_random(1) + 2;
                    else if (d == 4 || d == 5) d = kit_random(1) + 6;
                } else if (zone == 3) {
                    if (d == 0 || d == 1) d = kit_random(1) + 4;
                    else if (d == 2 || d == 3) d = kit_random(1) + 6;
                } else {
                    if (d == 4 || d == 5) d = kit_random(1);
                    else if (d == 6 || d == 7) d = kit_random(1) + 2;
                }
            }
            hit_column = c;
            hit_row = r;
            hit_ball = current_ball;
            return v - 1;
        }
    }
    return -1;
}
