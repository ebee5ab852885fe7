// The front end's screens, called once per pass by the shell while the
// game mode selects them, and its part of the script runner's dump.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "core/state_fields.h"

// Returns 1 in the pass in which the logo has finished.
int boot_logo_screen();
void title_screen();
void main_menu_screen();
void stage_select_screen();
void options_screen();
void settings_screen();

// Opens the settings screen, which hands back to `return_mode` (the
// options screen, or the paused play screen) when left.
void enter_settings(int return_mode);
// The F7-F10 volume read-out over any screen: music or effects at
// `percent`, in the settings screen's style.
void draw_volume_read_out_panel(bool music, int percent);

// Set-up of every entry into the main menu: its sub-state and fade-in
// start from the beginning.
void enter_main_menu();

// Adds the "frontend" keys its field table does not dump.
void dump_frontend(nlohmann::json& root);

// The front end's field table (frontend/frontend_fields.cpp).
StateTable frontend_state_table();
