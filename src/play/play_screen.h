// The play screen, called once per pass by the shell while the game mode
// selects it, and its part of the script runner's dump.
#pragma once

#include <nlohmann/json_fwd.hpp>

void play_screen();

// Adds the "play", "balls", "grid" and "stage" keys.
void dump_play(nlohmann::json& root);
