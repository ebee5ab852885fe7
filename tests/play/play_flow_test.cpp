// The play screen's flow through the script runner: start, fade-in,
// firing, pause menu and help page, quitting, failing and clearing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "stand_in_pictures.h"
#include "test_support.h"

namespace {

using nlohmann::json;
using vrexion_test::make_game_dir;
using vrexion_test::read_dump;
using vrexion_test::run_and_dump;
using vrexion_test::run_script;
using vrexion_test::silent_sound;
using vrexion_test::write_bytes;
using play_test::read_shot;
using play_test::Rgb;
using play_test::write_tile_strip;

// A stage file: `cells` as (column, row, value), the rest empty.
struct Cell { int column, row, value; };
// Builds a stage file image of 2019 32-bit words, 8076 bytes, the size the loader's error text
// names. Cells are stored column by column with 21 rows per column, so cell (5, 2) is word 5*21+2
// = 107. The 24 columns end at word 503, and words 504 to 506 hold the kind, the bar half-width
// and the ball speed. The words are copied in host byte order.
std::vector<unsigned char> stage_file(const std::vector<Cell>& cells, int32_t kind, int32_t half_width,
                                      int32_t speed) {
    std::vector<int32_t> words(2019, 0);
    for (const Cell& c : cells) words[size_t(c.column * 21 + c.row)] = c.value;
    words[504] = kind;
    words[505] = half_width;
    words[506] = speed;
    std::vector<unsigned char> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// Starts built-in stage index 0, which loads System/Data_01.vrex, at step 0 with the saved stock
// and the current stock both 11. It then switches to mode 3, the mode the play tests expect while
// a stage runs. Tests append their own fade level and passes after it.
constexpr const char* kStart =
    "set stage_index 0\nset stage_step 0\nset saved_stock 11\nset save.ball_stock 11\nmode 3\n";


// Each test gets a fresh game directory and a stage 1 file with two value-1 cells at (5, 2) and
// (6, 2), kind 29712, half-width 45 and speed 5. Tests that need other stages write further
// Data_NN files, where NN is the stage index plus one.
class PlayFlow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_game_dir(false);
        write_bytes(dir + "/System/Data_01.vrex", stage_file({{5, 2, 1}, {6, 2, 1}}, 29712, 45, 5));
    }
    std::string dir;
};

TEST_F(PlayFlow, StageLoadsFadesInAndPlaysLive) {
    // The start pass draws nothing and ends in step 1; the fade-in takes
    // 51 passes, with play already live: a ball fired during it moves.
    json d = run_and_dump(dir, std::string(kStart) + "set fade_level 0\nrun 1\ntap X\nrun 20\n");
    // One start pass plus 21 more is fewer than the 51 fade-in passes, so the stage is still in
    // step 1.
    EXPECT_EQ(d["play"]["stage_step"], 1);
    EXPECT_EQ(d["play"]["stage_source"], 0);
    EXPECT_EQ(d["play"]["shots_fired"], 1);
    EXPECT_EQ(d["play"]["ball_speed"], 5);
    EXPECT_EQ(d["play"]["bar_half_width"], 45);
    ASSERT_EQ(d["balls"].size(), 1u);
    // The fired ball's y is already under 655, which shows that the ball moves while the screen is
    // still fading in.
    EXPECT_LT(d["balls"][0]["y"].get<float>(), 745.0f - 90.0f);
    EXPECT_EQ(d["stage"]["kind"], 29712);
    // Word 5*21+2 of the grid is the value-1 cell written by the fixture's stage file.
    EXPECT_EQ(d["grid"][5 * 21 + 2], 1);

    // 53 passes cover the start pass and the whole 51-pass fade-in, after which the step is 2 and
    // the fade level is full at 255.
    d = run_and_dump(dir, std::string(kStart) + "set fade_level 0\nrun 53\n");
    EXPECT_EQ(d["play"]["stage_step"], 2);
    EXPECT_EQ(d["fade_level"], 255);
}

TEST_F(PlayFlow, SpaceDuringTheFadeInDoesNotPause) {
    // Five passes in, the fade-in is still running and Space leaves play_phase at 0. After 60
    // passes the same tap opens the pause menu, phase 5.
    json d = run_and_dump(dir, std::string(kStart) + "set fade_level 0\nrun 5\ntap SPACE\nrun 1\n");
    EXPECT_EQ(d["play"]["play_phase"], 0);
    d = run_and_dump(dir, std::string(kStart) + "set fade_level 0\nrun 60\ntap SPACE\n");
    EXPECT_EQ(d["play"]["play_phase"], 5);
}

