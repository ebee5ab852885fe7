// Clear and failure: the records, the banners, the fade-out and the
// hand-over to the next screen.
#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/play_run.h"
#include "play/play_screen.h"
#include "play/play_state.h"
#include "replay/replay.h"
#include "stage/stage_sets.h"

namespace {

// Keeps the run's score and shots where they beat the record, marking
// what it replaced with the run's assist.
void keep_best(int slot, int32_t& best_score, int32_t& fewest_shots) {
    best_score_before = best_score;
    fewest_shots_before = fewest_shots;
    const bool score_replaced = stage_score > best_score;
    // 0 shots means "no record yet", so it never stands as a record.
    const bool shots_replaced = shots_fired < fewest_shots || fewest_shots == 0;
    if (score_replaced) best_score = stage_score;
    if (shots_replaced) fewest_shots = shots_fired;
    mark_record(slot, score_replaced, shots_replaced, stage_assisted != 0);
}

void record_clear() {
    if (stage_source == SOURCE_EDITOR_TEST) return;
    if (stage_source == SOURCE_SET) {
        // The summary compares with the set's records as they stood.
        const SetStageRecord* before = set_stage_record(set_stage_number);
        best_score_before = before ? before->best_score : 0;
        fewest_shots_before = before ? before->fewest_shots : 0;
        // A watched replay of a set stage keeps nothing.
        if (!replay_playing()) record_set_clear(set_stage_number, stage_score, shots_fired, stage_assisted != 0);
        return;
    }
    if (stage_source == SOURCE_BUILTIN) {
        if (stage_index >= 0 && stage_index < 100)
            keep_best(stage_index, save_record.stage_best_scores[stage_index],
                      save_record.stage_fewest_shots[stage_index]);
        if (stage_score > save_record.overall_best_score) {
            save_record.overall_best_score = stage_score;
            mark_record(ASSIST_SLOT_OVERALL, true, false, stage_assisted != 0);
        }
    } else if (stage_index > kUserStageIndex) {
        keep_best(ASSIST_SLOT_RANDOM_RUN, save_record.random_run_best_score, save_record.random_run_fewest_shots);
    } else if (stage_index == kUserStageIndex) {
        keep_best(ASSIST_SLOT_USER_STAGE, save_record.user_stage_best_score, save_record.user_stage_fewest_shots);
    }
}

void raise_random_run_best_stage() {
    if (stage_index - 101 > save_record.random_run_best_stage)
        save_record.random_run_best_stage = stage_index - 101;
}

// Drops the fade level by 5; true once the picture is black.
bool fade_out_done() {
    if (fade_level > 0) {
        fade_level -= 5;
        kit_set_draw_brightness(fade_level, fade_level, fade_level);
        return false;
    }
    return true;
}

void set_brightness_to_fade_level() { kit_set_draw_brightness(fade_level, fade_level, fade_level); }

// Every end of a test play goes back to the editor with the player's
// stock as it was; the score and shots are handed over for the editor to
// show and kept nowhere else.
void finish_test_play(int32_t outcome) {
    stage_step = 0;
    save_record.ball_stock = saved_stock;
    test_play_result = {outcome, stage_score, shots_fired};
    kit_stop_music();
    enter_screen(MODE_EDITOR);
    set_brightness_to_fade_level();
}

// Every end of a set stage goes back to the set's stage select with the
// player's own stock.
void finish_set_stage() {
    stage_step = 0;
    save_record.ball_stock = saved_stock;
    enter_screen(MODE_STAGE_SELECT);
    kit_play_music(kMusicStageSelect, KIT_PLAY_LOOP);
    set_brightness_to_fade_level();
}

void finish_clear() {
    if (stage_source == SOURCE_EDITOR_TEST) return finish_test_play(TEST_PLAY_CLEARED);
    if (stage_source == SOURCE_SET) return finish_set_stage();
    if (stage_source == SOURCE_BUILTIN) {
        stage_step = 0;
        if (stage_index == 99) {
            ending_state = 1;
            enter_screen(MODE_ENDING_ROLL);
        } else {
            enter_screen(MODE_STAGE_SELECT);
            kit_play_music(kMusicStageSelect, KIT_PLAY_LOOP);
            if (stage_index >= 0 && stage_index < 99 && save_record.stage_unlock_flags[stage_index + 1] == 0)
                save_record.stage_unlock_flags[stage_index + 1] = 1;
        }
    } else if (stage_source == SOURCE_RANDOM) {
        stage_index += 1;
        stage_step = -2;
    } else {
        enter_screen(MODE_MAIN_MENU);
    }
    set_brightness_to_fade_level();
}

void finish_failure() {
    if (stage_source == SOURCE_EDITOR_TEST) return finish_test_play(TEST_PLAY_FAILED);
    if (stage_source == SOURCE_SET) return finish_set_stage();
    stage_step = 0;
    if (stage_source == SOURCE_RANDOM) {
        save_record.ball_stock = saved_stock;
        enter_screen(MODE_EXTRA_SELECT);
        raise_random_run_best_stage();
    } else {
        // A failed user stage returns to the stage select too, without
        // music of its own.
        enter_screen(MODE_STAGE_SELECT);
        if (stage_source == SOURCE_BUILTIN) {
            save_record.ball_stock = 11;
            kit_play_music(kMusicStageSelect, KIT_PLAY_LOOP);
        }
    }
    set_brightness_to_fade_level();
}

void finish_leaving() {
    if (stage_source == SOURCE_EDITOR_TEST) return finish_test_play(TEST_PLAY_QUIT);
    if (stage_source == SOURCE_SET) return finish_set_stage();
    if (stage_source == SOURCE_BUILTIN) {
        stage_step = 0;
        enter_screen(MODE_STAGE_SELECT);
        kit_play_music(kMusicStageSelect, KIT_PLAY_LOOP);
    } else if (stage_source == SOURCE_RANDOM) {
        enter_screen(MODE_EXTRA_SELECT);
        raise_random_run_best_stage();
    } else {
        enter_screen(MODE_MAIN_MENU);
    }
    set_brightness_to_fade_level();
}

}  // namespace

