// The side panel: six read-outs in large digits and the stage number.
#include <cstdint>

#include "core/assets.h"
#include "core/save_record.h"
#include "kit/kit.h"
#include "play/blocks.h"
#include "play/play_run.h"
#include "play/play_state.h"
#include "stage/stage_sets.h"

namespace {

// There are eight digit columns 28 pixels apart. Read-outs with fewer digits use the leftmost
// columns.
constexpr int kDigitX[8] = {814, 842, 870, 898, 926, 954, 982, 1010};

// `digits` digits of `value`, most significant first, leading zeros shown.
// A negative value (only from a damaged save record) shows as zeros.
void draw_readout(int y, int64_t value, int digits) {
    // `power` starts at 10^(digits-1) and each column draws value / power % 10. Example: 1234 in
    // five digits draws 0,1,2,3,4. Digits above the count are not shown.
    if (value < 0) value = 0;
    int64_t power = 1;
    for (int k = 1; k < digits; ++k) power *= 10;
    for (int i = 0; i < digits; ++i, power /= 10)
        kit_draw_image_rotated(kDigitX[i], y, 0.3, 0.0, tile_suuzi[(value / power) % 10], 1);
}

// Only the last digit of `digit` is drawn, so callers can pass a whole quotient.
void draw_small_digit(int x, int y, int64_t digit) { kit_draw_image(x, y, tile_suuzi2[digit % 10], 1); }

// A test play from the editor keeps no record, so it shows none.
int32_t shown_best_score() {
    // Out-of-range built-in indices, and set stages without a record, show 0.
    if (stage_source == SOURCE_EDITOR_TEST) return 0;
    if (stage_source == SOURCE_USER) return save_record.user_stage_best_score;
    if (stage_source == SOURCE_SET)
        return set_stage_record(set_stage_number) ? set_stage_record(set_stage_number)->best_score : 0;
    if (stage_source == SOURCE_RANDOM) return save_record.random_run_best_score;
    return stage_index >= 0 && stage_index < 100 ? save_record.stage_best_scores[stage_index] : 0;
}

int32_t shown_fewest_shots() {
    if (stage_source == SOURCE_EDITOR_TEST) return 0;
    if (stage_source == SOURCE_USER) return save_record.user_stage_fewest_shots;
    if (stage_source == SOURCE_SET)
        return set_stage_record(set_stage_number) ? set_stage_record(set_stage_number)->fewest_shots : 0;
    if (stage_source == SOURCE_RANDOM) return save_record.random_run_fewest_shots;
    return stage_index >= 0 && stage_index < 100 ? save_record.stage_fewest_shots[stage_index] : 0;
}

}  // namespace

void clamp_stock_and_score() {
    // The ball stock is capped at 100000000 and the stage score at kMaxStageScore.
    if (save_record.ball_stock > 100000000) save_record.ball_stock = 100000000;
    if (stage_score > kMaxStageScore) stage_score = kMaxStageScore;
}

void draw_side_panel() {
    if (play_drawing) {
        kit_draw_image(800, 0, img_effect[10], 1);
        // The subtraction is done in 64 bits, so it cannot overflow. A stock of 0 gives -1, which
        // draw_readout shows as zeros.
        draw_readout(260, int64_t(save_record.ball_stock) - 1, 8);
        draw_readout(340, stage_score, 8);
        draw_readout(420, shown_best_score(), 8);
        draw_readout(500, save_record.overall_best_score, 8);
        draw_readout(580, balls_in_play, 3);
        draw_readout(660, shown_fewest_shots(), 5);
    }
}

void draw_stage_number() {
    if (!play_drawing) return;
    // The range 0..98 keeps the stage number between 1 and 99, two digits. Example: index 41 draws
    // 42/10 = 4, then 42 % 10 = 2.
    if (stage_source == SOURCE_BUILTIN && stage_index >= 0 && stage_index <= 98) {
        draw_small_digit(852, 100, (stage_index + 1) / 10);
        draw_small_digit(912, 100, stage_index + 1);
    } else if (stage_source == SOURCE_RANDOM) {
        // A random run counts from index 101, clamped at 0. Each call shows one digit through the
        // % 10 in draw_small_digit. Example: index 1335 shows 1234.
        int64_t number = int64_t(stage_index) - 101;
        if (number < 0) number = 0;
        draw_small_digit(810, 100, number / 1000);
        draw_small_digit(860, 100, number / 100);
        draw_small_digit(910, 100, number / 10);
        draw_small_digit(960, 100, number);
    }
}
