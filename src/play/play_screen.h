// The play screen, called once per pass by the shell while the game mode
// selects it, and its part of the script runner's dump.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "core/state_fields.h"

void play_screen();
// Whether a Space pressed now would open the pause menu (a stage running
// after its fade-in).
bool play_pause_would_take();
// Whether the stage running is the editor's test play, and ending it as
// its pause menu's quit does (back to the editor).
bool play_is_editor_test();
void leave_editor_test_play();

// Adds the "balls", "grid" and "stage" keys (the "play" keys come from its
// field table).
void dump_play(nlohmann::json& root);

// The play room's field table (play/play_fields.cpp).
StateTable play_state_table();
