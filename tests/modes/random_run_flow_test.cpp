// The end of a random-run stage: started from the extra mode select and
// ended by a failed or quit stage (the player's stock given back, the stage
// reached recorded), or cleared (the run's own records, and the next stage
// built in the following pass).
#include <gtest/gtest.h>

#include <ostream>

#include <nlohmann/json.hpp>

#include <string>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "modes_test_util.h"
#include "play_fixture.h"
#include "play/play_run.h"
#include "play/play_screen.h"
#include "play/play_state.h"
#include "play/random_run.h"
#include "stage/stage_record.h"
#include "test_support.h"

namespace {

using nlohmann::json;
using vrexion_test::make_game_dir;
using vrexion_test::read_dump;
using vrexion_test::run_script;

// True when every 8 x 7 tile of the dumped grid is one of the patterns.
bool grid_is_tiled_from_patterns(const json& grid) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            bool some_pattern = false;
            for (int p = 0; p < kRandomPatternCount && !some_pattern; ++p) {
                bool same = true;
                for (int r = 0; r < 7 && same; ++r)
                    for (int c = 0; c < 8 && same; ++c)
                        same = grid[cell_index(8 * j + c, 7 * i + r)].get<int>() == kRandomRunPatterns[p][r][c];
                some_pattern = same;
            }
            if (!some_pattern) return false;
        }
    return true;
}

// The select hands over; the first stage is built with 16 balls, and the
// run's end gives the player's stock back and records the stage reached.
struct RunEnd {
    const char* name;
    const char* ending;  // script lines that end the stage
    int stage_index;
    int best_stage;
    bool failed;         // a failed stage also ends the play's stage steps
};
void PrintTo(const RunEnd& c, std::ostream* out) { *out << c.name; }

class RandomRunEnd : public ::testing::TestWithParam<RunEnd> {};

TEST_P(RandomRunEnd, StockGivenBackAndBestStageRecorded) {
    const RunEnd& c = GetParam();
    const std::string dir = make_game_dir(false);
    const std::string script = std::string(R"(set save.ball_stock 30
set save.random_run_best_stage 2
set menu_fade_level 255
mode 5
run 1
tap RIGHT
tap Z
until-mode 3 40
run 1
dump built.json
set stage_index )") + std::to_string(c.stage_index) + "\n" + c.ending + "until-mode 5 400\ndump ended.json\n";
    const auto result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;

    const json built = read_dump(dir + "/built.json");
    EXPECT_EQ(built["play"]["stage_index"], 102);
    EXPECT_EQ(built["play"]["stage_source"], 2);
    EXPECT_EQ(built["play"]["saved_stock"], 30);
    EXPECT_EQ(built["save"]["ball_stock"], 16);
    EXPECT_EQ(built["play"]["bar_half_width"], 45);
    EXPECT_EQ(built["play"]["ball_speed"], 5);
    EXPECT_TRUE(grid_is_tiled_from_patterns(built["grid"]));

    const json ended = read_dump(dir + "/ended.json");
    EXPECT_EQ(ended["save"]["ball_stock"], 30);
    EXPECT_EQ(ended["save"]["random_run_best_stage"], c.best_stage);
    EXPECT_EQ(ended["menu_fade_level"], 0);
    if (c.failed) {
        EXPECT_EQ(ended["play"]["stage_step"], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomRunEnd,
    ::testing::Values(
        // Fade-in done, then pause and quit.
        RunEnd{"QuitFourthStage", "run 60\ntap SPACE\ntap RETURN\n", 105, 4, false},
        // No ball left to fire: the stage fails.
        RunEnd{"FailFourthStage", "set save.ball_stock 1\n", 105, 4, true},
        // A lower stage keeps the better record.
        RunEnd{"QuitFirstStageKeepsRecord", "run 60\ntap SPACE\ntap RETURN\n", 102, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A cleared stage keeps the run's own records and leads straight to the
// next one, built anew in the following pass with 16 balls whatever was
// left, while the stock to give back at the run's end stays.
class RandomRunClear : public PlayRules {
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

TEST_F(RandomRunClear, KeepsTheRunsRecordsAndBuildsTheNextStage) {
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
    EXPECT_EQ(saved_stock, 9) << "the stock to give back at the run's end";
    EXPECT_EQ(bar_half_width, 45);
    EXPECT_EQ(target_half_width, 45);
    EXPECT_EQ(ball_speed, 5);
    EXPECT_EQ(balls_in_play, 0);
    int required = 0;
    for (int32_t value : stage_record.cell_grid) required += block_is_required(value);
    EXPECT_GT(required, 0);
}

}  // namespace
