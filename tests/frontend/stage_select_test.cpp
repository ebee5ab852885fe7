// Stage select: fades, the strip's slides and jumps, starting a stage and
// going back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../play/stand_in_pictures.h"
#include "frontend_script.h"
#include "test_support.h"

namespace frontend_test {
namespace {

const json& select(const json& dump) { return dump["frontend"]["stage_select"]; }

constexpr int kFadePasses = 52;
constexpr int kSlidePasses = 25;  // 24 moving passes, at rest in the 25th
constexpr int kFirstJumpPasses = 45;  // stage 1 to 10: 44 moving passes, at rest in the 45th
constexpr int kJumpPasses = 50;       // ten stages: 49 moving passes, at rest in the 50th

// Stage select entered through the test hook, already active.
Script& active_select(Script& script) { return script.line("mode 2").skip(kFadePasses); }

// From stage 1 to `stage` at rest, by whole jumps and slides.
Script& go_to_stage(Script& script, int stage) {
    // Jumps from stage 1 stop at 10, 20, ...
    int jumps = stage / 10;
    int slides = jumps ? stage - 10 * jumps : stage - 1;
    if (jumps) script.down({"UP"}).skip(kFirstJumpPasses + (jumps - 1) * kJumpPasses).up({"UP"}).skip(1);
    for (int i = 0; i < slides; ++i) script.down({"RIGHT"}).skip(1).up({"RIGHT"}).skip(kSlidePasses - 1);
    return script;
}

TEST(StageSelect, FadesInOverFiftyTwoPassesApplyingTheDefaults) {
    Script script;
    // As after a reset of the progress: stage 1 locked.
    script.line("set save.stage_unlock_flags[0] 0")
        .line("set save.ball_stock 3")
        .line("set save.custom_palette_red[5] 9")
        .line("mode 2")
        .trace(kFadePasses + 1);
    std::vector<json> d = script.run();
    EXPECT_EQ(d[0]["save"]["stage_unlock_flags"][0], 1);
    EXPECT_EQ(d[0]["save"]["ball_stock"], 11);
    EXPECT_EQ(d[0]["save"]["custom_palette_red"][5], 255);
    for (int n = 1; n <= 51; ++n) {
        EXPECT_EQ(select(d[n - 1])["step"], 0);
        EXPECT_EQ(d[n - 1]["fade_level"], 5 * n);
        EXPECT_EQ(d[n - 1]["draw_brightness"][0], 5 * (n - 1));
    }
    EXPECT_EQ(select(d[51])["step"], 1);
}

TEST(StageSelect, OneStageSlidesInTwentyFourPasses) {
    Script script;
    active_select(script).tap({"RIGHT"}).trace(kSlidePasses - 1).tap({"LEFT"}).trace(kSlidePasses - 1);
    std::vector<json> d = script.run();
    EXPECT_EQ(select(d[0])["strip_position"], -40);
    for (int n = 1; n < 24; ++n) EXPECT_EQ(select(d[n])["strip_position"], -40 - 20 * n);
    EXPECT_EQ(select(d[23])["strip_motion"], 1);
    EXPECT_EQ(select(d[24])["strip_motion"], 0);
    EXPECT_EQ(select(d[24])["cursor_stage"], 1);
    EXPECT_EQ(select(d[25])["strip_position"], -460);
    EXPECT_EQ(select(d[49])["strip_motion"], 0);
    EXPECT_EQ(select(d[49])["strip_position"], 0);
}

// Holding Up jumps from stop to stop: 10, 20, ..., 100; holding Down
// comes back through 90, ..., 10 to stage 1.
TEST(StageSelect, TenStageJumpsStopAtTheTens) {
    Script script;
    active_select(script).hold({"UP"}, 520).hold({"DOWN"}, 520);
    std::vector<json> d = script.run();
    std::vector<int> stops;
    for (size_t i = 0; i < d.size(); ++i) {
        const json& s = select(d[i]);
        if (s["strip_motion"] == 0 && (i == 0 || select(d[i - 1])["strip_motion"] != 0))
            stops.push_back(s["cursor_stage"].get<int>() + 1);
    }
    std::vector<int> expected = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100,
                                 90, 80, 70, 60, 50, 40, 30, 20, 10, 1};
    EXPECT_EQ(stops, expected);
    // The first jump moves 200 in its first pass, then 100 a pass, and
    // comes to rest in its 45th pass.
    EXPECT_EQ(select(d[0])["strip_position"], -200);
    EXPECT_EQ(select(d[1])["strip_position"], -300);
    EXPECT_EQ(select(d[43])["strip_motion"], 3);
    EXPECT_EQ(select(d[44])["strip_motion"], 0);
    EXPECT_EQ(select(d[44])["strip_position"], -4500);
}

TEST(StageSelect, MovesFromAStage) {
    struct Case {
        int from;
        std::initializer_list<const char*> keys;
        int motion;  // in the first pass
        int to;
    };
    const Case cases[] = {
        {95, {"UP"}, 3, 100},  {10, {"UP"}, 3, 20},    {5, {"DOWN"}, 4, 1},     {15, {"DOWN"}, 4, 10},
        {100, {"RIGHT"}, 0, 100}, {100, {"UP"}, 0, 100}, {1, {"LEFT"}, 0, 1},   {1, {"DOWN"}, 0, 1},
        {1, {"RIGHT", "UP"}, 1, 2},  // Right is tested first
        {3, {"LEFT", "DOWN"}, 2, 2},
    };
    for (const Case& c : cases) {
        Script script;
        go_to_stage(active_select(script), c.from).trace(1).tap(c.keys).skip(60).trace(1);
        std::vector<json> d = script.run();
        ASSERT_EQ(select(d[0])["cursor_stage"], c.from - 1) << "reaching stage " << c.from;
        EXPECT_EQ(select(d[1])["strip_motion"], c.motion) << "from " << c.from;
        EXPECT_EQ(select(d[2])["strip_motion"], 0);
        EXPECT_EQ(select(d[2])["cursor_stage"], c.to - 1) << "from " << c.from;
    }
}

TEST(StageSelect, ReturnStartsOnlyAnUnlockedStageAtRest) {
    Script script;
    script.front_end_music();
    active_select(script).line("set save.ball_stock 7").line("set stage_index 50");
    script.tap({"RIGHT"}).tap({"RETURN"}).skip(30);  // moving, then at rest on locked stage 2
    script.tap({"Z"}).skip(1).line("set save.stage_unlock_flags[1] 1").tap({"Z"});
    std::vector<json> d = script.run();
    EXPECT_EQ(select(d[1])["step"], 1) << "Return while moving";
    EXPECT_FALSE(sounding(d[1], "SE03"));
    EXPECT_EQ(select(d[2])["step"], 1) << "locked stage";
    EXPECT_FALSE(sounding(d[2], "SE03"));
    EXPECT_TRUE(sounding(d[3], "SE03"));
    EXPECT_EQ(d[2]["play"]["stage_index"], 50);
    EXPECT_EQ(select(d[3])["step"], 3);
    EXPECT_EQ(d[3]["play"]["stage_index"], 1);
    EXPECT_EQ(d[3]["play"]["saved_stock"], 7);
}

TEST(StageSelect, StartFadesOutAndHandsOverToPlay) {
    Script script;
    active_select(script).line("set stage_step 2").tap({"RETURN"}).trace(kFadePasses - 1);
    std::vector<json> d = script.run();
    // The choosing pass already draws the first level of the fade.
    for (int n = 0; n < kFadePasses - 1; ++n) {
        EXPECT_EQ(d[n]["game_mode"], 2);
        EXPECT_EQ(d[n]["draw_brightness"][0], 255 - 5 * n);
    }
    const json& last = d[kFadePasses - 1];
    EXPECT_EQ(last["game_mode"], 3);
    EXPECT_EQ(last["play"]["stage_step"], 0);
    EXPECT_EQ(last["play"]["stage_index"], 0);
    EXPECT_EQ(select(last)["step"], 0);
    EXPECT_EQ(last["music"], nullptr);
}

// A later key in either fade-out changes where it leads; the fade runs on
// and switches 52 passes after the first key. The pass in which a choice
// interrupts the back fade-out steps both fades, so that road is one pass
// shorter.
TEST(StageSelect, BackAndStartOverrideEachOther) {
    struct Case {
        const char* first;
        const char* second;
        int mode;
        int passes;
    };
    const Case cases[] = {
        {"RETURN", "X", 1, 52},
        {"X", "RETURN", 3, 51},
        {"X", "X", 1, 52},
    };
    for (const Case& c : cases) {
        Script script;
        active_select(script).line("set menu_state 6").line("set menu_fade_level 80");
        script.tap({c.first}).skip(9).tap({c.second}).trace(c.passes - 11);
        std::vector<json> d = script.run();
        EXPECT_EQ(d[d.size() - 2]["game_mode"], 2) << c.first << c.second;
        const json& last = d.back();
        EXPECT_EQ(last["game_mode"], c.mode) << c.first << c.second;
        EXPECT_EQ(select(last)["step"], 0);
        if (c.mode == 1) {
            EXPECT_EQ(last["menu_state"], 0);
            EXPECT_EQ(last["menu_fade_level"], 0);
        }
    }
}

}  // namespace
}  // namespace frontend_test

