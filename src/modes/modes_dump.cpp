// The extra-mode screens' part of the script runner's state dump beside
// their field table: whether music plays.
#include <nlohmann/json.hpp>

#include "kit/kit.h"
#include "modes/modes_screens.h"

void dump_modes(nlohmann::json& root) { root["modes"]["music_playing"] = kit_music_playing(); }
