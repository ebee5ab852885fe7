// Play screen (game mode 3): stage start, fade-in, play and pause.
#include <algorithm>

#include "core/assets.h"
#include "core/failure_notice.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "replay/replay.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/missile.h"
#include "play/play_replay.h"
#include "play/play_run.h"
#include "play/play_screen.h"
#include "play/play_state.h"
#include "play/random_run.h"
#include "stage/stage_record.h"
#include "stage/stage_sets.h"

int32_t stage_index = 0;
int32_t stage_step = 0;
int32_t saved_stock = 0;
int32_t ending_state = 0;

namespace {

// A stage file's bar width and ball speed are taken as they come inside
// their ranges; values outside (a damaged file) are bounded to them so the
// bar stays drawable and a frame's steps stay finite.
void take_bar_and_speed_from_record() {
    bar_half_width = std::clamp(stage_record.bar_half_width, kMinBarHalfWidth, kMaxBarHalfWidth);
    target_half_width = bar_half_width;
    ball_speed = std::clamp(stage_record.ball_speed, 1, kMaxBallSpeed);
}

// Assist, for a run that starts now: balls one speed step slower, and a
// stock of at least kAssistExtraStock more than a new game's (a floor, so
// starting stage after stage never piles balls up).
void apply_assist_at_start(int32_t base_stock) {
    stage_assisted = game_settings.assist != 0 ? 1 : 0;
    if (!stage_assisted) return;
    ball_speed = std::max(ball_speed - 1, kMinBallSpeed);
    save_record.ball_stock = std::max(save_record.ball_stock, base_stock + kAssistExtraStock);
}

void start_builtin_stage() {
    load_builtin_stage(stage_index);
    if (stage_record.stage_kind != kBuiltinStageKind)
        enter_error_screen(MODE_DATA_ERROR, builtin_stage_path(stage_index), "not a built-in stage");
    take_bar_and_speed_from_record();
    apply_assist_at_start(11);
    stage_source = SOURCE_BUILTIN;
    reset_play_for_stage_start();
    if (game_mode == MODE_PLAY) begin_stage_recording();
}

void start_user_stage() {
    if (stage_file_dialogs(STAGE_DIALOG_OPEN) == STAGE_DIALOG_CANCELLED) {
        // No file chosen: back to the main menu as it was left, the same
        // entry in front; its fade-in starts the menu music again.
        enter_screen(MODE_MAIN_MENU);
        return;
    }
    if (stage_record.stage_kind != kUserStageKind)
        enter_error_screen(MODE_DATA_ERROR, file_dialog_settings.file_name, "not a player's stage file");
    take_bar_and_speed_from_record();
    apply_assist_at_start(11);
    stage_source = SOURCE_USER;
    stage_index = kUserStageIndex;
    reset_play_for_stage_start();
    if (game_mode == MODE_PLAY) begin_stage_recording();
}

// The editor leaves its stage in the record and the player's stock in the
// saved stock; the test is played from a stock of 11.
void start_editor_test_stage() {
    take_bar_and_speed_from_record();
    save_record.ball_stock = 11;
    stage_assisted = 0;
    stage_source = SOURCE_EDITOR_TEST;
    stage_index = kUserStageIndex;
    reset_play_for_stage_start();
}

// A stage of the chosen set, from a stock of 11 (the stock its proof was
// played from; more with assist); the player's own stock waits in the
// saved stock.
void start_set_stage() {
    std::string error;
    if (!load_chosen_set_stage(set_stage_number, error)) {
        enter_error_screen(MODE_DATA_ERROR, "stage set", error.c_str());
        return;
    }
    take_bar_and_speed_from_record();
    save_record.ball_stock = 11;
    apply_assist_at_start(11);
    stage_source = SOURCE_SET;
    stage_index = kUserStageIndex;
    reset_play_for_stage_start();
    if (game_mode == MODE_PLAY) begin_stage_recording();
}

void start_random_run_stage() {
    build_random_run_stage();
    bar_half_width = target_half_width = 45;
    ball_speed = 5;
    save_record.ball_stock = 16;
    apply_assist_at_start(16);
    stage_source = SOURCE_RANDOM;
    reset_play_for_stage_start();
    if (game_mode == MODE_PLAY) begin_stage_recording();
}

void draw_background(int offset) {
    if (!play_drawing) return;
    int picture;
    if (plays_like_user_stage()) picture = img_t_back[11];
    else if (stage_source == SOURCE_RANDOM) picture = img_t_back[13];
    else if (stage_index == 99) picture = img_t_back[12];
    else picture = img_t_back[std::clamp(stage_index / 10, 0, 9) + 1];
    kit_draw_image(offset, offset, picture, 1);
}

void start_stage_music() {
    if (stage_source == SOURCE_BUILTIN) kit_play_music(stage_group_music(std::clamp(stage_index / 10, 0, 9)), KIT_PLAY_LOOP);
    else kit_play_music(kMusicUserStage, KIT_PLAY_LOOP);
}

void draw_field_and_panel(bool stage_playing) {
    // The missile's shake moves the backdrop: during play for all but a
    // user stage, during the fade-in only for a random run.
    bool shaken = stage_playing ? !plays_like_user_stage() : stage_source == SOURCE_RANDOM;
    draw_background(shaken ? screen_shake : 0);
    clamp_stock_and_score();
    draw_side_panel();
    draw_power_gauge_and_run_timer(stage_playing);
    draw_assist_tag();
    if (play_drawing) kit_draw_image(0, 0, img_effect[13], 1);
    draw_stage_number();
}

void fade_in_frame() {
    draw_field_and_panel(false);
    play_frame();
    draw_stage_start_text();
    if (fade_level < 255) {
        fade_level += 5;
        kit_set_draw_brightness(fade_level, fade_level, fade_level);
    } else {
        stage_step = 2;
        // No stage music over the banner of a stage that ended while fading in.
        if (play_phase == PHASE_RUNNING) start_stage_music();
        kit_set_draw_brightness(fade_level, fade_level, fade_level);
    }
}

void play_step_frame() {
    draw_field_and_panel(true);
    play_frame();
    draw_stage_start_text();
    update_and_draw_missile();
    if (power_mode == POWER_BARRIER) update_and_draw_barrier();
    if (curtain_flag == 1) scroll_and_draw_curtain();
    run_pause_handling();
}

}  // namespace

