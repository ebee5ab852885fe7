// Options screen (game mode 7): window size for the next start, reset of
// the saved progress behind a yes/no question, back to the title, and
// below them the way to the settings screen. No fade and no music of its
// own: the title's music plays on.
#include <cstdint>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "frontend/frontend_draw.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/settings_draw.h"
#include "replay/replay.h"

int32_t options_cursor = 2;

namespace {

enum Cursor : int32_t {
    CURSOR_WINDOW_SIZE = 0, CURSOR_RESET = 1, CURSOR_BACK = 2, CURSOR_QUESTION = 3, CURSOR_SETTINGS = 4
};

constexpr int kEntryX = 362;

// The settings entry, under the pictured ones, drawn as the settings
// screen draws its rows.
void draw_settings_entry(bool selected) {
    draw_settings_panel(kEntryX, 520, kEntryX + 300, 568);
    if (selected) {
        blend_alpha(90);
        kit_draw_box(kEntryX + 6, 526, kEntryX + 294, 562, settings_gold(), 1);
        blend_none();
    }
    kit_draw_text(kEntryX + 150 - 4 * 8, 536, selected ? settings_gold() : settings_ink(), "SETTINGS");
}

void draw_entries() {
    kit_draw_image(0, 0, img_back[1], 0);
    int option = save_record.window_size_option;
    // opt_01..opt_03 show window sizes 0..2; any other value shows nothing.
    if (option >= 0 && option <= 2) kit_draw_image(kEntryX, 200, img_opt[option + 1], 0);
    kit_draw_image(kEntryX, 300, img_opt[4], 0);
    kit_draw_image(kEntryX, 400, img_opt[5], 0);
    if (options_cursor < CURSOR_QUESTION) kit_draw_image(kEntryX, 200 + 100 * options_cursor, img_opt[6], 1);
    draw_settings_entry(options_cursor == CURSOR_SETTINGS);
}

// Down from the last entry, the settings; up from there, back to it.
void move_cursor() {
    if (options_cursor == CURSOR_SETTINGS) {
        if (key_pressed(KEY_UP)) options_cursor = CURSOR_BACK;
        return;
    }
    if (key_pressed(KEY_UP) && options_cursor > CURSOR_WINDOW_SIZE) --options_cursor;
    if (key_pressed(KEY_DOWN) && options_cursor == CURSOR_BACK) options_cursor = CURSOR_SETTINGS;
    else if (key_pressed(KEY_DOWN) && options_cursor < CURSOR_BACK) ++options_cursor;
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
        case CURSOR_SETTINGS: enter_screen(MODE_SETTINGS); break;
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
    move_cursor();
    if (decide_pressed())
        decide();
    else if (options_cursor == CURSOR_QUESTION)
        reset_question();
}
