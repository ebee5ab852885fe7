// Definitions of the extra-mode screens' state (see modes_state.h), and the
// room's field table. The hand-over slots are the target game's start
// values in a replay (TargetGameValue order).
#include "modes/modes_state.h"

#include "core/save_record.h"
#include "core/shared_state.h"
#include "core/state_fields.h"
#include "modes/modes_screens.h"
#include "modes/play_links.h"
#include "play/play_state.h"
#include "replay/replay_format.h"

// The select screen opens on its fade-in with the target game panel chosen. Each leaving state
// puts select_state back to SELECT_FADING_IN, and X puts select_choice back to the target game, so
// the next visit starts the same way.
int32_t select_state = SELECT_FADING_IN;
int32_t select_choice = CHOICE_TARGET_GAME;
// Shared by both panels and the stage sets entry: the level climbs and falls in steps of 5 between
// 0 and 255, and highlight_falling is 0 while it rises and 1 while it falls.
int32_t highlight_level = 0;
int32_t highlight_falling = 0;

int32_t set_list_state = SET_LIST_FADING_IN;
int32_t set_list_cursor = 0;
// These four target game values sit in the replay hand-over at their TargetGameValue slots and are
// marked put_back_after_watch in the table below.
int32_t target_state = TARGET_NEW_LEVEL;
int32_t target_level = 0;
int32_t hits_left = 0;
int32_t target_balls_launched = 0;

// Pixels the staff picture has risen, set each pass from the milliseconds since roll_start_time
// divided by 12. The start time is a kit_now_ms value, and the difference is masked to 31 bits.
float scroll_offset = 0.0f;
int32_t roll_start_time = 0;

StateTable modes_state_table() {
    // The static array is built on the first call and reused after. dumped_as gives a field's key
    // in the dump. held_elsewhere marks values defined in other rooms, listed so they can be
    // handed over or dumped. Only set_list_cursor is marked as set by scripts.
    static const StateField fields[] = {
        state_field("select_state", select_state).dumped_as("modes.select_state"),
        state_field("select_choice", select_choice).dumped_as("modes.select_choice"),
        state_field("set_list_state", set_list_state),
        state_field("set_list_cursor", set_list_cursor).set_by_scripts(),
        state_field("highlight_level", highlight_level).dumped_as("modes.highlight_level"),
        state_field("highlight_falling", highlight_falling).dumped_as("modes.highlight_falling"),
        state_field("target_state", target_state).dumped_as("modes.target_state").in_hand_over(TARGET_VALUE_STATE).put_back_after_watch(),
        state_field("target_level", target_level).dumped_as("modes.target_level").in_hand_over(TARGET_VALUE_LEVEL).put_back_after_watch(),
        state_field("hits_left", hits_left).dumped_as("modes.hits_left").in_hand_over(TARGET_VALUE_HITS_LEFT).put_back_after_watch(),
        state_field("target_balls_launched", target_balls_launched).in_hand_over(TARGET_VALUE_BALLS_LAUNCHED).put_back_after_watch(),
        state_field("scroll_offset", scroll_offset).dumped_as("modes.scroll_offset"),
        state_field("roll_start_time", roll_start_time).dumped_as("modes.roll_start_time"),
        // Values of lower rooms that the target game starts from or the
        // ending roll runs on.
        state_field("save_record.ball_stock", save_record.ball_stock)
            .held_elsewhere()
            .in_hand_over(TARGET_VALUE_BALL_STOCK),
        state_field("saved_stock", saved_stock).held_elsewhere().in_hand_over(TARGET_VALUE_SAVED_STOCK),
        state_field("bar_centre", bar_centre).held_elsewhere().in_hand_over(TARGET_VALUE_BAR_CENTRE),
        state_field("control_mode", control_mode).held_elsewhere().in_hand_over(TARGET_VALUE_CONTROL_MODE),
        state_field("last_mouse_x", last_mouse_x).held_elsewhere().in_hand_over(TARGET_VALUE_LAST_MOUSE_X),
        state_field("menu_fade_level", menu_fade_level).held_elsewhere().in_hand_over(TARGET_VALUE_MENU_FADE_LEVEL),
        state_field("save_record.target_game_best_level", save_record.target_game_best_level)
            .held_elsewhere()
            .in_hand_over(TARGET_VALUE_BEST_LEVEL),
        state_field("ending_state", ending_state).held_elsewhere().dumped_as("modes.ending_state"),
    };
    // The count is taken from the array itself, so an added entry needs no other change.
    return {"modes", fields, int(sizeof fields / sizeof fields[0])};
}
