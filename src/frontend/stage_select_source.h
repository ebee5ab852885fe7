// What the stage select shows: the built-in stages with the save record's
// records, or the stages of the chosen stage set with the set's progress.
#pragma once

#include <cstdint>

// True while a stage set is chosen (stage/stage_sets.h: chosen_set).
bool selecting_set_stages();
int selectable_stage_count();
// The strip position that puts the last stage under the cursor.
int selectable_strip_end();
bool selectable_stage_unlocked(int stage);
int32_t selectable_best_score(int stage);
// The panel's second figure: the overall best score, or the set stage's
// fewest shots.
int32_t selectable_second_figure(int stage);
// The set's title and author over the strip (nothing for the built-in).
void draw_selection_heading();