namespace frontend_test {
namespace {

// A stage file whose first and last cells hold colour blocks of `rgb`.
std::vector<unsigned char> stage_with_colour_blocks(play_test::Rgb rgb) {
    std::vector<int32_t> words(2019, 0);
    words[504] = 29712;
    words[505] = 45;
    words[506] = 5;
    for (size_t cell : {size_t(0), size_t(503)}) {
        words[cell] = 67;
        words[507 + cell * 3] = rgb.r;
        words[507 + cell * 3 + 1] = rgb.g;
        words[507 + cell * 3 + 2] = rgb.b;
    }
    std::vector<unsigned char> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

}  // namespace

// The card shows a picture drawn from the stage's own blocks, and the
// records of a cleared stage (stage 2, whose file is missing: it draws no
// picture); a stage not cleared shows none.
TEST(StageSelect, CardsShowTheirStagesPictureAndTheRecordsOfACleared) {
    const play_test::Rgb red{250, 10, 20};
    Script script;
    vrexion_test::write_bytes(script.dir() + "/System/Data_01.vrex", stage_with_colour_blocks(red));
    const std::string shot = script.dir() + "/select.png";
    active_select(script)
        .line("set save.stage_best_scores[1] 1234")
        .line("set save.stage_fewest_shots[1] 7")
        .skip(1)
        .line("shot " + shot);
    script.run();
    play_test::Shot picture = play_test::read_shot(shot);
    ASSERT_GT(picture.width, 0);
    // Stage 1's card stands at (300, 300): its picture at (602, 356), four
    // pixels a cell, its last cell (23, 20) at (694, 436).
    EXPECT_EQ(picture.at(603, 357), red);
    EXPECT_NE(picture.at(607, 357), red);
    EXPECT_EQ(picture.at(695, 437), red);
    EXPECT_NE(picture.at(695, 433), red);
    // Stage 2 is cleared: its records' frame stands on its card's left.
    const play_test::Rgb gold{255, 205, 70};
    EXPECT_EQ(picture.at(818, 400), gold);
    EXPECT_NE(picture.at(318, 400), gold) << "stage 1 is not cleared";
}

}  // namespace frontend_test
