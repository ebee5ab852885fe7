// Title screen (game mode 0): two backgrounds fade and cross-fade in, the
// two entries fade in, then the player picks the main menu (left, after a
// fade to black) or the options screen (right, at once).
#include <cstdint>

#include "core/assets.h"
#include "core/game_mode.h"
#include "frontend/frontend_draw.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "play/play_replay.h"

int32_t title_step = 0;
int32_t title_alpha = 0;
int32_t title_choice = 0;
int32_t title_pulse_direction = 0;
int32_t title_idle_passes = 0;

namespace {

constexpr int kLeftX = 156, kRightX = 556, kEntryY = 424;
constexpr int kShadedEntryLevel = 100;  // the entry not chosen
constexpr int kDemoIdlePasses = 800;

int title_last_mouse_x = 0, title_last_mouse_y = 0;

// Tiles of menu01: left entry, its highlight, right entry, its highlight.
int left_entry() { return tile_menu01[0]; }
int left_highlight() { return tile_menu01[1]; }
int right_entry() { return tile_menu01[2]; }
int right_highlight() { return tile_menu01[3]; }

void draw_backgrounds() {
    kit_draw_image(0, 0, img_back[2], 0);
    kit_draw_image(0, 0, img_back[1], 0);
}

// The chosen entry in full with its pulsing highlight, the other shaded.
void draw_menu() {
    if (title_choice == 0) {
        kit_draw_image(kLeftX, kEntryY, left_entry(), 1);
        blend_alpha(kShadedEntryLevel);
        kit_draw_image(kRightX, kEntryY, right_entry(), 1);
        blend_alpha(title_alpha);
        kit_draw_image(kLeftX, kEntryY, left_highlight(), 1);
    } else {
        kit_draw_image(kRightX, kEntryY, right_entry(), 1);
        blend_alpha(kShadedEntryLevel);
        kit_draw_image(kLeftX, kEntryY, left_entry(), 1);
        blend_alpha(title_alpha);
        kit_draw_image(kRightX, kEntryY, right_highlight(), 1);
    }
    blend_none();
}

// The highlight swings between 0 and 260 in steps of 10, resting one pass
// at each end while the direction turns.
void pulse() {
    if (title_pulse_direction == 0) {
        if (title_alpha < 255)
            title_alpha += 10;
        else
            title_pulse_direction = 1;
    } else {
        if (title_alpha > 0)
            title_alpha -= 10;
        else
            title_pulse_direction = 0;
    }
}

void fade_in_background() {
    blend_alpha(title_alpha);
    kit_draw_image(0, 0, img_back[2], 0);
    blend_none();
    if (title_alpha < 255) {
        title_alpha += 20;
    } else {
        title_step = 1;
        title_alpha = 0;
        kit_play_music(kMusicTitle, KIT_PLAY_LOOP);
    }
}

void cross_fade() {
    kit_draw_image(0, 0, img_back[2], 0);
    blend_alpha(title_alpha);
    kit_draw_image(0, 0, img_back[1], 0);
    blend_none();
    if (title_alpha < 255) {
        title_alpha += 20;
    } else {
        title_step = 2;
        title_choice = 0;
        title_alpha = 0;
    }
}

// Both entries rise together; the right one stops at its shaded level.
void fade_in_entries() {
    draw_backgrounds();
    blend_alpha(title_alpha);
    kit_draw_image(kLeftX, kEntryY, left_entry(), 1);
    if (title_alpha >= kShadedEntryLevel) blend_alpha(kShadedEntryLevel);
    kit_draw_image(kRightX, kEntryY, right_entry(), 1);
    blend_none();
    if (title_alpha < 255) {
        title_alpha += 20;
    } else {
        title_alpha = 0;
        title_step = 3;
    }
}

// Left alone for 20 seconds, the title screen shows a demo and comes back
// to this very step when it ends.
void count_idle_passes_and_start_demo() {
    const KitInput& input = kit_input();
    bool touched = input.buttons != 0 || input.mouse_x != title_last_mouse_x || input.mouse_y != title_last_mouse_y;
    char system_keys[256];  // a volume key or F5 touches the title too
    kit_read_system_keys(system_keys);
    for (int code = 0; code < 256 && !touched; ++code) touched = input.keys[code] != 0 || system_keys[code] != 0;
    title_last_mouse_x = input.mouse_x;
    title_last_mouse_y = input.mouse_y;
    title_idle_passes = touched ? 0 : title_idle_passes + 1;
    if (title_idle_passes < kDemoIdlePasses || game_mode != MODE_TITLE) return;
    title_idle_passes = 0;
    start_title_demo();
}

void wait_for_choice() {
    draw_backgrounds();
    draw_menu();
    pulse();
    if (key_pressed(KEY_RIGHT)) {
        title_choice = 1;
        play_effect(snd_se[1]);
    } else if (key_pressed(KEY_LEFT)) {
        title_choice = 0;
        play_effect(snd_se[1]);
    }
    if (decide_pressed()) {
        if (title_choice == 0) {
            title_step = 4;
            menu_fade_level = 255;
        } else {
            // The options screen returns to this very step; the music
            // plays on.
            enter_screen(MODE_OPTIONS);
        }
    }
    count_idle_passes_and_start_demo();
}

void fade_out_to_menu() {
    set_brightness_level(menu_fade_level);
    draw_backgrounds();
    draw_menu();
    pulse();
    if (menu_fade_level > 0) {
        menu_fade_level -= 10;
    } else {
        // The brightness stays black; the main menu's fade-in raises it.
        enter_screen(MODE_MAIN_MENU);
        title_step = 0;
        reset_menu_drum();
        kit_stop_music();
    }
}

}  // namespace

void title_screen() {
    switch (title_step) {
        case 0: fade_in_background(); break;
        case 1: cross_fade(); break;
        case 2: fade_in_entries(); break;
        case 3: wait_for_choice(); break;
        case 4: fade_out_to_menu(); break;
        default: break;
    }
}
