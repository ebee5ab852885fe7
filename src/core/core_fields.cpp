// The core room's state, listed once: what every screen shares, the save
// record and the settings in memory, and the failures being told.
#include "core/failure_notice.h"
#include "core/save_record.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "core/state_fields.h"

// Each entry pairs a name with its variable and carries the options chained onto it. Only
// game_mode and the two fade levels are dumped_as and set_by_scripts, and put_back_after_watch is
// on the fade levels and save_record.
StateTable core_state_table() {
    // The array is static, so the pointer in the returned table stays valid after the call.
    static const StateField fields[] = {
        state_field("game_mode", game_mode).dumped_as("game_mode").set_by_scripts(),
        state_field("key_hold", key_hold),
        state_field("fade_level", fade_level).dumped_as("fade_level").set_by_scripts().put_back_after_watch(),
        state_field("menu_fade_level", menu_fade_level).dumped_as("menu_fade_level").set_by_scripts().put_back_after_watch(),
        state_field("startup_directory", startup_directory),
        state_field("file_dialog_settings", file_dialog_settings),
        state_field("save_record", save_record).put_back_after_watch(),
        state_field("save_record_block", save_record_block),
        state_field("game_settings", game_settings),
        state_field("failure_notice_text", failure_notice_text),
        state_field("failure_notice_passes_left", failure_notice_passes_left),
        state_field("saved_notice_passes_left", saved_notice_passes_left),
        state_field("error_screen_text", error_screen_text),
        state_field("error_screen_came_from", error_screen_came_from),
    };
    // The count comes from the array's size, so adding an entry needs no other change.
    return {"core", fields, int(sizeof fields / sizeof fields[0])};
}
