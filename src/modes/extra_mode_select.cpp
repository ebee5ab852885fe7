// Extra mode select (game mode 5): two panels, the target game on the left
// and the random run on the right, and over them, beside the record, the
// STAGE SETS entry. Left and Right choose a panel, Up the stage sets and
// Down the left panel again; Z or Return starts the chosen game (also during the fades), X goes
// back to the main menu, R on the target game plays its kept best game.
// Over the panels: the best result of the chosen game.
#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "modes/modes_screens.h"
#include "modes/modes_state.h"
#include "modes/play_links.h"
#include "play/play_state.h"
#include "replay/replay.h"

namespace {

constexpr int kFadeStep = 10;
constexpr int kHighlightStep = 5;
constexpr int kLeftPanelX = 102;
constexpr int kRightPanelX = 502;
constexpr int kPanelY = 400;

void set_brightness_from_menu_fade() {
    const int level = brightness_of(menu_fade_level);
    kit_set_draw_brightness(level, level, level);
}

// Draws the highlight on one panel; Z or Return there starts its game.
void highlight_panel(int x, int32_t leaving_state) {
    kit_set_blend_mode(1, highlight_level);
    kit_draw_image(x, kPanelY, img_effect[29], 1);
    kit_set_blend_mode(0, 0);
    // Once this pass has handed over to another screen a decide would be
    // carried into the next visit and skip it, so it is ignored then.
    if (game_mode != MODE_EXTRA_SELECT) return;
    if (key_pressed(KEY_Z) || key_pressed(KEY_RETURN)) {
        select_state = leaving_state;
        kit_play_sound(snd_se[3], KIT_PLAY_ONCE, 1);
    }
}

void pulse_highlight() {
    if (highlight_falling == 0) {
        if (highlight_level < 255) {
            highlight_level += kHighlightStep;
        } else {
            highlight_falling = 1;
            highlight_level -= kHighlightStep;
        }
    } else if (highlight_level > 0) {
        highlight_level -= kHighlightStep;
    } else {
        highlight_falling = 0;
    }
}

constexpr int kSetsEntryX = 672, kSetsEntryY = 300, kSetsEntryWidth = 200, kSetsEntryHeight = 40;

void draw_stage_sets_entry() {
    kit_draw_box(kSetsEntryX, kSetsEntryY, kSetsEntryX + kSetsEntryWidth, kSetsEntryY + kSetsEntryHeight,
                 kit_rgb(16, 24, 64), 1);
    if (select_choice == CHOICE_STAGE_SETS) {
        kit_set_blend_mode(1, highlight_level);
        kit_draw_box(kSetsEntryX, kSetsEntryY, kSetsEntryX + kSetsEntryWidth, kSetsEntryY + kSetsEntryHeight,
                     kit_rgb(90, 140, 255), 1);
        kit_set_blend_mode(0, 0);
        if (game_mode == MODE_EXTRA_SELECT && (key_pressed(KEY_Z) || key_pressed(KEY_RETURN))) {
            select_state = SELECT_LEAVING_TO_STAGE_SETS;
            kit_play_sound(snd_se[3], KIT_PLAY_ONCE, 1);
        }
    }
    kit_draw_box(kSetsEntryX, kSetsEntryY, kSetsEntryX + kSetsEntryWidth, kSetsEntryY + kSetsEntryHeight,
                 kit_rgb(200, 210, 255), 0);
    kit_draw_text(kSetsEntryX + 60, kSetsEntryY + 12, kit_rgb(255, 255, 255), "STAGE SETS");
}

void draw_background_and_panels() {
    kit_draw_image(0, 0, img_back[9], 0);
    kit_draw_image(kLeftPanelX, kPanelY, img_effect[30], 1);
    kit_draw_image(kRightPanelX, kPanelY, img_effect[30], 1);
    if (select_choice == CHOICE_TARGET_GAME) highlight_panel(kLeftPanelX, SELECT_LEAVING_TO_TARGET_GAME);
    if (select_choice == CHOICE_RANDOM_RUN) highlight_panel(kRightPanelX, SELECT_LEAVING_TO_RANDOM_RUN);
    kit_draw_image(kLeftPanelX, kPanelY, img_effect[31], 1);
    kit_draw_image(kRightPanelX, kPanelY, img_effect[32], 1);
    draw_stage_sets_entry();
    pulse_highlight();
}

void draw_record_of_choice() {
    int32_t record;
    if (select_choice == CHOICE_TARGET_GAME) {
        record = save_record.target_game_best_level;
    } else if (select_choice == CHOICE_RANDOM_RUN) {
        record = save_record.random_run_best_stage;
    } else {
        return;
    }
    kit_draw_image(200, 280, img_effect[35], 1);
    const int32_t places[4] = {1000, 100, 10, 1};
    for (int k = 0; k < 4; ++k) kit_draw_image(410 + 50 * k, 280, tile_suuzi2[digit_at(record, places[k])], 1);
}

// R with the target game chosen plays the kept best target game; the
// select stays as it is and is returned to when the replay ends.
void watch_kept_target_game() {
    if (!key_pressed(KEY_R) || select_choice != CHOICE_TARGET_GAME || select_state != SELECT_CHOOSING ||
        game_mode != MODE_EXTRA_SELECT)
        return;
    ReplayRecord replay;
    std::string error;
    if (load_kept_target_replay(replay, error) && start_replay(replay, WATCH_PLAYER, MODE_EXTRA_SELECT, error)) return;
    replay_message = "Replay: " + error;
    replay_message_timer = 120;
}

// The fade-out shared by the three leaving states; true in the pass in
// which it reaches black and the screen hands over.
bool fade_out_done() {
    set_brightness_from_menu_fade();
    if (menu_fade_level > 0) {
        menu_fade_level -= kFadeStep;
        return false;
    }
    return true;
}

}  // namespace

