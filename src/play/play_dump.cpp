// The play screen's part of the script runner's state dump.
#include <nlohmann/json.hpp>

#include "core/save_record.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/missile.h"
#include "play/play_run.h"
#include "play/play_screen.h"
#include "play/play_state.h"
#include "stage/stage_record.h"

void dump_play(nlohmann::json& root) {
    root["play"] = {
        {"stage_step", stage_step},
        {"stage_index", stage_index},
        {"stage_source", stage_source},
        {"play_phase", play_phase},
        {"stage_score", stage_score},
        {"shots_fired", shots_fired},
        {"balls_in_play", balls_in_play},
        {"saved_stock", saved_stock},
        {"ball_speed", ball_speed},
        {"bar_centre", bar_centre},
        {"bar_half_width", bar_half_width},
        {"target_half_width", target_half_width},
        {"power_mode", power_mode},
        {"power_timer", power_timer},
        {"mirror_flag", mirror_flag},
        {"curtain_flag", curtain_flag},
        {"missile_state", missile_state},
    };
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
