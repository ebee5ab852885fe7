// Play-screen hand-over values set by the screens that start or end a
// stage run. The rest of the play state lives beside the play code.
#pragma once

#include <cstdint>

// Built-in 0..99, 101 user stage, 102 and up random run (stage number
// index - 101).
extern int32_t stage_index;
// -3 test-play the stage the editor left in the stage record, -2 build a
// random-run stage, -1 load a user stage, 0 load a built-in stage, 1 fade
// in, 2 play.
extern int32_t stage_step;
inline constexpr int32_t kStepEditorTest = -3;
// Starts stage set_stage_number of the chosen stage set.
inline constexpr int32_t kStepSetStage = -4;
// Ball stock when the run was launched; given back on quit (and after
// every end of the editor's test play).
extern int32_t saved_stock;
// Set to 1 by the play screen before it starts the ending roll.
extern int32_t ending_state;
