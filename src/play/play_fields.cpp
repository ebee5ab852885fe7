// The play room's state, listed once: what a stage run starts from and
// runs on. The hand-over slots are the values a stage start leaves as they
// were (a replay's start values, in file order); the check places are the
// values that the state check of a stage run mixes, in that order.
#include "core/save_record.h"
#include "core/shared_state.h"
#include "core/state_fields.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/grid_tables.h"
#include "play/hit_test.h"
#include "play/missile.h"
#include "play/play_run.h"
#include "play/play_screen.h"
#include "play/play_state.h"
#include "replay/replay_format.h"

// Builds the play room's field table, one entry per variable under its script-dump name, with each
// chained builder call adding a role. The in_check numbers set the mixing order: stage_score 0,
// shots_fired 1, balls_in_play 2, play_phase 3, ball stock 4, bar_centre 5, bar_half_width 6,
// power_mode 7, power_timer 8, missile_state 9. That is ten values, within the 16 that
// play_state_check in play_replay.cpp reads through checked_values. Renumbering them or adding a
// checked field changes every check value, so replays made before the change report a divergence.
StateTable play_state_table() {
    // A function-local static, built once on the first call, so every caller sees the same array.
    // The entries with in_hand_over are the same 25 variables that hand_over_field in replay.cpp
    // lists. Each entry names its slot by a HAND_ constant, so its place in this list is not its
    // place in the file: saved_stock comes first here but second there, after the ball stock.
    // Float fields such as missile_x take int32_t slots.
    static const StateField fields[] = {
        // The hand-over values between the screens.
        state_field("stage_index", stage_index).dumped_as("play.stage_index").set_by_scripts().put_back_after_watch(),
        state_field("stage_step", stage_step).dumped_as("play.stage_step").set_by_scripts().put_back_after_watch(),
        state_field("saved_stock", saved_stock).dumped_as("play.saved_stock").set_by_scripts().in_hand_over(HAND_SAVED_STOCK).put_back_after_watch(),
        state_field("ending_state", ending_state).set_by_scripts().put_back_after_watch(),
        // The stage run.
        state_field("stage_source", stage_source).dumped_as("play.stage_source"),
        state_field("test_play_result", test_play_result),
        state_field("play_phase", play_phase).dumped_as("play.play_phase").in_check(3),
        state_field("stage_score", stage_score).dumped_as("play.stage_score").in_check(0),
        state_field("shots_fired", shots_fired).dumped_as("play.shots_fired").in_check(1),
        state_field("balls_in_play", balls_in_play).dumped_as("play.balls_in_play").in_check(2),
        state_field("screen_shake", screen_shake),
        state_field("tick_request", tick_request),
        state_field("play_drawing", play_drawing),
        state_field("stage_assisted", stage_assisted),
        state_field("stage_passes", stage_passes),
        state_field("clear_wait_skipped", clear_wait_skipped),
        state_field("best_score_before", best_score_before),
        state_field("fewest_shots_before", fewest_shots_before),
        // Balls and bar.
        state_field("ball_table", ball_table),
        state_field("ball_speed", ball_speed).dumped_as("play.ball_speed").in_hand_over(HAND_BALL_SPEED),
        state_field("ball_pass_hit_test", ball_pass_hit_test),
        state_field("bar_centre", bar_centre).dumped_as("play.bar_centre").in_hand_over(HAND_BAR_CENTRE).in_check(5).put_back_after_watch(),
        state_field("bar_half_width", bar_half_width)
            .dumped_as("play.bar_half_width")
            .in_hand_over(HAND_BAR_HALF_WIDTH)
            .in_check(6),
        state_field("target_half_width", target_half_width)
            .dumped_as("play.target_half_width")
            .in_hand_over(HAND_TARGET_HALF_WIDTH),
        state_field("bar_y", bar_y),
        state_field("control_mode", control_mode).in_hand_over(HAND_CONTROL_MODE).put_back_after_watch(),
        state_field("last_mouse_x", last_mouse_x).in_hand_over(HAND_LAST_MOUSE_X).put_back_after_watch(),
        // The block kinds' effects.
        state_field("power_mode", power_mode).dumped_as("play.power_mode").in_check(7),
        state_field("power_timer", power_timer).dumped_as("play.power_timer").in_hand_over(HAND_POWER_TIMER).in_check(8),
        state_field("barrier_flash_level", barrier_flash_level).in_hand_over(HAND_BARRIER_FLASH_LEVEL),
        state_field("mirror_flag", mirror_flag).dumped_as("play.mirror_flag"),
        state_field("curtain_flag", curtain_flag).dumped_as("play.curtain_flag"),
        state_field("curtain_scroll", curtain_scroll).in_hand_over(HAND_CURTAIN_SCROLL),
        // The hit test's last hit.
        state_field("hit_column", hit_column),
        state_field("hit_row", hit_row),
        state_field("hit_ball", hit_ball),
        state_field("current_ball", current_ball),
        // Per cell of the grid.
        state_field("cell_timer", cell_timer),
        state_field("generator_cooldown", generator_cooldown),
        state_field("flash_level", flash_level),
        state_field("explosion_frame", explosion_frame),
        state_field("blast_trigger", blast_trigger),
        state_field("piece_offset_x", piece_offset_x),
        state_field("piece_offset_y", piece_offset_y),
        // The missile.
        state_field("missile_state", missile_state).dumped_as("play.missile_state").in_check(9),
        state_field("missile_target_column", missile_target_column).in_hand_over(HAND_MISSILE_TARGET_COLUMN),
        state_field("missile_target_row", missile_target_row).in_hand_over(HAND_MISSILE_TARGET_ROW),
        state_field("missile_x", missile_x).in_hand_over(HAND_MISSILE_X),
        state_field("missile_y", missile_y).in_hand_over(HAND_MISSILE_Y),
        state_field("missile_bob_offset", missile_bob_offset).in_hand_over(HAND_MISSILE_BOB_OFFSET),
        state_field("missile_scale1", missile_scale1).in_hand_over(HAND_MISSILE_SCALE1),
        state_field("missile_scale2", missile_scale2).in_hand_over(HAND_MISSILE_SCALE2),
        state_field("missile_spin", missile_spin).in_hand_over(HAND_MISSILE_SPIN),
        state_field("missile_pulse_angle", missile_pulse_angle).in_hand_over(HAND_MISSILE_PULSE_ANGLE),
        state_field("missile_bob_angle", missile_bob_angle).in_hand_over(HAND_MISSILE_BOB_ANGLE),
        state_field("missile_heading", missile_heading).in_hand_over(HAND_MISSILE_HEADING),
        state_field("missile_hold", missile_hold).in_hand_over(HAND_MISSILE_HOLD),
        state_field("missile_flash_level", missile_flash_level).in_hand_over(HAND_MISSILE_FLASH_LEVEL),
        // Values of lower rooms that a stage start hands over or a check mixes.
        state_field("save_record.ball_stock", save_record.ball_stock)
            .held_elsewhere()
            .in_hand_over(HAND_BALL_STOCK)
            .in_check(4),
        state_field("fade_level", fade_level).held_elsewhere().in_hand_over(HAND_FADE_LEVEL),
    };
    // The count comes from the array's size at compile time, so an added entry needs no other
    // change. The pointer handed out stays valid for the whole run because the array has static
    // storage.
    return {"play", fields, int(sizeof fields / sizeof fields[0])};
}
