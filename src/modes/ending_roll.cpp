// Ending roll (game mode 4): after the last built-in stage the staff
// picture rises from the bottom edge, one pixel every 12 ms of the clock,
// while the ending music plays once; when the music ends the game goes to
// the stage select. The roll lasts exactly as long as the music.
#include "core/assets.h"
#include "core/game_mode.h"
#include "core/shared_state.h"
#include "kit/kit.h"
#include "modes/modes_screens.h"
#include "modes/modes_state.h"
#include "play/play_state.h"

namespace {

constexpr float kStaffLeft = 112.0f;
constexpr float kScreenBottom = 768.0f;
constexpr int kMillisecondsPerPixel = 12;

void draw_staff_picture() { kit_draw_image_f(kStaffLeft, kScreenBottom - scroll_offset, img_staff, 0); }

}  // namespace

void ending_roll_screen() {
    switch (ending_state) {
    case ENDING_START:
        scroll_offset = 0.0f;
        draw_staff_picture();
        ending_state = ENDING_ROLLING;
        kit_set_draw_brightness(255, 255, 255);
        kit_play_music(kMusicEnding, KIT_PLAY_ONCE);
        roll_start_time = kit_now_ms();
        break;
    case ENDING_ROLLING: {
        draw_staff_picture();
        // The clock is 31 bits wide; the mask keeps the elapsed time right
        // across its wrap.
        const int32_t elapsed = (kit_now_ms() - roll_start_time) & 0x7fffffff;
        scroll_offset = float(elapsed / kMillisecondsPerPixel);
        if (!kit_music_playing()) ending_state = ENDING_FINISHED;
        break;
    }
    case ENDING_FINISHED: {
        const int level = brightness_of(menu_fade_level);
        kit_set_draw_brightness(level, level, level);
        stage_step = 0;
        enter_screen(MODE_STAGE_SELECT);
        kit_play_music(kMusicStageSelect, KIT_PLAY_LOOP);
        break;
    }
    default:
        break;
    }
}
