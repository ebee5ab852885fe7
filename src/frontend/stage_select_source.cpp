/*
 * Answers the stage select's questions (stage count, strip end, unlock, best score, second figure,
 * heading) from either the chosen stage set or the built-in save record. Every answer first asks
 * selected_set; when it yields nothing, the built-in stages and save record apply.
 */
#include "frontend/stage_select_source.h"

#include <algorithm>

#include "core/save_record.h"
#include "frontend/frontend_state.h"
#include "kit/kit.h"
#include "stage/stage_sets.h"

namespace {

// Null when chosen_set is out of range, the entry has an error, or it holds no stages, so a broken
// or empty set falls back to the built-in stages.
const SetEntry* selected_set() {
    if (chosen_set < 0 || chosen_set >= int32_t(set_library.size())) return nullptr;
    const SetEntry& entry = set_library[size_t(chosen_set)];
    return entry.error.empty() && !entry.stages.empty() ? &entry : nullptr;
}

}  // namespace

bool selecting_set_stages() { return selected_set() != nullptr; }

int selectable_stage_count() {
    const SetEntry* set = selected_set();
    return set ? int(set->stages.size()) : kStageCount;
}

// With 5 stages and a spacing of S, the end is -4 * S.
int selectable_strip_end() { return -(selectable_stage_count() - 1) * kCardSpacing; }

bool selectable_stage_unlocked(int stage) {
    if (selecting_set_stages()) return set_stage_unlocked(stage);
    // The clamp keeps any stage index inside the save record's arrays.
    return save_record.stage_unlock_flags[std::clamp(stage, 0, kStageCount - 1)] != 0;
}

int32_t selectable_best_score(int stage) {
    // A set stage with no record yet reads as 0.
    if (selecting_set_stages()) return set_stage_record(stage) ? set_stage_record(stage)->best_score : 0;
    return save_record.stage_best_scores[std::clamp(stage, 0, kStageCount - 1)];
}

int32_t selectable_second_figure(int stage) {
    if (selecting_set_stages()) return set_stage_record(stage) ? set_stage_record(stage)->fewest_shots : 0;
    // For built-in stages the figure ignores `stage`, so every stage shows the same overall best.
    return save_record.overall_best_score;
}

void draw_selection_heading() {
    const SetEntry* set = selected_set();
    if (!set) return;
    kit_draw_text(40, 120, kit_rgb(255, 255, 255), "%s  by %s  (%d of %d cleared)%s", set->set.info.title.c_str(),
                  set->set.info.author.c_str(), set->cleared, int(set->stages.size()),
                  set->proven ? "  PROVEN" : "");
    // The panel's second figure is the stage's fewest shots here, and a
    // set's records are kept at every clear.
    if (strip_motion != 0) return;
    // The "FEWEST SHOTS" label and the note below are drawn only while the strip is at rest.
    kit_draw_box(600, 512, 716, 578, kit_rgb(10, 20, 44), 1);
    kit_draw_text(612, 536, kit_rgb(120, 230, 140), "FEWEST SHOTS");
    kit_draw_box(200, 588, 830, 608, kit_rgb(10, 20, 44), 1);
    kit_draw_text(330, 590, kit_rgb(170, 170, 190), "the set's records are kept at every clear");
}
