// The screen table: each game mode's screen function and the set-up that
// enter_screen runs when a screen hands over to it.
#include "shell/screens.h"

#include <algorithm>

#include "core/assets.h"
#include "core/failure_notice.h"
#include "core/game_mode.h"
#include "core/shared_state.h"
#include "editor/editor_screen.h"
#include "frontend/frontend_screens.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "modes/modes_screens.h"
#include "play/play_screen.h"

namespace {

// Under the picture's panel, centred: the file and why it was refused.
void draw_error_picture() {
    kit_set_draw_brightness(255, 255, 255);
    kit_draw_image(0, 0, img_back[8], 0);
    // The font is 8 px wide for one-byte characters, 16 px for the others.
    int width = 0;
    for (const char* c = error_screen_text; *c; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x80) width += 8;
        else if (byte >= 0xC0) width += 16;
    }
    kit_draw_text(std::max(0, 512 - width / 2), 580, kit_rgb(255, 208, 208), "%s", error_screen_text);
}

// The editor-error screen returns to the editor within the same pass.
void editor_error_screen() {
    draw_error_picture();
    if (key_hold[KEY_RETURN] == 1 || key_hold[KEY_Z] == 1) {
        enter_screen(MODE_EDITOR);
        stage_editor_screen();
    }
}

// Whether an error screen leads back into the editor: the editor-error
// screen but when a stage file for play failed (PLAY STAGE FILE), the
// data-error screen when the editor refused a file.
bool error_screen_returns_to_editor() {
    if (game_mode == MODE_EDITOR_ERROR) return error_screen_came_from != MODE_PLAY;
    return error_screen_came_from == MODE_EDITOR;
}

// The error screens: back into the editor as above; from anywhere else
// Return, Z or X go back to the main menu, and the picture's line about
// the editor gives way to that.
void error_screen() {
    if (error_screen_returns_to_editor()) {
        editor_error_screen();
        return;
    }
    draw_error_picture();
    // The panel's own gradient (rgb 16,12,27 at row 450 to 11,9,22 at
    // 496) over the picture's line about the editor.
    for (int y = 456; y < 494; ++y) {
        const int step = y - 450;
        kit_draw_box(200, y, 824, y + 1, kit_rgb(16 - 5 * step / 46, 12 - 3 * step / 46, 27 - 5 * step / 46), 1);
    }
    static const char kLine[] = "RETURN, Z or X goes back to the main menu.";
    kit_draw_text(512 - 4 * int(sizeof kLine - 1), 468, kit_rgb(210, 210, 210), "%s", kLine);
    if (key_hold[KEY_RETURN] == 1 || key_hold[KEY_Z] == 1 || key_hold[KEY_X] == 1) {
        kit_stop_music();
        enter_screen(MODE_MAIN_MENU);
    }
}

}  // namespace

void enter_screen(int mode) {
    const int left = game_mode;
    game_mode = mode;
    switch (mode) {
        case MODE_MAIN_MENU: enter_main_menu(); break;
        case MODE_SETTINGS:
            if (left != MODE_SETTINGS) enter_settings(left);
            break;
        case MODE_EXTRA_SELECT: enter_extra_mode_select(); break;
        case MODE_SET_LIST: enter_set_list(); break;
        default: break;  // the other screens start from their own step
    }
}

void run_current_screen() {
    switch (game_mode) {
        case MODE_DATA_ERROR:
        case MODE_EDITOR_ERROR: error_screen(); break;
        case MODE_EDITOR: stage_editor_screen(); break;
        case MODE_BOOT_LOGO:
            if (boot_logo_screen() == 1) enter_screen(MODE_TITLE);
            break;
        case MODE_TITLE: title_screen(); break;
        case MODE_MAIN_MENU: main_menu_screen(); break;
        case MODE_STAGE_SELECT: stage_select_screen(); break;
        case MODE_PLAY: play_screen(); break;
        case MODE_ENDING_ROLL: ending_roll_screen(); break;
        case MODE_EXTRA_SELECT: extra_mode_select_screen(); break;
        case MODE_TARGET_GAME: target_game_screen(); break;
        case MODE_OPTIONS: options_screen(); break;
        case MODE_SET_LIST: set_list_screen(); break;
        case MODE_SETTINGS: settings_screen(); break;
        default: break;  // no screen: the pass still clears and presents
    }
}
