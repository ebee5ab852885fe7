// State of the current stage run and the play frame that drives it.
#pragma once

#include <cstdint>

#include "stage/stage_record.h"

enum PlayPhase : int32_t {
    PHASE_RUNNING = 0,
    PHASE_CLEARED = 1,         // lasts one frame
    PHASE_CLEAR_BANNER = 2,
    PHASE_FAILED = 3,          // lasts one frame
    PHASE_FAILURE_BANNER = 4,
    PHASE_PAUSE_MENU = 5,
    PHASE_HELP_PAGE = 6,
    PHASE_LEAVING = 7,
};

// Where the stage in the record came from (StageSource).
extern int32_t stage_source;
// User stages and the editor's test play: firing takes no ball from the
// stock and the backdrop does not shake.
inline bool plays_like_user_stage() {
    return stage_source == SOURCE_USER || stage_source == SOURCE_EDITOR_TEST || stage_source == SOURCE_SET;
}

// 1 while the run plays with assist on: set at its start from the assist
// setting (a replay's from the replay), never changed during the run.
extern int32_t stage_assisted;
inline constexpr int kAssistExtraStock = 10;
// Passes since the run's start while it runs (play phase 0): its time.
extern int32_t stage_passes;
// The stage's records as they stood before this run's clear changed them.
extern int32_t best_score_before;
extern int32_t fewest_shots_before;
// 1 once Return was pressed over the clear banner: the fade-out starts
// without waiting for the clear sound to end.
extern int32_t clear_wait_skipped;
// Drawn over the field: the stage's name and hint for its first passes,
// the clear's summary over the clear banner, the assist tag on the panel.
void draw_stage_start_text();
void draw_clear_summary();
void draw_assist_tag();
// The name shown at a stage's start.
const char* stage_start_title();
// Passes the stage's name and hint stay over the field at its start.
inline constexpr int kStageTextPasses = 80;

// How the editor's last test play ended, with its score and shots; the
// editor shows them on its way back and nothing keeps them.
enum TestPlayOutcome : int32_t { TEST_PLAY_NONE = 0, TEST_PLAY_CLEARED = 1, TEST_PLAY_FAILED = 2, TEST_PLAY_QUIT = 3 };
struct TestPlayResult {
    int32_t outcome;
    int32_t score;
    int32_t shots;
};
extern TestPlayResult test_play_result;
extern int32_t play_phase;
extern int32_t stage_score;
extern int32_t shots_fired;
extern int32_t balls_in_play;
// Offset of the stage background, shaken by the missile blast.
extern int32_t screen_shake;
// Set by any step that wants the tick sound; played once at frame end.
extern bool tick_request;
// False runs the play logic without drawing (benchmarks, autoplayer).
extern bool play_drawing;

// Resets the run's state at every stage start (the play tests start from
// it too); ends with stage step 1.
void reset_play_for_stage_start();
// One pass of the play frame: fire, ball pass, blasts, grid, bar, effects,
// clear and failure checks, result phases, tick, generator cooldowns.
void play_frame();
// The clear/failure banners and their fade-outs (play frame step 8).
void run_result_phases();
// Pause menu, help page and the fade-out when leaving (stage step 2 only).
void run_pause_handling();
// The fade-out after "quit" in the pause menu, then the hand-over.
void run_leaving_phase();

// The stock and the score are capped before the panel shows them.
void clamp_stock_and_score();
// Panel background and the six read-outs.
void draw_side_panel();
void draw_stage_number();

// Plays a sound effect once at once, restarting its oldest buffer.
void play_se(int number);
