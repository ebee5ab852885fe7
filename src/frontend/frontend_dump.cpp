// The front-end screens' part of the script runner's state dump beside
// their field table: the stage under the cursor and the sounds playing.
#include <nlohmann/json.hpp>

#include "core/assets.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "kit/kit.h"

void dump_frontend(nlohmann::json& root) {
    nlohmann::json& frontend = root["frontend"];
    frontend["stage_select"]["cursor_stage"] = cursor_stage();
    // The front end's sound effects that are sounding now: choice (SE01),
    // decide (SE03) and saved (SE08).
    frontend["sounds"] = {{"SE01", kit_sound_playing(snd_se[1]) != 0},
                          {"SE03", kit_sound_playing(snd_se[3]) != 0},
                          {"SE08", kit_sound_playing(snd_se[8]) != 0}};
}