void run_pause_handling() {
    switch (play_phase) {
    case PHASE_RUNNING:
        if (key_hold[KEY_SPACE] == 1 && fade_level >= 255) play_phase = PHASE_PAUSE_MENU;
        break;
    case PHASE_PAUSE_MENU:
        if (play_drawing) kit_draw_image(0, 0, img_effect[12], 1);
        // Later keys override earlier ones pressed in the same frame.
        if (key_hold[KEY_SPACE] == 1) play_phase = PHASE_RUNNING;
        if (key_hold[KEY_RETURN] == 1) {
            if (!plays_like_user_stage()) save_record.ball_stock = saved_stock;
            play_phase = PHASE_LEAVING;
        }
        if (key_hold[KEY_C] == 1) play_phase = PHASE_HELP_PAGE;
        // The settings screen hands back to this very pause menu. A replay
        // holds no settings (their passes are not recorded): O does nothing
        // in one.
        if (key_hold[KEY_O] == 1 && play_phase == PHASE_PAUSE_MENU && !replay_playing()) enter_screen(MODE_SETTINGS);
        break;
    case PHASE_HELP_PAGE:
        if (play_drawing) kit_draw_image(0, 0, img_effect[11], 1);
        if (key_hold[KEY_X] == 1) play_phase = PHASE_PAUSE_MENU;
        break;
    case PHASE_LEAVING:
        run_leaving_phase();
        break;
    default:
        break;
    }
}

bool play_pause_would_take() { return stage_step == 2 && play_phase == PHASE_RUNNING && fade_level >= 255; }

void play_screen() {
    switch (stage_step) {
    case kStepEditorTest: start_editor_test_stage(); break;
    case kStepSetStage: start_set_stage(); break;
    case -2: start_random_run_stage(); break;
    case -1: start_user_stage(); break;
    case 0: start_builtin_stage(); break;
    case 1: fade_in_frame(); break;
    case 2: play_step_frame(); break;
    default: stage_step = 0; break;  // an unknown step starts the stage over
    }
}