void enter_extra_mode_select() { menu_fade_level = 0; }

void extra_mode_select_screen() {
    switch (select_state) {
    case SELECT_FADING_IN:
        set_brightness_from_menu_fade();
        if (menu_fade_level < 255) {
            menu_fade_level += kFadeStep;
        } else {
            select_state = SELECT_CHOOSING;
            kit_play_music(kMusicExtraSelect, KIT_PLAY_LOOP);
        }
        draw_background_and_panels();
        break;
    case SELECT_CHOOSING:
        // The panels come first: Right and Z in one pass start the game
        // that was chosen before.
        draw_background_and_panels();
        if (key_pressed(KEY_LEFT)) select_choice = CHOICE_TARGET_GAME;
        if (key_pressed(KEY_RIGHT)) select_choice = CHOICE_RANDOM_RUN;
        if (key_pressed(KEY_UP)) select_choice = CHOICE_STAGE_SETS;
        if (key_pressed(KEY_DOWN) && select_choice == CHOICE_STAGE_SETS) select_choice = CHOICE_TARGET_GAME;
        if (key_pressed(KEY_X)) {
            select_state = SELECT_LEAVING_TO_MENU;
            select_choice = CHOICE_TARGET_GAME;
        }
        watch_kept_target_game();
        break;
    case SELECT_LEAVING_TO_MENU:
        if (fade_out_done()) {
            enter_screen(MODE_MAIN_MENU);
            select_state = SELECT_FADING_IN;
        }
        draw_background_and_panels();
        break;
    case SELECT_LEAVING_TO_RANDOM_RUN:
        if (fade_out_done()) {
            saved_stock = save_record.ball_stock;
            stage_index = kFirstRandomRunIndex;
            enter_screen(MODE_PLAY);
            stage_step = -2;
            select_state = SELECT_FADING_IN;
            kit_stop_music();
        }
        draw_background_and_panels();
        break;
    case SELECT_LEAVING_TO_TARGET_GAME:
        if (fade_out_done()) {
            enter_screen(MODE_TARGET_GAME);
            select_state = SELECT_FADING_IN;
            power_mode = POWER_NONE;
            saved_stock = save_record.ball_stock;
            kit_stop_music();
        }
        draw_background_and_panels();
        break;
    case SELECT_LEAVING_TO_STAGE_SETS:
        if (fade_out_done()) {
            enter_screen(MODE_SET_LIST);
            select_state = SELECT_FADING_IN;
        }
        draw_background_and_panels();
        break;
    default:
        break;
    }
    draw_record_of_choice();
}
