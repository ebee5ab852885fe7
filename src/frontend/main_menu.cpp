// Main menu (game mode 1): six entries on a vertical drum turned by Up and
// Down; the entry in the front slot is carried out by Return or Z. Five
// entries leave after a fade to black, the save entry writes the save
// record on the spot.
#include <cstdint>

#include "core/assets.h"
#include "core/failure_notice.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "frontend/frontend_draw.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "play/play_state.h"
#include "replay/replay.h"

int32_t menu_state = 0;
int32_t drum_position = kDrumRest;
int32_t drum_slots[kDrumSlots] = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5};
int32_t menu_choice = 0;
int32_t drum_turn_direction = 0;

namespace {

enum MenuState : int32_t {
    MENU_FADE_IN = 0,
    MENU_ACTIVE = 1,
    MENU_TO_EDITOR = 2,
    MENU_TO_USER_STAGE = 3,
    MENU_TO_TITLE = 4,
    MENU_TO_STAGE_SELECT = 6,
    MENU_TO_EXTRA_SELECT = 7,
};

enum MenuEntry : int32_t {
    ENTRY_EDITOR = 0,
    ENTRY_USER_STAGE = 1,
    ENTRY_TITLE = 2,
    ENTRY_SAVE = 3,
    ENTRY_STAGE_SELECT = 4,
    ENTRY_EXTRA_SELECT = 5,
};

enum TurnDirection : int32_t { TURN_NONE = 0, TURN_DOWN = 1, TURN_UP = 2 };

constexpr int kDrumStep = 5;
constexpr int kFadeInStep = 10;
constexpr int kFadeOutStep = 5;

bool drum_at_rest() { return (drum_position - kDrumRest) % kDrumSlotSpacing == 0; }

int entry_picture(int entry) {
    // Slots only ever hold 0..5; anything else draws nothing.
    if (entry < 0 || entry >= kMenuEntries) return -1;
    return img_dtp[entry + 1];
}

void draw_drum() {
    kit_draw_image(0, 0, img_back[5], 1);
    kit_draw_image(0, 0, img_back[3], 1);
    // Slot 0 first, so the smaller slots further up lie over it.
    for (int k = 0; k < kDrumSlots; ++k) {
        int y = drum_position - kDrumSlotSpacing * k;
        kit_draw_image_rotated(512, y, static_cast<double>(y) / 613.0, 0.0, entry_picture(drum_slots[k]), 1,
                               0);
    }
    kit_draw_image_rotated(512, 74, 1.0, 0.0, img_back[4], 1, 0);
    kit_draw_image_rotated(512, 580, 1.0, 0.0, img_dtp[7], 1, 0);
}

// Slot k takes the entry of slot k - 1; slot 0 the one of slot 11.
void rotate_slots_outward() {
    int32_t last = drum_slots[kDrumSlots - 1];
    for (int k = kDrumSlots - 1; k > 0; --k) drum_slots[k] = drum_slots[k - 1];
    drum_slots[0] = last;
}

// Slot k takes the entry of slot k + 1; slot 11 the one of slot 0.
void rotate_slots_inward() {
    int32_t first = drum_slots[0];
    for (int k = 0; k < kDrumSlots - 1; ++k) drum_slots[k] = drum_slots[k + 1];
    drum_slots[kDrumSlots - 1] = first;
}

void start_turn() {
    bool can_start = drum_at_rest() && drum_turn_direction == TURN_NONE && menu_state == MENU_ACTIVE;
    if (can_start && kit_key_down(KEY_DOWN)) {
        drum_position -= kDrumStep;
        menu_choice = menu_choice == 0 ? kMenuEntries - 1 : menu_choice - 1;
        drum_turn_direction = TURN_DOWN;
    }
    // Re-tested: a Down turn started above has already set the direction,
    // so Down wins when both keys are held.
    can_start = drum_at_rest() && drum_turn_direction == TURN_NONE && menu_state == MENU_ACTIVE;
    if (can_start && kit_key_down(KEY_UP)) {
        menu_choice = menu_choice == kMenuEntries - 1 ? 0 : menu_choice + 1;
        drum_turn_direction = TURN_UP;
        drum_position += kDrumStep;
    }
}

void continue_turn() {
    if (drum_turn_direction == TURN_DOWN) {
        if (!drum_at_rest()) {
            drum_position -= kDrumStep;
        } else {
            drum_position = kDrumRest;
            drum_turn_direction = TURN_NONE;
            rotate_slots_outward();
        }
    } else if (drum_turn_direction == TURN_UP) {
        if (!drum_at_rest()) {
            drum_position += kDrumStep;
        } else {
            drum_position = kDrumRest;
            drum_turn_direction = TURN_NONE;
            rotate_slots_inward();
        }
    }
}

void decide() {
    if (menu_state != MENU_ACTIVE || !decide_pressed()) return;
    fade_level = 255;
    if (menu_choice != ENTRY_SAVE) play_effect(snd_se[3]);
    switch (menu_choice) {
        case ENTRY_EDITOR: menu_state = MENU_TO_EDITOR; break;
        case ENTRY_USER_STAGE: menu_state = MENU_TO_USER_STAGE; break;
        case ENTRY_TITLE: menu_state = MENU_TO_TITLE; break;
        case ENTRY_SAVE:
            // The player gets the same sound whether or not the write worked.
            // Both are written whatever the first did; "SAVED" only when
            // everything was stored (a failure shows its own notice).
            if (write_save_record() & write_kept_replays()) show_saved_notice();
            play_effect(snd_se[8]);
            break;
        case ENTRY_STAGE_SELECT: menu_state = MENU_TO_STAGE_SELECT; break;
        case ENTRY_EXTRA_SELECT: menu_state = MENU_TO_EXTRA_SELECT; break;
        default: break;
    }
}

// Drawing, turning and deciding run in every menu state.
void drum_step() {
    draw_drum();
    start_turn();
    continue_turn();
    decide();
}

void fade_in() {
    if (menu_fade_level < 255) {
        menu_fade_level += kFadeInStep;
    } else {
        menu_state = MENU_ACTIVE;
        kit_play_music(kMusicMainMenu, KIT_PLAY_LOOP);
    }
    // Takes effect for the next pass's drawing.
    set_brightness_level(menu_fade_level);
}

// Hands over to the screen the leaving state stands for.
void leave() {
    switch (menu_state) {
        case MENU_TO_EDITOR:
            enter_screen(MODE_EDITOR);
            kit_stop_music();
            kit_play_music(kMusicEditor, KIT_PLAY_LOOP);
            break;
        case MENU_TO_USER_STAGE:
            // The play screen opens the stage-file dialog itself.
            enter_screen(MODE_PLAY);
            stage_step = -1;
            kit_stop_music();
            break;
        case MENU_TO_TITLE:
            kit_stop_music();
            title_alpha = 0;
            menu_fade_level = 0;
            title_step = 0;
            enter_screen(MODE_TITLE);
            menu_state = MENU_FADE_IN;
            set_brightness_level(255);
            break;
        case MENU_TO_STAGE_SELECT:
            kit_stop_music();
            kit_play_music(kMusicStageSelect, KIT_PLAY_LOOP);
            enter_screen(MODE_STAGE_SELECT);
            break;
        case MENU_TO_EXTRA_SELECT:
            kit_stop_music();
            menu_state = MENU_FADE_IN;
            enter_screen(MODE_EXTRA_SELECT);
            break;
        default: break;
    }
}

void fade_out() {
    set_brightness_level(fade_level);
    if (fade_level > 0)
        fade_level -= kFadeOutStep;
    else
        leave();
}

}  // namespace

void enter_main_menu() {
    menu_state = MENU_FADE_IN;
    menu_fade_level = 0;
}

void reset_menu_drum() {
    drum_position = kDrumRest;
    menu_choice = 0;
    for (int k = 0; k < kDrumSlots; ++k) drum_slots[k] = k % kMenuEntries;
}

void main_menu_screen() {
    // The state at the start of the pass picks the work: a decide in this
    // pass's drum step starts its fade-out in the next one.
    int32_t state = menu_state;
    drum_step();
    switch (state) {
        case MENU_FADE_IN: fade_in(); break;
        case MENU_ACTIVE: break;
        case MENU_TO_EDITOR:
        case MENU_TO_USER_STAGE:
        case MENU_TO_TITLE:
        case MENU_TO_STAGE_SELECT:
        case MENU_TO_EXTRA_SELECT: fade_out(); break;
        default: break;
    }
}
