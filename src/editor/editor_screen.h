// The stage editor screen, called once per pass by the shell while the
// game mode selects it, and its part of the script runner's dump.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "core/state_fields.h"

void stage_editor_screen();

// Escape while editing: with unsaved changes the editor asks its question
// first ("THROW AWAY THE CHANGES?") and holds the quit (true) until Y is
// answered, which editor_take_quit_confirmed then reports once.
bool editor_holds_quit();
// Escape during a test play of a stage with unsaved changes: true while the
// stage the test started from differs from the one last saved, so that the
// shell ends the test play and the editor asks instead of the game ending.
bool editor_test_play_holds_quit();
bool editor_take_quit_confirmed();

// Adds the "editor" keys its field table does not dump.
void dump_editor(nlohmann::json& root);

// The editor's field table (editor/editor_fields.cpp).
StateTable editor_state_table();
