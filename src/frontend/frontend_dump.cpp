// The front-end screens' part of the script runner's state dump.
#include <nlohmann/json.hpp>

#include "core/assets.h"
#include "core/shared_state.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "kit/kit.h"

void dump_frontend(nlohmann::json& root) {
    root["frontend"] = {
        {"logo", {{"step", logo_step}, {"reveal_edge", logo_reveal_edge}, {"wipe_edge", logo_wipe_edge}}},
        {"title",
         {{"step", title_step},
          {"alpha", title_alpha},
          {"choice", title_choice},
          {"pulse_direction", title_pulse_direction}}},
        {"menu",
         {{"drum_position", drum_position},
          {"drum_slots", drum_slots},
          {"choice", menu_choice},
          {"turn_direction", drum_turn_direction}}},
        {"stage_select",
         {{"step", stage_select_step},
          {"strip_position", strip_position},
          {"strip_motion", strip_motion},
          {"band_offset", band_offset},
          {"cursor_stage", cursor_stage()}}},
        {"options", {{"cursor", options_cursor}}},
        // The front end's sound effects that are sounding now: choice
        // (SE01), decide (SE03) and saved (SE08).
        {"sounds",
         {{"SE01", kit_sound_playing(snd_se[1]) != 0},
          {"SE03", kit_sound_playing(snd_se[3]) != 0},
          {"SE08", kit_sound_playing(snd_se[8]) != 0}}},
    };
}
