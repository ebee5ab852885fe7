// State of the extra-mode screens: the extra mode select (game mode 5),
// the target game (6) and the ending roll (4). The ending roll's `ending
// state` is a play hand-over value and lives in play/play_state.h.
#pragma once

#include <cstdint>

// ---- extra mode select ------------------------------------------------------
enum SelectState : int32_t {
    SELECT_FADING_IN = 0,
    SELECT_CHOOSING = 1,
    SELECT_LEAVING_TO_MENU = 2,
    SELECT_LEAVING_TO_RANDOM_RUN = 3,
    SELECT_LEAVING_TO_TARGET_GAME = 4,
    SELECT_LEAVING_TO_STAGE_SETS = 5,
};
// The stage sets entry sits over the right panel.
enum SelectChoice : int32_t { CHOICE_TARGET_GAME = 0, CHOICE_RANDOM_RUN = 1, CHOICE_STAGE_SETS = 2 };

extern int32_t select_state;
// Panel chosen: 0 left (target game), 1 right (random run). Kept between
// visits, like the highlight.
extern int32_t select_choice;
// Opacity 0..255 of the highlight on the chosen panel, pulsing by 5.
extern int32_t highlight_level;
// 0 while the highlight level rises, 1 while it falls.
extern int32_t highlight_falling;

// ---- stage set list ---------------------------------------------------------
enum SetListState : int32_t {
    SET_LIST_FADING_IN = 0,
    SET_LIST_CHOOSING = 1,
    SET_LIST_LEAVING_TO_SELECT = 2,
    SET_LIST_LEAVING_TO_STAGES = 3,
};
extern int32_t set_list_state;
// The set under the cursor (index into set_library); kept between visits.
extern int32_t set_list_cursor;

// ---- target game ------------------------------------------------------------
enum TargetState : int32_t {
    TARGET_NEW_LEVEL = 0,
    TARGET_FADING_IN = 1,
    TARGET_PLAYING = 2,
    TARGET_CLEARED = 3,
    TARGET_FAILED = 4,
};
inline constexpr int32_t kMaxHitsLeft = 9999;

extern int32_t target_state;
// Levels cleared in this game; the level shown is target_level + 1.
extern int32_t target_level;
// Touches of the target still needed, 0..9999.
extern int32_t hits_left;
// Balls launched in this game (its replay's shots).
extern int32_t target_balls_launched;

// ---- ending roll ------------------------------------------------------------
enum EndingState : int32_t { ENDING_IDLE = 0, ENDING_START = 1, ENDING_ROLLING = 2, ENDING_FINISHED = 3 };

// How far the staff picture has moved up, in pixels.
extern float scroll_offset;
// The millisecond clock when the roll started.
extern int32_t roll_start_time;

// ---- helpers shared by the screens -----------------------------------------
// Decimal digit of `value` at `place` (1, 10, 100, 1000): always 0..9, so
// it can index a digit tile strip. Negative values (possible only from a
// damaged save record) show as zeros.
inline int digit_at(int32_t value, int32_t place) {
    if (value < 0) return 0;
    return int((value / place) % 10);
}
