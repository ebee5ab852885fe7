// The editor screens' part of the script runner's state dump beside their
// field table: the selected custom colour, the history, the last test play
// and the colours.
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
    nlohmann::json& editor = root["editor"];
    editor["selected_custom"] = {selected_custom_row, selected_custom_column};
    editor["undo_steps"] = history_undo_steps();
    editor["redo_steps"] = history_redo_steps();
    editor["unsaved"] = stage_has_unsaved_changes();
    editor["test_play"]["outcome"] = test_play_result.outcome;
    editor["test_play"]["score"] = test_play_result.score;
    editor["test_play"]["shots"] = test_play_result.shots;
    // Custom colour (row, column) is entry row + 3 * column.
    editor["custom_palette"] = custom;
    // Same order as the grid: cell (c, r) is entry c * 21 + r.
    editor["cell_colours"] = cell_colours;
}