TEST_F(PlayFlow, QuitFromThePauseMenuGivesTheStockBack) {
    // Z, Z and X fire three balls from the stock, then Space pauses and Return quits. The script
    // waits at most 100 passes for mode 2. The stock of 11 comes back whole and the step resets to
    // 0.
    json d = run_and_dump(dir, std::string(kStart) +
                                 "set fade_level 255\nrun 3\ntap Z\nrun 1\ntap Z\nrun 1\ntap X\nrun 1\n"
                                 "tap SPACE\ntap RETURN\nuntil-mode 2 100\n");
    EXPECT_EQ(d["game_mode"], 2);
    EXPECT_EQ(d["save"]["ball_stock"], 11);
    EXPECT_EQ(d["play"]["stage_step"], 0);
}

TEST_F(PlayFlow, ReturnAndCInOnePauseFrameOpenTheHelpPage) {
    // Return and C go down together in one pause frame and are released a frame later; two passes
    // on, play_phase is 6, the help page.
    json d = run_and_dump(dir, std::string(kStart) +
                                 "set fade_level 255\nrun 3\ntap Z\nrun 1\ntap SPACE\n"
                                 "down RETURN\ndown C\nrun 1\nup RETURN\nup C\nrun 2\n");
    EXPECT_EQ(d["play"]["play_phase"], 6);
    EXPECT_EQ(d["save"]["ball_stock"], 11) << "already given back";
    // Here no ball is fired. From the help page a tap of X goes back to the pause menu, phase 5,
    // while game_mode stays 3.
    d = run_and_dump(dir, std::string(kStart) +
                            "set fade_level 255\nrun 3\ntap SPACE\ndown RETURN\ndown C\nrun 1\nup RETURN\nup C\n"
                            "tap X\nrun 3\n");
    EXPECT_EQ(d["play"]["play_phase"], 5);
    EXPECT_EQ(d["game_mode"], 3);
}

