// The editor screens' part of the script runner's state dump.
#include <nlohmann/json.hpp>

#include "core/save_record.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "play/play_run.h"
#include "stage/stage_record.h"

void dump_editor(nlohmann::json& root) {
    nlohmann::json custom = nlohmann::json::array();
    for (int index = 0; index < kPresetRows * kPresetColumns; ++index)
        custom.push_back({save_record.custom_palette_red[index], save_record.custom_palette_green[index],
                          save_record.custom_palette_blue[index]});
    nlohmann::json cell_colours = nlohmann::json::array();
    for (const auto& colour : stage_record.cell_colours) cell_colours.push_back({colour[0], colour[1], colour[2]});
    root["editor"] = {
        {"sub_state", editor_sub_state},
        {"palette_page", palette_page},
        {"selected_block", selected_block},
        {"tool", editor_tool},
        {"current_colour", current_colour},
        {"click_latch", click_latch},
        {"colour_picker_state", colour_picker_state},
        {"cool_down_counter", cool_down_counter},
        {"button_sounds", editor_button_sounds},
        {"slider_values", slider_values},
        {"slider_drag", slider_drag},
        {"selected_custom", {selected_custom_row, selected_custom_column}},
        {"reset_state", reset_state},
        {"mirror_pen", mirror_pen},
        {"question", editor_question},
        {"undo_steps", history_undo_steps()},
        {"redo_steps", history_redo_steps()},
        {"unsaved", stage_has_unsaved_changes()},
        {"test_play", {{"outcome", test_play_result.outcome}, {"score", test_play_result.score},
                       {"shots", test_play_result.shots}, {"banner", test_play_banner_timer}}},
        // Custom colour (row, column) is entry row + 3 * column.
        {"custom_palette", custom},
        // Same order as the grid: cell (c, r) is entry c * 21 + r.
        {"cell_colours", cell_colours},
    };
}