bool play_is_editor_test() { return game_mode == MODE_PLAY && stage_source == SOURCE_EDITOR_TEST; }

void leave_editor_test_play() { finish_test_play(TEST_PLAY_QUIT); }

void run_result_phases() {
    if (play_phase == PHASE_CLEARED) {
        kit_stop_music();
        play_se(6);
        curtain_flag = 0;
        if (!plays_like_user_stage()) save_record.ball_stock += balls_in_play;
        record_clear();
        clear_wait_skipped = 0;
        play_phase = PHASE_CLEAR_BANNER;
    }
    if (play_phase == PHASE_CLEAR_BANNER) {
        for (BallSlot& ball : ball_table)
            if (ball.active) ball.y += 20.0f;
        if (play_drawing) {
            kit_draw_image(0, 0, img_effect[8], 1);
            draw_clear_summary();
        }
        // Return goes on without waiting for the clear sound to end.
        if (key_hold[KEY_RETURN] == 1) clear_wait_skipped = 1;
        if (kit_sound_playing(snd_se[6]) && !clear_wait_skipped) return;
        // A stage that ends during the fade-in lets the fade-in finish
        // first: both would move the fade level, and would hold it still.
        if (stage_step != 2) return;
        if (fade_out_done()) finish_clear();
        return;
    }
    if (play_phase == PHASE_FAILED) {
        kit_stop_music();
        play_se(7);
        curtain_flag = 0;
        play_phase = PHASE_FAILURE_BANNER;
    }
    if (play_phase == PHASE_FAILURE_BANNER) {
        if (play_drawing) kit_draw_image(0, 0, img_effect[9], 1);
        if (kit_sound_playing(snd_se[7])) return;
        if (stage_step != 2) return;
        if (fade_out_done()) finish_failure();
    }
}

void run_leaving_phase() {
    if (fade_out_done()) finish_leaving();
}
