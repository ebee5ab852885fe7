// The front end's state, listed once (frontend_state.h).
#include "core/state_fields.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/settings_pages.h"

// Lists each front-end global under its name. The table is handed out as the "frontend" table, and
// its entry count comes from the array size, so a new line in `fields` needs no other change.
StateTable frontend_state_table() {
    // Static, so the entries are built on the first call only and stay alive for the returned
    // table to point into. Entries without dumped_as (title_idle_passes, strip_source,
    // builtin_strip_position, settings_mouse_held) get no dump key here. menu_state's key sits at
    // the top level rather than under "frontend.".
    static const StateField fields[] = {
        state_field("logo_step", logo_step).dumped_as("frontend.logo.step"),
        state_field("logo_reveal_edge", logo_reveal_edge).dumped_as("frontend.logo.reveal_edge"),
        state_field("logo_wipe_edge", logo_wipe_edge).dumped_as("frontend.logo.wipe_edge"),
        state_field("title_step", title_step).dumped_as("frontend.title.step"),
        state_field("title_alpha", title_alpha).dumped_as("frontend.title.alpha"),
        state_field("title_choice", title_choice).dumped_as("frontend.title.choice"),
        state_field("title_pulse_direction", title_pulse_direction).dumped_as("frontend.title.pulse_direction"),
        state_field("title_idle_passes", title_idle_passes),
        state_field("menu_state", menu_state).dumped_as("menu_state").set_by_scripts(),
        state_field("drum_position", drum_position).dumped_as("frontend.menu.drum_position"),
        state_field("drum_slots", drum_slots).dumped_as("frontend.menu.drum_slots"),
        state_field("menu_choice", menu_choice).dumped_as("frontend.menu.choice"),
        state_field("drum_turn_direction", drum_turn_direction).dumped_as("frontend.menu.turn_direction"),
        state_field("stage_select_step", stage_select_step).dumped_as("frontend.stage_select.step"),
        state_field("strip_position", strip_position).dumped_as("frontend.stage_select.strip_position"),
        state_field("strip_motion", strip_motion).dumped_as("frontend.stage_select.strip_motion"),
        state_field("band_offset", band_offset).dumped_as("frontend.stage_select.band_offset"),
        state_field("strip_source", strip_source),
        state_field("builtin_strip_position", builtin_strip_position),
        state_field("options_cursor", options_cursor).dumped_as("frontend.options.cursor").set_by_scripts(),
        state_field("settings_cursor", settings_cursor).dumped_as("frontend.settings.cursor").set_by_scripts(),
        state_field("settings_return_mode", settings_return_mode).dumped_as("frontend.settings.return_mode"),
        state_field("settings_page", settings_page).dumped_as("frontend.settings.page"),
        state_field("binding_context", binding_context).dumped_as("frontend.settings.binding_context"),
        state_field("binding_cursor", binding_cursor).dumped_as("frontend.settings.binding_cursor").set_by_scripts(),
        state_field("binding_wait", binding_wait).dumped_as("frontend.settings.binding_wait"),
        state_field("settings_mouse_held", settings_mouse_held),
    };
    // The element count is the array's byte size divided by one entry's size: 27 lines give 27.
    return {"frontend", fields, int(sizeof fields / sizeof fields[0])};
}
