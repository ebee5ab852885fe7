// A random run as the player meets it: started from the extra mode select,
// played by the play screen on stages from the builder, ended by a failed
// or quit stage.
#include <gtest/gtest.h>

#include <ostream>

#include <nlohmann/json.hpp>

#include <string>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "modes_test_util.h"
#include "play/play_run.h"
#include "play/play_screen.h"
#include "play/play_state.h"
#include "play/random_run.h"
#include "stage/stage_record.h"
#include "test_support.h"

namespace {

using nlohmann::json;
using vrexion_test::make_game_dir;
using vrexion_test::read_text;
using vrexion_test::run_script;

json read_dump(const std::string& dir, const std::string& name) { return json::parse(read_text(dir + "/" + name)); }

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

    const json built = read_dump(dir, "built.json");
    EXPECT_EQ(built["play"]["stage_index"], 102);
    EXPECT_EQ(built["play"]["stage_source"], 2);
    EXPECT_EQ(built["play"]["saved_stock"], 30);
    EXPECT_EQ(built["save"]["ball_stock"], 16);
    EXPECT_EQ(built["play"]["bar_half_width"], 45);
    EXPECT_EQ(built["play"]["ball_speed"], 5);
    EXPECT_TRUE(grid_is_tiled_from_patterns(built["grid"]));

    const json ended = read_dump(dir, "ended.json");
    EXPECT_EQ(ended["save"]["ball_stock"], 30);
    EXPECT_EQ(ended["save"]["random_run_best_stage"], c.best_stage);
    EXPECT_EQ(ended["menu_fade_level"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomRunEnd,
    ::testing::Values(
        // Fade-in done, then pause and quit.
        RunEnd{"QuitFourthStage", "run 60\ntap SPACE\ntap RETURN\n", 105, 4},
        // No ball left to fire: the stage fails.
        RunEnd{"FailFourthStage", "set save.ball_stock 1\n", 105, 4},
        // A lower stage keeps the better record.
        RunEnd{"QuitFirstStageKeepsRecord", "run 60\ntap SPACE\ntap RETURN\n", 102, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A cleared stage leads straight to the next one, built anew with 16
// balls whatever was left.
TEST(RandomRunFlow, ClearedStageBuildsTheNextWithAFreshStock) {
    modes_test::start_headless_kit();
    modes_test::release_all_keys();
    save_record = SaveRecord{};
    save_record.ball_stock = 30;
    saved_stock = 30;
    game_mode = MODE_PLAY;
    stage_index = 102;
    stage_step = -2;
    fade_level = 0;
    play_screen();
    ASSERT_EQ(stage_step, 1);
    EXPECT_EQ(save_record.ball_stock, 16);
    save_record.ball_stock = 7;
    for (int& cell : stage_record.cell_grid) cell = 0;  // nothing left to break
    int passes = 0;
    while (stage_step != -2 && passes < 500) {
        play_screen();
        ++passes;
    }
    ASSERT_EQ(stage_step, -2) << "the cleared stage hands over to the next";
    EXPECT_EQ(stage_index, 103);
    EXPECT_EQ(game_mode, MODE_PLAY);
    play_screen();
    EXPECT_EQ(stage_step, 1);
    EXPECT_EQ(save_record.ball_stock, 16);
    EXPECT_EQ(saved_stock, 30);
    bool any_block = false;
    for (int cell : stage_record.cell_grid) any_block |= cell != 0;
    EXPECT_TRUE(any_block);
}

}  // namespace