TEST_F(PlayFlow, QuitFromEachStageSourceHandsOverToItsScreen) {
    write_bytes(dir + "/mine.vrex", stage_file({{7, 7, 1}}, 0, 45, 5));
    // Each case names how the stage starts and what quitting must leave behind: the mode handed
    // over to, the stock, and the best random-run stage.
    struct Case {
        const char* what;
        std::string start;
        int mode, stock, best_stage;
    };
    // A stage_step of -1 followed by a dialog line opens mine.vrex as a player's stage, and -2
    // with index 105 starts a random run. Quitting a built-in stage leads to mode 2, a user stage
    // to mode 1 and a random run to mode 5.
    const Case cases[] = {
        {"built-in", kStart, 2, 11, 0},
        {"user stage", "set save.ball_stock 4\nset stage_step -1\nmode 3\ndialog " + dir + "/mine.vrex\n", 1, 4, 0},
        // The fourth random-run stage: stock 16 while it runs, the saved
        // stock and the best stage afterwards.
        {"random run", "set stage_index 105\nset stage_step -2\nset saved_stock 7\nmode 3\n", 5, 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first run stops while play is live after one Z shot. It checks that the stage is
        // still in mode 3 and, for the random run, that the stock of 16 has dropped to 15.
        json running = run_and_dump(dir, c.start + "set fade_level 255\nrun 3\ntap Z\nrun 1\n");
        EXPECT_EQ(running["game_mode"], 3);
        // Only the random-run case has best_stage above 0, so only it checks the running stock.
        if (c.best_stage > 0) {
            EXPECT_EQ(running["save"]["ball_stock"], 15);
        }
        // The second run pauses, quits with Return and allows 60 passes for the handover.
        json d = run_and_dump(dir, c.start + "set fade_level 255\nrun 3\ntap Z\nrun 1\ntap SPACE\ntap RETURN\nrun 60\n");
        EXPECT_EQ(d["game_mode"], c.mode);
        EXPECT_EQ(d["save"]["ball_stock"], c.stock);
        EXPECT_EQ(d["save"]["random_run_best_stage"], c.best_stage);
        // The user-stage case, handed to mode 1, must also leave menu_state at 0.
        if (c.mode == 1) {
            EXPECT_EQ(d["menu_state"], 0);
        }
    }
}

TEST_F(PlayFlow, FailureSetsTheStockToEleven) {
    // With a stock of 2 and one ball fired, the run is left to fail, waiting up to 2000 passes for
    // mode 2. Failure writes 11 into the stock, not the 1 left after the shot, and resets the step
    // to 0.
    json d = run_and_dump(dir, std::string(kStart) +
                                 "set save.ball_stock 2\nset fade_level 255\nrun 3\ntap Z\nuntil-mode 2 2000\n");
    EXPECT_EQ(d["save"]["ball_stock"], 11);
    EXPECT_EQ(d["play"]["stage_step"], 0);
}

TEST_F(PlayFlow, ClearingUnlocksTheNextStageAndKeepsTheRecords) {
    // One soft block right above the bar: the first ball breaks it.
    write_bytes(dir + "/System/Data_06.vrex", stage_file({{11, 20, 21}, {0, 0, 11}}, 29712, 45, 5));
    // Stage index 5 loads Data_06. The mouse is placed at 400, 500 before the shot, and the run
    // ends on reaching mode 2 or after 500 passes.
    json d = run_and_dump(dir,
                        "set stage_index 5\nset stage_step 0\nset saved_stock 11\nmode 3\nset fade_level 255\n"
                        "mouse 400 500\nrun 3\ntap X\nuntil-mode 2 500\n");
    EXPECT_EQ(d["game_mode"], 2);
    // Clearing stage index 5 unlocks index 6, records one shot as its fewest and at least 5 points
    // as its best.
    EXPECT_EQ(d["save"]["stage_unlock_flags"][6], 1);
    EXPECT_EQ(d["save"]["stage_fewest_shots"][5], 1);
    EXPECT_GE(d["save"]["stage_best_scores"][5].get<int>(), 5);
    EXPECT_EQ(d["save"]["ball_stock"], 11) << "the ball in play went back to the stock";
}

TEST_F(PlayFlow, ClearBannerWaitsForTheClearSoundBeforeFading) {
    // One second of clear sound: 40 passes at full brightness, then the
    // 51-pass fade-out.
    std::filesystem::create_directories(dir + "/image/SE");
    // SE06.mp3 is played as the clear sound; silent_sound(1000) makes it one second long.
    write_bytes(dir + "/image/SE/SE06.mp3", silent_sound(1000));
    // The only cell has value 11, so there is nothing to break and the stage clears right after it
    // starts.
    write_bytes(dir + "/System/Data_01.vrex", stage_file({{3, 3, 11}}, 29712, 45, 5));
    // 31 passes stay inside the 40 passes of sound: the banner is up in phase 2 and the fade level
    // is untouched.
    json d = run_and_dump(dir, std::string(kStart) + "set fade_level 255\nrun 1\nrun 30\n");
    EXPECT_EQ(d["play"]["play_phase"], 2);
    EXPECT_EQ(d["fade_level"], 255);
    // 46 passes reach a few passes into the 51-pass fade-out. At 255/51 = 5 levels a pass, that
    // leaves the level between 200 and 255.
    d = run_and_dump(dir, std::string(kStart) + "set fade_level 255\nrun 1\nrun 45\n");
    EXPECT_EQ(d["play"]["play_phase"], 2);
    EXPECT_LT(d["fade_level"].get<int>(), 255);
    EXPECT_GT(d["fade_level"].get<int>(), 200);
}

TEST_F(PlayFlow, ReturnOverTheClearBannerGoesOnWithoutWaitingForTheSound) {
    std::filesystem::create_directories(dir + "/image/SE");
    write_bytes(dir + "/image/SE/SE06.mp3", silent_sound(1000));
    write_bytes(dir + "/System/Data_01.vrex", stage_file({{3, 3, 11}}, 29712, 45, 5));
    // Without Return the 40 passes of sound come before the fade-out (above);
    // with it the fade-out starts in the pass after.
    json d = run_and_dump(dir, std::string(kStart) + "set fade_level 255\nrun 5\ntap RETURN\nrun 20\n");
    EXPECT_EQ(d["play"]["play_phase"], 2);
    EXPECT_LT(d["fade_level"].get<int>(), 200);
    // Mode 2 is reached within 80 passes, fewer than the 40 + 51 a full wait would need.
    d = run_and_dump(dir, std::string(kStart) + "set fade_level 255\nrun 5\ntap RETURN\nuntil-mode 2 80\n");
    EXPECT_EQ(d["game_mode"], 2);
}

TEST_F(PlayFlow, AssistStartsOneSpeedStepSlowerWithMoreStock) {
    // Data_02, for stage index 1, has speed 1, to show that assist leaves the slowest speed at 1.
    write_bytes(dir + "/System/Data_02.vrex", stage_file({{5, 2, 1}}, 29712, 45, 1));
    struct Case {
        const char* what;
        std::string start;
        int speed, stock;
    };
    // With assist, speed 5 becomes 4 and speed 1 stays 1. A stock of 11 becomes 21 on a built-in
    // stage and 26 on a random run, while a stock of 40 is kept.
    const Case cases[] = {
        {"built-in", kStart, 4, 21},
        // A stock above the floor is left as it is.
        {"large stock", std::string(kStart) + "set save.ball_stock 40\n", 4, 40},
        {"slowest stage", "set stage_index 1\nset stage_step 0\nset saved_stock 11\nset save.ball_stock 11\nmode 3\n",
         1, 21},
        {"random run", "set stage_index 102\nset stage_step -2\nset saved_stock 11\nmode 3\n", 4, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // settings.assist comes before the start lines, so it is in force when the stage loads;
        // the two passes let the start pass apply it.
        json d = run_and_dump(dir, "set settings.assist 1\n" + c.start + "run 2\n");
        EXPECT_EQ(d["play"]["ball_speed"], c.speed);
        EXPECT_EQ(d["save"]["ball_stock"], c.stock);
    }
    // Quitting gives back the stock the run was launched with.
    json d = run_and_dump(dir, "set settings.assist 1\n" + std::string(kStart) +
                                   "set fade_level 255\nrun 3\ntap SPACE\ntap RETURN\nuntil-mode 2 100\n");
    EXPECT_EQ(d["save"]["ball_stock"], 11);
}

TEST_F(PlayFlow, AnAssistedClearMarksTheRecordsItMade) {
    write_bytes(dir + "/System/Data_06.vrex", stage_file({{11, 20, 21}, {0, 0, 11}}, 29712, 45, 5));
    // The same clear as in ClearingUnlocksTheNextStageAndKeepsTheRecords, run once with assist and
    // once without.
    const std::string clear = "set stage_index 5\nset stage_step 0\nset saved_stock 11\nmode 3\nset fade_level 255\n"
                              "mouse 400 500\nrun 3\ntap X\nuntil-mode 2 500\n";
    json d = run_and_dump(dir, "set settings.assist 1\n" + clear);
    ASSERT_EQ(d["game_mode"], 2);
    EXPECT_EQ(d["save"]["stage_fewest_shots"][5], 1);
    // With assist, the first reserved save word holds this marker value and the second is nonzero.
    EXPECT_EQ(d["save"]["reserved"][0], 0x54535341) << "the marks are in use";
    EXPECT_NE(d["save"]["reserved"][1], 0);
    // The same clear without assist leaves the record words as they were.
    d = run_and_dump(dir, clear);
    // Without assist, every reserved word stays 0.
    for (const json& word : d["save"]["reserved"]) EXPECT_EQ(word, 0);
}

TEST_F(PlayFlow, SidePanelReadOutsAndStageNumber) {
    // Stand-in digit strips whose tile d has its own colour.
    auto large = [](int d) { return Rgb{uint8_t(20 + 20 * d), 90, 200}; };
    auto small = [](int d) { return Rgb{uint8_t(20 + 20 * d), 200, 90}; };
    std::filesystem::create_directories(dir + "/image/image");
    // suuzi.png holds the large digits read from the panel rows, and suuzi2.png the small ones
    // read from the stage number.
    ASSERT_TRUE(write_tile_strip(dir + "/image/image/suuzi.png", 10, 1, 60, 130, large));
    ASSERT_TRUE(write_tile_strip(dir + "/image/image/suuzi2.png", 10, 1, 60, 80, small));
    // Data_06, for stage index 5, with speed 1.
    write_bytes(dir + "/System/Data_06.vrex", stage_file({{7, 7, 1}}, 29712, 45, 1));
    // Known records are seeded into the save so that each panel row has a value to read back.
    const std::string records =
        "set save.ball_stock 11\nset save.overall_best_score 87654321\n"
        "set save.stage_best_scores[5] 12345678\nset save.stage_fewest_shots[5] 42\n"
        "set save.random_run_best_score 555\nset save.random_run_fewest_shots 7\n";
    struct Case {
        const char* what;
        std::string start;
        std::vector<std::string> rows;  // y 260, 340, 420, 500, 580, 660
        std::vector<int> number_x;      // left edges of the stage number digits
        std::string number;
    };
    // The random run starts with a stock of 16, which is 14 after two shots and shown as 13. Its
    // third and sixth rows show the random-run best 555 and fewest shots 7 instead of stage 6's
    // records, and its stage number has four digits.
    const Case cases[] = {
        // Two balls fired the frame before (the panel is drawn before the
        // firing): the stock 11 went down to 9 and shows one less.
        {"built-in stage 6", "set stage_index 5\nset stage_step 0\nset saved_stock 11\nmode 3\n",
         {"00000008", "00000000", "12345678", "87654321", "002", "00042"}, {852, 912}, "06"},
        {"fourth random-run stage", "set stage_index 105\nset stage_step -2\nset saved_stock 11\nmode 3\n",
         {"00000013", "00000000", "00000555", "87654321", "002", "00007"}, {810, 860, 910, 960}, "0004"},
    };
    // The y of each of the six read-out rows, top to bottom.
    const int row_y[6] = {260, 340, 420, 500, 580, 660};
    // Sample x positions 28 pixels apart; shorter rows such as "002" read only as many digits as
    // they expect, starting from x 814.
    const int digit_x[8] = {814, 842, 870, 898, 926, 954, 982, 1010};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // X and Z are held together to fire two balls, and the screenshot is taken two passes
        // later.
        auto result = run_script(dir, records + c.start + "set fade_level 255\nmouse 400 500\nrun 3\n"
                                                          "down X\ndown Z\nrun 2\nshot " + dir + "/panel.png\n");
        ASSERT_EQ(result.status, 0) << result.output;
        auto shot = read_shot(dir + "/panel.png");
        ASSERT_FALSE(shot.rgb.empty());
        // Turns a sampled pixel back into a digit by comparing it with the ten tile colours of the
        // given strip. A pixel that matches none yields '?', so a missing or misplaced digit fails
        // the comparison.
        auto digit_seen = [&](Rgb colour, auto tile_colour) {
            for (int d = 0; d < 10; ++d)
                if (tile_colour(d) == colour) return char('0' + d);
            return '?';
        };
        for (int row = 0; row < 6; ++row) {
            std::string seen;
            for (size_t i = 0; i < c.rows[size_t(row)].size(); ++i)
                seen += digit_seen(shot.at(digit_x[i], row_y[row]), large);
            EXPECT_EQ(seen, c.rows[size_t(row)]) << "row at y " << row_y[row];
        }
        std::string number;
        // Each stage-number digit is sampled 25 pixels right of its left edge at y 140 and matched
        // against the small strip's colours.
        for (int x : c.number_x) number += digit_seen(shot.at(x + 25, 140), small);
        EXPECT_EQ(number, c.number);
    }
}

TEST_F(PlayFlow, StageMusicByGroupAndTheMusicAfterwards) {
    // Music files under image/Sound, each half a second of silence.
    std::filesystem::create_directories(dir + "/image/Sound");
    for (const char* name : {"Sound03", "Sound07", "Sound14", "Sound15"})
        write_bytes(dir + "/image/Sound/" + name + ".mp3", silent_sound(500));
    // Data_26 serves stage index 25 and Data_100 serves index 99.
    write_bytes(dir + "/System/Data_26.vrex", stage_file({{7, 7, 1}}, 29712, 45, 5));
    write_bytes(dir + "/System/Data_100.vrex", stage_file({{7, 7, 1}}, 29712, 45, 5));
    const std::string stage_26 = "set stage_index 25\nset stage_step 0\nset saved_stock 11\nmode 3\n";
    struct Case {
        const char* what;
        std::string script;
        json music;
    };
    // music is dumped as the path the game asked for, with backslash separators, or null when none
    // plays. There is none during the first 20 of the 51 fade-in passes. After the fade-in stage
    // 26 plays Sound07, stage 100 Sound14 and a random run Sound15, and back in mode 2 after
    // quitting, Sound03.
    const Case cases[] = {
        {"none during the fade-in", stage_26 + "set fade_level 0\nrun 20\n", nullptr},
        {"group 2 once faded in", stage_26 + "set fade_level 0\nrun 53\n", "image\\Sound\\Sound07.mp3"},
        {"group 9", "set stage_index 99\nset stage_step 0\nmode 3\nrun 3\n", "image\\Sound\\Sound14.mp3"},
        {"random run", "set stage_index 102\nset stage_step -2\nmode 3\nrun 3\n", "image\\Sound\\Sound15.mp3"},
        {"stage select's after quitting", stage_26 + "run 3\ntap SPACE\ntap RETURN\nuntil-mode 2 100\n",
         "image\\Sound\\Sound03.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every script starts at full fade level; the fade-in cases reset it to 0 afterwards.
        json d = run_and_dump(dir, "set fade_level 255\n" + c.script);
        EXPECT_EQ(d["music"], c.music);
    }
}

TEST_F(PlayFlow, ClearRecordsAndHandOverBySource) {
    // One soft block that the first ball, fired up-right from x 400, breaks
    // with its 35th step for 5 points; one unbreakable block keeps nothing.
    const auto one_block = [](int32_t kind) { return stage_file({{12, 20, 21}, {0, 0, 11}}, kind, 45, 5); };
    write_bytes(dir + "/System/Data_100.vrex", one_block(29712));
    write_bytes(dir + "/mine.vrex", one_block(0));
    struct Case {
        const char* what;
        std::string start;
        int mode;
        const char* best_field;
        const char* fewest_field;
        int overall_best, stock;
    };
    const Case cases[] = {
        // The last built-in stage starts the ending roll and unlocks nothing.
        {"stage 100", "set stage_index 99\nset stage_step 0\nset saved_stock 11\nmode 3\n", 4,
         "stage_best_scores", "stage_fewest_shots", 5, 11},
        // A user stage never spends stock, so nothing goes back to it.
        {"user stage", "set stage_step -1\nmode 3\ndialog " + dir + "/mine.vrex\n", 1, "user_stage_best_score",
         "user_stage_fewest_shots", 0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // menu_state is set to 3 beforehand so that the user-stage case can show the handover puts
        // it back to 0. The script waits up to 300 passes for the expected mode.
        json d = run_and_dump(dir, "set save.ball_stock 11\nset menu_state 3\nset fade_level 255\nmouse 400 500\n" +
                                     c.start + "run 3\ntap X\nuntil-mode " + std::to_string(c.mode) + " 300\n");
        ASSERT_EQ(d["game_mode"], c.mode);
        const json& save = d["save"];
        json best = save[c.best_field], fewest = save[c.fewest_field];
        // Built-in records are arrays indexed by stage index, so stage 100 reads slot 99; the
        // user-stage records are single values.
        if (best.is_array()) {
            best = best[99];
            fewest = fewest[99];
        }
        EXPECT_EQ(best, 5);
        EXPECT_EQ(fewest, 1);
        // The overall best takes the 5 points only from the built-in clear; the user-stage clear
        // leaves it at 0.
        EXPECT_EQ(save["overall_best_score"], c.overall_best);
        EXPECT_EQ(save["ball_stock"], c.stock);
        int unlocked = 0;
        // Sums all unlock flags. Neither clearing stage 100 nor clearing a user stage adds to the
        // single flag that a fresh save record starts with.
        for (const json& flag : save["stage_unlock_flags"]) unlocked += flag.get<int>();
        EXPECT_EQ(unlocked, 1) << "only the first stage, unlocked by the new save record";
        // Stage 100 hands over to mode 4 with ending_state 1. The user stage hands over to mode 1
        // with menu_state 0 and writes no score into the built-in slot 99.
        if (c.mode == 4) {
            EXPECT_EQ(d["modes"]["ending_state"], 1);
        } else {
            EXPECT_EQ(d["menu_state"], 0);
            EXPECT_EQ(save["stage_best_scores"][99], 0);
        }
    }
}

TEST_F(PlayFlow, StageThatClearsDuringTheFadeInStillEnds) {
    // The clear banner waits for the fade-in before it fades out; the two
    // never hold the fade level between them.
    std::filesystem::create_directories(dir + "/image/SE");
    write_bytes(dir + "/image/SE/SE06.mp3", silent_sound(1000));
    // An empty stage file has no cells, so the stage clears on its first pass while the fade-in is
    // still running.
    write_bytes(dir + "/System/Data_01.vrex", stage_file({}, 29712, 45, 5));
    // After 30 passes the banner is up in phase 2 and the step is still 1. The fade level has
    // climbed past 100, showing that the fade-in carries on instead of the clear fading out.
    json d = run_and_dump(dir, std::string(kStart) + "set fade_level 0\nrun 30\n");
    EXPECT_EQ(d["play"]["play_phase"], 2);
    EXPECT_EQ(d["play"]["stage_step"], 1);
    EXPECT_GT(d["fade_level"].get<int>(), 100);
    // The run still reaches mode 2 within 200 passes and unlocks stage index 1.
    d = run_and_dump(dir, std::string(kStart) + "set fade_level 0\nuntil-mode 2 200\n");
    EXPECT_EQ(d["save"]["stage_unlock_flags"][1], 1);
}

TEST_F(PlayFlow, EachBallIsDrawnWithThePowerModeOfItsTurn) {
    // Ball 0 breaks a piercing block with the last step of a frame; ball 1,
    // drawn after it in the same pass, already shows the piercing tile.
    const Rgb normal{200, 40, 40}, piercing{40, 200, 40};
    std::filesystem::create_directories(dir + "/image/image");
    ASSERT_TRUE(write_tile_strip(dir + "/image/image/ball.png", 1, 2, 13, 13,
                                 [&](int tile) { return tile == 0 ? normal : piercing; }));
    write_bytes(dir + "/System/Data_01.vrex", stage_file({{12, 20, 50}, {23, 0, 1}}, 29712, 45, 1));
    // A dump after every frame finds the frame that switched the power mode
    // on; a second run takes the shot of that frame.
    const std::string fire_two = std::string(kStart) +
                                 "set fade_level 255\nmouse 400 500\nrun 3\ntap X\nmouse 200 500\nrun 4\ntap X\n";
    const int frames = 60;
    std::string script = fire_two;
    // Sixty single passes, each followed by a dump file, d1.json to d60.json.
    for (int f = 1; f <= frames; ++f) script += "run 1\ndump " + dir + "/d" + std::to_string(f) + ".json\n";
    auto result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;
    // The first dump that shows power_mode 1 marks the frame whose step switched it on.
    int frame = 1;
    for (; frame <= frames; ++frame)
        if (read_dump(dir + "/d" + std::to_string(frame) + ".json")["play"]["power_mode"] == 1) break;
    ASSERT_LE(frame, frames) << "ball 0 never reached the piercing block";
    // Rerunning the same script up to that frame gives the same state, as SameSeedSameInputSameRun
    // expects, and this time the frame is saved as a screenshot.
    json d = run_and_dump(dir, fire_two + "run " + std::to_string(frame) + "\nshot " + dir + "/shot.png\n");
    ASSERT_EQ(d["balls"].size(), 2u);
    ASSERT_EQ(d["balls"][1]["direction"], 0) << "ball 1 still flies up-right, clear of everything";
    auto shot = read_shot(dir + "/shot.png");
    ASSERT_FALSE(shot.rgb.empty());
    // Drawn where they stood before this frame's one step.
    auto drawn_at = [&](const json& ball) {
        // Samples one pixel left of and one below the dumped position, where the ball stood when
        // it was drawn before its step.
        return shot.at(int(ball["x"].get<float>()) - 1, int(ball["y"].get<float>()) + 1);
    };
    EXPECT_EQ(drawn_at(d["balls"][0]), normal) << "drawn before its own step broke the block";
    EXPECT_EQ(drawn_at(d["balls"][1]), piercing);
}

TEST_F(PlayFlow, DamagedStagesNeverStallOrEscapeTheirTables) {
    // Ball speed of two billion, huge bar, values far outside the blocks.
    write_bytes(dir + "/System/Data_01.vrex",
                stage_file({{3, 3, 2000000000}, {4, 4, -2000000000}, {5, 5, 150}, {6, 6, -300}, {7, 7, 1}},
                           29712, 2000000000, 2000000000));
    // X and Z fire two balls. The dump after 5 passes shows the speed held at 25 and the
    // half-width at 368.
    json d = run_and_dump(dir, std::string(kStart) + "set fade_level 255\nrun 3\ntap X\ntap Z\nrun 5\n");
    EXPECT_EQ(d["play"]["ball_speed"], 25);
    EXPECT_EQ(d["play"]["bar_half_width"], 368);
    EXPECT_EQ(d["play"]["balls_in_play"], 2);
    // Played on until the stage ends: the run finishes.
    d = run_and_dump(dir, std::string(kStart) + "set fade_level 255\nrun 3\ntap X\ntap Z\nrun 600\n");
    EXPECT_NE(d["game_mode"], 3);

    // A negative half-width and a zero speed are each raised to 1, the low ends of the ranges 1 to
    // 25 and 1 to 368.
    write_bytes(dir + "/System/Data_01.vrex", stage_file({{7, 7, 1}}, 29712, -5, 0));
    d = run_and_dump(dir, std::string(kStart) + "run 3\n");
    EXPECT_EQ(d["play"]["ball_speed"], 1);
    EXPECT_EQ(d["play"]["bar_half_width"], 1);
}

TEST_F(PlayFlow, WrongKindOrMissingFileEndsOnTheDataError) {
    // Data_01 with kind 0 is refused as a built-in stage, which gives mode -101.
    write_bytes(dir + "/System/Data_01.vrex", stage_file({{7, 7, 1}}, 0, 45, 5));
    json d = run_and_dump(dir, std::string(kStart) + "run 2\n");
    EXPECT_EQ(d["game_mode"], -101);
    // Stage index 40 points at Data_41, which no test writes, so the load fails the same way.
    d = run_and_dump(dir, "set stage_index 40\nset stage_step 0\nmode 3\nrun 2\n");
    EXPECT_EQ(d["game_mode"], -101);
}

// The error screen's line names the file that could not be used and why.
TEST_F(PlayFlow, DataErrorsNameTheFileAndTheReason) {
    // Each broken file belongs to a different stage index: Data_02 is 100 bytes, Data_03 has kind
    // 0, Data_04 is a directory and Data_05 is never written. user.vrex carries the built-in kind
    // and odd.vrex kind 7.
    write_bytes(dir + "/System/Data_02.vrex", std::vector<unsigned char>(100, 7));
    write_bytes(dir + "/System/Data_03.vrex", stage_file({{7, 7, 1}}, 0, 45, 5));
    std::filesystem::create_directory(dir + "/System/Data_04.vrex");
    write_bytes(dir + "/user.vrex", stage_file({{7, 7, 1}}, 29712, 45, 5));
    write_bytes(dir + "/odd.vrex", stage_file({{7, 7, 1}}, 7, 45, 5));
    struct Case {
        std::string script;
        int mode;
        std::string text;
    };
    const auto builtin = [](int index) {
        return "set stage_index " + std::to_string(index) + "\nset stage_step 0\nmode 3\nrun 2\n";
    };
    const auto user = [&](const std::string& name) {
        return "set stage_step -1\nmode 3\ndialog " + dir + "/" + name + "\nrun 2\n";
    };
    // Built-in index n reads Data_(n+1). A missing player's file leads to mode -100 and every
    // other failure to -101. error_screen_text holds the path and the reason, which for a missing
    // file is the system's own error message.
    const Case cases[] = {
        {builtin(1), -101, "System/Data_02.vrex: 100 bytes, a stage file has 8076"},
        {builtin(2), -101, "System/Data_03.vrex: not a built-in stage"},
        {builtin(3), -101, "System/Data_04.vrex: not a regular file"},
        {builtin(4), -101, "System/Data_05.vrex: No such file or directory"},
        {user("user.vrex"), -101, dir + "/user.vrex: a built-in stage, not a player's stage file"},
        {user("odd.vrex"), -101, dir + "/odd.vrex: not a player's stage file"},
        {user("none.vrex"), -100, dir + "/none.vrex: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        json d = run_and_dump(dir, c.script);
        EXPECT_EQ(d["game_mode"], c.mode);
        EXPECT_EQ(d["error_screen_text"], c.text);
    }
}

TEST_F(PlayFlow, UserStageThroughTheOpenDialog) {
    // A player's file with kind 0, half-width 30 and speed 3.
    write_bytes(dir + "/mine.vrex", stage_file({{7, 7, 1}}, 0, 30, 3));
    json d = run_and_dump(dir, "set stage_step -1\nmode 3\ndialog " + dir + "/mine.vrex\nrun 2\n");
    // Opened through the dialog, it plays in mode 3 from source 1 with stage index 101 and uses
    // its own speed of 3.
    EXPECT_EQ(d["game_mode"], 3);
    EXPECT_EQ(d["play"]["stage_source"], 1);
    EXPECT_EQ(d["play"]["stage_index"], 101);
    EXPECT_EQ(d["play"]["ball_speed"], 3);
    // A built-in stage chosen for play is refused.
    d = run_and_dump(dir, "set stage_step -1\nmode 3\ndialog " + dir + "/System/Data_01.vrex\nrun 2\n");
    EXPECT_EQ(d["game_mode"], -101);
}

// A stage file that cannot be played, refused on either error screen, is
// no dead end: Return, Z or X goes back to the main menu, never into the
// editor.
TEST_F(PlayFlow, ErrorScreensOfPlayStageFileLeadBackToTheMainMenu) {
    // The three files fail in different ways: Data_01 has the built-in kind, damaged.vrex has the
    // wrong size, and none.vrex does not exist and so reaches the other error screen, mode -100.
    write_bytes(dir + "/damaged.vrex", std::vector<unsigned char>(100, 7));
    const std::string files[] = {dir + "/System/Data_01.vrex", dir + "/damaged.vrex", dir + "/none.vrex"};
    for (const std::string& file : files)
        for (const char* key : {"RETURN", "Z", "X"}) {
            SCOPED_TRACE(file + " " + key);
            // Two passes after the key, the game must be in mode 1.
            json d = run_and_dump(dir, "set stage_step -1\nmode 3\ndialog " + file + "\nrun 2\ntap " + key + "\nrun 2\n");
            EXPECT_EQ(d["game_mode"], 1);
        }
}

TEST_F(PlayFlow, SameSeedSameInputSameRun) {
    // Cells of several values (1, 40, 43, 54 and 36) and speed 7, so the run meets more than one
    // kind of block.
    write_bytes(dir + "/System/Data_01.vrex",
                stage_file({{5, 2, 1}, {6, 3, 40}, {8, 4, 43}, {9, 5, 54}, {10, 5, 54}, {3, 8, 36}}, 29712, 45, 7));
    // seed 9 fixes the random source. Ten rounds of X and then Z, three and five passes apart, are
    // followed by 300 passes.
    std::string script = std::string(kStart) + "seed 9\nset fade_level 255\nrun 3\n";
    for (int i = 0; i < 10; ++i) script += "tap X\nrun 3\ntap Z\nrun 5\n";
    script += "run 300\n";
    // Two runs from scratch with the same script must dump equal balls, grid and play state.
    json a = run_and_dump(dir, script);
    json b = run_and_dump(dir, script);
    EXPECT_EQ(a["balls"], b["balls"]);
    EXPECT_EQ(a["grid"], b["grid"]);
    EXPECT_EQ(a["play"], b["play"]);
    // A positive score shows that the run broke something, so the equality is not between two idle
    // runs.
    EXPECT_GT(a["play"]["stage_score"].get<int>(), 0);
}

}  // namespace
