// Options screen (game mode 7): window size for the next start, reset of
// the saved progress behind a yes/no question, back to the title, and
// below them the way to the settings screen (S or a click). No fade and no music of its
// own: the title's music plays on.
#include <cstdint>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "frontend/frontend_draw.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/settings_draw.h"
#include "frontend/settings_pages.h"
#include "replay/replay.h"

int32_t options_cursor = 2;

namespace {

enum Cursor : int32_t { CURSOR_WINDOW_SIZE = 0, CURSOR_RESET = 1, CURSOR_BACK = 2, CURSOR_QUESTION = 3 };

constexpr int kEntryX = 362;

// The settings entry, under the pictured ones, drawn as the settings
// screen draws its rows. It has a key of its own (S, a gamepad's Y) and
// takes a click, so that the cursor's entries keep their keys as they are.
constexpr int kSettingsTop = 520, kSettingsBottom = 568;

void draw_settings_entry() {
    draw_settings_panel(kEntryX, kSettingsTop, kEntryX + 300, kSettingsBottom);
    kit_draw_text(kEntryX + 150 - 6 * 8, 536, settings_gold(), "S  SETTINGS");
}

bool settings_entry_chosen() {
    if (key_pressed(KEY_S)) return true;
    int x = 0, y = 0;
    kit_mouse_position(&x, &y);
    settings_mouse_held = (kit_mouse_buttons() & 1) != 0 ? settings_mouse_held + 1 : 0;
    return settings_mouse_held == 1 && x >= kEntryX && x < kEntryX + 300 && y >= kSettingsTop && y < kSettingsBottom;
}

void draw_entries() {
    kit_draw_image(0, 0, img_back[1], 0);
    int option = save_record.window_size_option;
    // opt_01..opt_03 show window sizes 0..2; any other value shows nothing.
    if (option >= 0 && option <= 2) kit_draw_image(kEntryX, 200, img_opt[option + 1], 0);
    kit_draw_image(kEntryX, 300, img_opt[4], 0);
    kit_draw_image(kEntryX, 400, img_opt[5], 0);
    if (options_cursor < CURSOR_QUESTION) kit_draw_image(kEntryX, 200 + 100 * options_cursor, img_opt[6], 1);
    draw_settings_entry();
}

void move_cursor() {
    if (key_pressed(KEY_UP) && options_cursor > CURSOR_WINDOW_SIZE) --options_cursor;
    if (key_pressed(KEY_DOWN) && options_cursor < CURSOR_BACK) ++options_cursor;
}

void decide() {
    switch (options_cursor) {
        case CURSOR_WINDOW_SIZE:
            // Takes effect at the next start; the window keeps its size.
            ++save_record.window_size_option;
            if (save_record.window_size_option > 2) save_record.window_size_option = 0;
            write_save_record();
            write_kept_replays();
            break;
        case CURSOR_RESET: options_cursor = CURSOR_QUESTION; break;
        case CURSOR_BACK: enter_screen(MODE_TITLE); break;
        default: break;
    }
}

void reset_question() {
    kit_draw_image(112, 600, img_effect[36], 0);
    if (key_pressed(KEY_Y)) {
        reset_progress();
        play_effect(snd_se[8]);
        options_cursor = CURSOR_RESET;
    }
    if (key_pressed(KEY_X)) options_cursor = CURSOR_RESET;
}

}  // namespace

void options_screen() {
    draw_entries();
    // Not while the reset question is asked (its keys are Y and X alone).
    if (options_cursor != CURSOR_QUESTION && settings_entry_chosen()) {
        enter_screen(MODE_SETTINGS);
        return;
    }
    move_cursor();
    if (decide_pressed())
        decide();
    else if (options_cursor == CURSOR_QUESTION)
        reset_question();
}
