// The return from a watch. A watch runs a stage or a target game on the
// real state: the fields that the rooms' tables mark as put back after a
// watch (what the screen it returns to, or the game after it, reads) are
// kept when it starts and put back when it ends, with the random
// generator; then the screen it was started from takes over, drawn and
// sounding as it was.
#include "shell/watch_return.h"

#include <cstdint>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/shared_state.h"
#include "core/state_fields.h"
#include "kit/kit.h"
#include "replay/replay.h"
#include "shell/state_tables.h"

namespace {

StateSnapshot kept_state;
uint64_t kept_random_state = 0;
int kept_return_mode = MODE_TITLE;

bool kept_by_watch(const StateField& field) { return field.kept_by_watch; }

void keep_for_return(int return_mode) {
    const StateTables tables = room_state_tables();
    kept_state.take(tables.tables, tables.count, kept_by_watch);
    kept_random_state = kit_random_state();
    kept_return_mode = return_mode;
}

void return_from_watch() {
    kept_state.restore();
    kit_set_random_state(kept_random_state);
    // The title screen shows at full brightness whatever the fade level.
    const int brightness = kept_return_mode == MODE_TITLE ? 255 : fade_level;
    kit_set_draw_brightness(brightness, brightness, brightness);
    const int32_t menu_fade_kept = menu_fade_level;
    kit_stop_music();
    enter_screen(kept_return_mode);
    if (kept_return_mode == MODE_STAGE_SELECT) kit_play_music(kMusicStageSelect, KIT_PLAY_LOOP);
    if (kept_return_mode == MODE_TITLE) kit_play_music(kMusicTitle, KIT_PLAY_LOOP);
    if (kept_return_mode == MODE_EXTRA_SELECT) {
        // Its set-up starts a fade-in; it was watched from where it stood,
        // drawn at its menu fade level.
        menu_fade_level = menu_fade_kept;
        const int level = brightness_of(menu_fade_level);
        kit_set_draw_brightness(level, level, level);
        kit_play_music(kMusicExtraSelect, KIT_PLAY_LOOP);
    }
}

}  // namespace

void register_watch_return_to_screens() {
    register_watch_return(WatchReturn{keep_for_return, return_from_watch});
}
