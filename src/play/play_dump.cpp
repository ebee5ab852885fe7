// The play screen's part of the script runner's state dump.
#include "editor/stage_record.h"
#include "play/play_state.h"
#include "shell/state_dump.h"

void dump_play(nlohmann::json& root) {
    root["play"] = {
        {"stage_step", stage_step},
        {"stage_index", stage_index},
        {"saved_stock", saved_stock},
    };
    root["stage"] = {
        {"kind", stage_record.stage_kind},
        {"bar_half_width", stage_record.bar_half_width},
        {"ball_speed", stage_record.ball_speed},
    };
    root["grid"] = stage_record.cell_grid;
}
