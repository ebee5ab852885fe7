// The stage editor screen, called once per pass by the shell while the
// game mode selects it, and its part of the script runner's dump.
#pragma once

#include <nlohmann/json_fwd.hpp>

void stage_editor_screen();

// Adds the "editor" keys.
void dump_editor(nlohmann::json& root);
