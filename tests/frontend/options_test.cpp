// Options screen: cursor, window size, the reset question and the way back.
#include <gtest/gtest.h>

#include "frontend_script.h"
#include "test_support.h"

namespace frontend_test {
namespace {

// Reads the options cursor from a dump; by the cases below 0 is the window-size entry, 1 reset, 2
// back and 3 the reset question.
int cursor(const json& dump) { return dump["frontend"]["options"]["cursor"]; }

// The cursor starts on the back entry (2) when the program starts.
TEST(Options, CursorAndQuestionKeys) {
    using Keys = Script::Keys;
    // Each case taps its key sets one after another, the keys of one set pressed together, and
    // names the cursor expected at the end.
    struct Case {
        const char* name;
        std::vector<Keys> taps;
        int cursor;
    };
    // Worked trace: from back (2), Up and Return in one pass move to reset (1) and decide it at
    // once, opening the question (3); X then goes to 1, Up to 2.
    const Case cases[] = {
        {"up", {{"UP"}}, 1},
        {"up to the top and no further", {{"UP"}, {"UP"}, {"UP"}}, 0},
        {"down at the bottom", {{"DOWN"}}, 2},
        {"up and return in one pass ask the question", {{"UP", "RETURN"}}, 3},
        {"z decides too", {{"UP"}, {"Z"}}, 3},
        {"up leaves the question to back", {{"UP", "RETURN"}, {"UP"}}, 2},
        {"down does nothing in the question", {{"UP", "RETURN"}, {"DOWN"}}, 3},
        {"x leaves the question to reset", {{"UP", "RETURN"}, {"X"}}, 1},
        {"return in the question does nothing", {{"UP", "RETURN"}, {"RETURN"}}, 3},
        {"return and x together: return wins", {{"UP", "RETURN"}, {"RETURN", "X"}}, 3},
        {"y outside the question does nothing", {{"UP"}, {"Y"}}, 1},
    };
    for (const Case& c : cases) {
        Script script;
        script.line("mode 7");
        // A pass between taps lets the counters drop back to 0.
        for (const Keys& keys : c.taps) script.tap(keys).skip(1);
        std::vector<json> d = script.run();
        EXPECT_EQ(cursor(d.back()), c.cursor) << c.name;
        EXPECT_EQ(d.back()["game_mode"], 7) << c.name;
        // No case answers the question with Y, so progress stays untouched and nothing is written
        // to the save file.
        EXPECT_EQ(d.back()["save"]["stage_unlock_flags"][0], 1) << c.name;
        EXPECT_FALSE(vrexion_test::file_exists(script.dir() + "/System/Data_00.ppt")) << c.name;
    }
}

// Each Return on the window-size entry steps the option 0, 1, 2, then back to 0; expected holds
// the value after one, two and three presses.
TEST(Options, WindowSizeCyclesAndIsSaved) {
    const int expected[] = {1, 2, 0};
    for (int presses = 1; presses <= 3; ++presses) {
        Script script;
        script.front_end_music();
        // Two Up taps, each followed by a pass, bring the cursor from back (2) to the window-size
        // entry (0).
        script.line("mode 7").tap({"UP"}).skip(1).tap({"UP"}).skip(1);
        // The skip before each Return leaves a pass without the key, so every Return counts as a
        // new press.
        for (int i = 0; i < presses; ++i) script.skip(1).tap({"RETURN"});
        std::vector<json> d = script.run();
        EXPECT_EQ(d.back()["save"]["window_size_option"], expected[presses - 1]);
        EXPECT_EQ(cursor(d.back()), 0);
        EXPECT_EQ(d.back()["game_mode"], 7);
        EXPECT_FALSE(sounding(d.back(), "SE08")) << "no sound for the window size";
        std::vector<unsigned char> bytes = vrexion_test::read_bytes(script.dir() + "/System/Data_00.ppt");
        ASSERT_EQ(bytes.size(), 1776u);
        // The record is 444 little-endian 32-bit words; word 432, bytes 1728 to 1731, holds the
        // window-size option.
        EXPECT_EQ(word_at(bytes, 432), expected[presses - 1]);
    }
}

TEST(Options, UnknownWindowSizeFromTheFileBecomesZero) {
    Script script;
    std::vector<unsigned char> bytes(1776, 0);
    bytes[0] = 1;           // stage 1 unlocked
    bytes[404] = 11;        // ball stock
    // Byte offsets are word index times four: 404 is word 101 and 1728 is word 432; only the low
    // byte of each is set.
    bytes[1728] = 5;        // window-size option 5
    vrexion_test::write_bytes(script.dir() + "/System/Data_00.ppt", bytes);
    // The first trace shows the 5 as loaded; then one Return on the window-size entry turns it
    // into 0.
    script.line("mode 7").trace(1).tap({"UP"}).skip(1).tap({"UP"}).tap({"RETURN"});
    std::vector<json> d = script.run();
    EXPECT_EQ(d[0]["save"]["window_size_option"], 5);
    EXPECT_EQ(d.back()["save"]["window_size_option"], 0);
    EXPECT_EQ(word_at(vrexion_test::read_bytes(script.dir() + "/System/Data_00.ppt"), 432), 0);
}

// Y in the question clears progress and sets ball stock to 11; random-run best score, palette and
// window size survive in memory and file.
TEST(Options, YesResetsProgressAndKeepsTheRest) {
    Script script;
    script.front_end_music();
    script.line("set save.stage_unlock_flags[7] 1")
        .line("set save.stage_best_scores[3] 500")
        .line("set save.stage_fewest_shots[3] 4")
        .line("set save.overall_best_score 900")
        .line("set save.ball_stock 40")
        .line("set save.target_game_best_level 3")
        .line("set save.random_run_best_stage 6")
        .line("set save.random_run_best_score 77")
        .line("set save.custom_palette_red[0] 10")
        .line("set save.window_size_option 2")
        .line("mode 7")
        .tap({"UP"})
        .tap({"RETURN"})
        .tap({"Y"})
        .trace(3);
    std::vector<json> d = script.run();
    // d[1] is the question after Return on reset; d[2], after Y, is back on reset with the SE08
    // sound.
    EXPECT_EQ(cursor(d[1]), 3);
    EXPECT_EQ(cursor(d[2]), 1);
    EXPECT_TRUE(sounding(d[2], "SE08"));
    const json& save = d.back()["save"];
    EXPECT_EQ(save["stage_unlock_flags"], json(std::vector<int>(100, 0)));
    EXPECT_EQ(save["stage_best_scores"][3], 0);
    EXPECT_EQ(save["stage_fewest_shots"][3], 0);
    EXPECT_EQ(save["overall_best_score"], 0);
    EXPECT_EQ(save["ball_stock"], 11);
    EXPECT_EQ(save["target_game_best_level"], 0);
    EXPECT_EQ(save["random_run_best_stage"], 0);
    EXPECT_EQ(save["random_run_best_score"], 77);
    EXPECT_EQ(save["custom_palette_red"][0], 10);
    EXPECT_EQ(save["window_size_option"], 2);

    std::vector<unsigned char> bytes = vrexion_test::read_bytes(script.dir() + "/System/Data_00.ppt");
    ASSERT_EQ(bytes.size(), 1776u);
    EXPECT_EQ(word_at(bytes, 0), 0);
    EXPECT_EQ(word_at(bytes, 7), 0);
    EXPECT_EQ(word_at(bytes, 100), 0);    // overall best score
    EXPECT_EQ(word_at(bytes, 101), 11);   // ball stock
    EXPECT_EQ(word_at(bytes, 432), 2);    // window-size option
    EXPECT_EQ(word_at(bytes, 304), 10);   // custom palette red 0
}

TEST(Options, BackReturnsToTheTitleAndKeepsTheCursor) {
    Script script;
    // The cursor starts on back, so Return leaves to the title (mode 0); entering mode 7 again
    // finds the cursor still on back.
    script.line("mode 7").tap({"RETURN"}).line("mode 7").trace(1);
    std::vector<json> d = script.run();
    EXPECT_EQ(d[0]["game_mode"], 0);
    EXPECT_EQ(cursor(d[1]), 2);
}

}  // namespace
}  // namespace frontend_test
