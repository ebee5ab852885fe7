// The play screen's part of the script runner's state dump beside its
// field table: the active balls, the stage's settings and its grid.
#include <nlohmann/json.hpp>

#include "play/ball_table.h"
#include "play/play_screen.h"
#include "stage/stage_record.h"

void dump_play(nlohmann::json& root) {
    nlohmann::json balls = nlohmann::json::array();
    for (int slot = 0; slot < kBallSlots; ++slot) {
        const BallSlot& ball = ball_table[slot];
        if (ball.active)
            balls.push_back({{"slot", slot}, {"x", ball.x}, {"y", ball.y}, {"direction", ball.direction}});
    }
    root["balls"] = balls;
    root["stage"] = {
        {"kind", stage_record.stage_kind},
        {"bar_half_width", stage_record.bar_half_width},
        {"ball_speed", stage_record.ball_speed},
    };
    root["grid"] = stage_record.cell_grid;
}
