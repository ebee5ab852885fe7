// The script runner's `dump`: the game state as JSON. Each subsystem adds
// its own keys through its hook.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Writes the whole dump to `path`; false when the file cannot be written.
bool write_state_dump(const char* path);

// Subsystem hooks, each adding its keys to `root`.
void dump_play(nlohmann::json& root);      // play, balls, grid, stage
void dump_frontend(nlohmann::json& root);  // frontend
void dump_editor(nlohmann::json& root);    // editor
void dump_modes(nlohmann::json& root);     // modes
