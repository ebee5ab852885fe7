// The extra-mode screens' part of the script runner's state dump.
#include "kit/kit.h"
#include "modes/modes_state.h"
#include "modes/play_links.h"
#include "play/play_state.h"
#include "shell/save_record.h"
#include "shell/state_dump.h"

void dump_modes(nlohmann::json& root) {
    nlohmann::json balls = nlohmann::json::array();
    for (int slot = 0; slot < kBallSlots; ++slot) {
        const BallSlot& ball = ball_table[slot];
        if (!ball.active) continue;
        balls.push_back({{"slot", slot}, {"x", ball.x}, {"y", ball.y}, {"direction", ball.direction}});
    }
    root["modes"] = {
        {"select_state", select_state},
        {"select_choice", select_choice},
        {"highlight_level", highlight_level},
        {"highlight_falling", highlight_falling},
        {"target_state", target_state},
        {"target_level", target_level},
        {"hits_left", hits_left},
        {"target_balls", balls},
        {"bar_centre", bar_centre},
        {"control_mode", control_mode},
        {"power_mode", power_mode},
        {"ending_state", ending_state},
        {"scroll_offset", scroll_offset},
        {"roll_start_time", roll_start_time},
        {"music_playing", kit_music_playing()},
        {"target_game_best_level", save_record.target_game_best_level},
        {"random_run_best_stage", save_record.random_run_best_stage},
        {"ball_stock", save_record.ball_stock},
        {"saved_stock", saved_stock},
    };
}
