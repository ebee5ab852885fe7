// The extra-mode screens' part of the script runner's state dump.
#include <nlohmann/json.hpp>

#include "kit/kit.h"
#include "modes/modes_screens.h"
#include "modes/modes_state.h"
#include "play/play_state.h"

void dump_modes(nlohmann::json& root) {
    root["modes"] = {
        {"select_state", select_state},
        {"select_choice", select_choice},
        {"highlight_level", highlight_level},
        {"highlight_falling", highlight_falling},
        {"target_state", target_state},
        {"target_level", target_level},
        {"hits_left", hits_left},
        {"ending_state", ending_state},
        {"scroll_offset", scroll_offset},
        {"roll_start_time", roll_start_time},
        {"music_playing", kit_music_playing()},
    };
}
