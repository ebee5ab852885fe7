// The editor's state, listed once (editor_state.h).
#include "core/state_fields.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "editor/set_dialog.h"

// Each editor global gets one row, and state_field picks its kind from the variable's type. Rows
// without dumped_as, such as the mouse position, the quit confirmation and the selected custom row
// and column, are still snapshotted but stay out of the dump.
StateTable editor_state_table() {
    // The static array is built once and lives for the whole run, so StateSnapshot's pointers into
    // it stay valid. No row has a hand-over slot, a check place, settable or borrowed, so
    // take_hand_over leaves every slot 0, checked_values returns 0 and a snapshot takes all rows.
    static const StateField fields[] = {
        state_field("editor_sub_state", editor_sub_state).dumped_as("editor.sub_state"),
        state_field("palette_page", palette_page).dumped_as("editor.palette_page"),
        state_field("selected_block", selected_block).dumped_as("editor.selected_block"),
        state_field("editor_tool", editor_tool).dumped_as("editor.tool"),
        state_field("current_colour", current_colour).dumped_as("editor.current_colour"),
        state_field("click_latch", click_latch).dumped_as("editor.click_latch"),
        state_field("colour_picker_state", colour_picker_state).dumped_as("editor.colour_picker_state"),
        state_field("cool_down_counter", cool_down_counter).dumped_as("editor.cool_down_counter"),
        state_field("editor_mouse_x", editor_mouse_x),
        state_field("editor_mouse_y", editor_mouse_y),
        state_field("mirror_pen", mirror_pen).dumped_as("editor.mirror_pen"),
        state_field("editor_question", editor_question).dumped_as("editor.question"),
        state_field("editor_quit_confirmed", editor_quit_confirmed),
        state_field("test_play_banner_timer", test_play_banner_timer).dumped_as("editor.test_play.banner"),
        state_field("editor_button_sounds", editor_button_sounds).dumped_as("editor.button_sounds"),
        state_field("slider_values", slider_values).dumped_as("editor.slider_values"),
        state_field("slider_drag", slider_drag).dumped_as("editor.slider_drag"),
        state_field("selected_custom_row", selected_custom_row),
        state_field("selected_custom_column", selected_custom_column),
        state_field("reset_state", reset_state).dumped_as("editor.reset_state"),
        state_field("set_dialog_open", set_dialog_open).dumped_as("editor.set_dialog.open"),
        state_field("set_dialog_focus", set_dialog_focus),
        state_field("set_dialog_cursor", set_dialog_cursor),
        state_field("set_dialog_stage_cursor", set_dialog_stage_cursor),
        state_field("set_dialog_text", set_dialog_text),
        state_field("set_dialog_message", set_dialog_message).dumped_as("editor.set_dialog.message"),
        state_field("set_dialog_sets", set_dialog_sets),
    };
    // The count follows the array's length (27 rows now), so adding a row needs no other change.
    return {"editor", fields, int(sizeof fields / sizeof fields[0])};
}
