// The end of a random-run stage: its own records, the next stage built in
// the following pass, and the way back to the extra mode select.
#include "play/random_run.h"
#include "play_fixture.h"

namespace {

class RandomRunEnd : public PlayRules {
protected:
    void SetUp() override {
        PlayRules::SetUp();
        stage_source = SOURCE_RANDOM;
        stage_index = 103;  // the run's second stage
        saved_stock = 9;
        save_record.ball_stock = 16;
        save_record.overall_best_score = 1000;
        save_record.random_run_best_score = 300;
        save_record.random_run_fewest_shots = 0;
        save_record.random_run_best_stage = 1;
    }
    // Runs play frames until the stage step or the game mode changes.
    int frames_until_handed_over(int limit = 200) {
        int frames = 0;
        while (stage_step == 2 && game_mode == MODE_PLAY && frames < limit) {
            play_frame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(RandomRunEnd, ClearKeepsTheRunsRecordsAndBuildsTheNextStage) {
    // An empty field clears at once; two balls in play go back to the stock.
    put_ball(0, 300.0f, 300.0f, 0);
    put_ball(1, 500.0f, 300.0f, 4);
    stage_score = 450;
    shots_fired = 6;
    play_frame();
    EXPECT_EQ(play_phase, PHASE_CLEAR_BANNER);
    EXPECT_EQ(save_record.random_run_best_score, 450);
    EXPECT_EQ(save_record.random_run_fewest_shots, 6);
    EXPECT_EQ(save_record.overall_best_score, 1000) << "kept for the built-in stages";
    EXPECT_EQ(save_record.ball_stock, 18);

    EXPECT_EQ(frames_until_handed_over(), 51);
    EXPECT_EQ(game_mode, MODE_PLAY);
    EXPECT_EQ(stage_step, -2);
    EXPECT_EQ(stage_index, 104);
    EXPECT_EQ(save_record.random_run_best_stage, 1) << "raised only when the run ends";

    // The next pass builds the next stage with the run's fixed start values.
    bar_half_width = target_half_width = 100;
    ball_speed = 9;
    play_screen();
    EXPECT_EQ(stage_step, 1);
    EXPECT_EQ(save_record.ball_stock, 16);
    EXPECT_EQ(bar_half_width, 45);
    EXPECT_EQ(target_half_width, 45);
    EXPECT_EQ(ball_speed, 5);
    EXPECT_EQ(balls_in_play, 0);
    int required = 0;
    for (int32_t value : stage_record.cell_grid) required += block_is_required(value);
    EXPECT_GT(required, 0);
}

TEST_F(RandomRunEnd, FailureGivesTheStockBackAndRaisesTheBestStage) {
    cell(3, 3) = 1;
    save_record.ball_stock = 1;
    menu_fade_level = 255;
    play_frame();
    EXPECT_EQ(play_phase, PHASE_FAILURE_BANNER);
    frames_until_handed_over();
    EXPECT_EQ(game_mode, MODE_EXTRA_SELECT);
    EXPECT_EQ(save_record.ball_stock, 9);
    EXPECT_EQ(save_record.random_run_best_stage, 2);
    EXPECT_EQ(menu_fade_level, 0);
    EXPECT_EQ(stage_step, 0);
}

}  // namespace
