// The script runner's `dump`: the game state as JSON. Each room adds its
// own keys through the hook its screen header declares.
#pragma once

// Writes the whole dump to `path`; false when the file cannot be written.
bool write_state_dump(const char* path);
