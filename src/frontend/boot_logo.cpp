// Boot logo (game mode -1): a jingle plays while two logo pictures are
// uncovered by clip-rectangle wipes; when it ends a clip edge rising from
// the bottom hides them again.
#include <cstdint>

#include "core/assets.h"
#include "core/game_mode.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "kit/kit.h"

int32_t logo_step = 0;
int32_t logo_reveal_edge = 0;
int32_t logo_wipe_edge = 0;

namespace {

constexpr int kUpperX = 319, kUpperY = 190;
constexpr int kLowerX = 144, kLowerY = 600;

void full_clip() { kit_set_clip_rect(0, 0, 1024, 768); }

}  // namespace

int boot_logo_screen() {
    if (logo_step == 0) {
        kit_play_music(kMusicBootJingle, KIT_PLAY_ONCE);
        logo_step = 1;
        logo_reveal_edge = kUpperY;
        logo_wipe_edge = 0;
        return 0;
    }

    if (logo_step == 1) {
        kit_set_clip_rect(0, 0, 1024, logo_reveal_edge);
        kit_draw_image(kUpperX, kUpperY, img_start[1], 1);
        if (logo_reveal_edge < 504) logo_reveal_edge += 5;
        if (logo_reveal_edge >= 300) {
            kit_set_clip_rect(0, 0, logo_wipe_edge, 768);
            kit_draw_image(kLowerX, kLowerY, img_start[2], 1);
            // The edge runs on while the jingle plays; stop short of
            // overflowing on an endless one (it is clamped to the screen).
            if (logo_wipe_edge < 1 << 30) logo_wipe_edge += 20;
        }
        full_clip();
        if (!kit_music_playing()) {
            logo_step = 2;
            logo_reveal_edge = 768;
        }
        return 0;
    }

    kit_set_clip_rect(0, 0, 1024, logo_reveal_edge);
    kit_draw_image(kUpperX, kUpperY, img_start[1], 1);
    kit_draw_image(kLowerX, kLowerY, img_start[2], 1);
    full_clip();
    if (logo_reveal_edge > 0) {
        logo_reveal_edge -= 20;
        return 0;
    }
    return 1;
}
