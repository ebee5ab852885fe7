// The extra modes' screens, called once per pass by the shell while the
// game mode selects them, and their part of the script runner's dump.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "core/state_fields.h"

void ending_roll_screen();
void extra_mode_select_screen();
void target_game_screen();
void set_list_screen();

// Set-up of every entry into the extra mode select: its fade-in starts
// from black.
void enter_extra_mode_select();
// Set-up of every entry into the stage set list: the sets are looked for
// again and its fade-in starts from black.
void enter_set_list();

// Adds the "modes" keys its field table does not dump.
void dump_modes(nlohmann::json& root);

// The extra modes' field table (modes/modes_state.cpp).
StateTable modes_state_table();
