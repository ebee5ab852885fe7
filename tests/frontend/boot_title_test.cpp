// Boot logo and title screen: their pass counts and input rules, through
// the headless script runner.
#include <gtest/gtest.h>

#include "frontend_script.h"

namespace frontend_test {
namespace {

const json& logo(const json& dump) { return dump["frontend"]["logo"]; }
const json& title(const json& dump) { return dump["frontend"]["title"]; }

// Traces the boot logo from the first pass until the title takes over.
std::vector<json> trace_logo(bool with_jingle, std::initializer_list<const char*> held) {
    Script script;
    if (with_jingle) script.front_end_music();
    script.down(held).trace(100);
    return script.run();
}

// Checks the logo's whole course: one start pass, the reveal while the
// jingle plays, forty closing passes, then the title.
void check_logo_course(const std::vector<json>& dumps) {
    ASSERT_GE(dumps.size(), 42u);
    EXPECT_EQ(logo(dumps[0])["step"], 1);
    EXPECT_EQ(logo(dumps[0])["reveal_edge"], 190);
    EXPECT_EQ(logo(dumps[0])["wipe_edge"], 0);

    // Step 1 runs from pass 2 up to the pass that finds the jingle over.
    size_t reveal_passes = 0;
    while (1 + reveal_passes < dumps.size() && logo(dumps[1 + reveal_passes])["step"] == 1) ++reveal_passes;
    ++reveal_passes;  // the pass that switched to step 2 was a step-1 pass too
    for (size_t n = 1; n < reveal_passes; ++n) {
        const json& l = logo(dumps[n]);
        int reveal = std::min<int>(190 + 5 * static_cast<int>(n), 505);
        // The lower picture's wipe starts in the 22nd step-1 pass (with an
        // empty clip rectangle), so it first shows in the 23rd.
        int wipe = n >= 22 ? 20 * (static_cast<int>(n) - 21) : 0;
        EXPECT_EQ(l["reveal_edge"], reveal) << "step-1 pass " << n;
        EXPECT_EQ(l["wipe_edge"], wipe) << "step-1 pass " << n;
    }

    // Closing: the pass that found the music stopped sets the edge to 768,
    // then forty passes draw 768, 748, ..., -12 and the last one returns.
    size_t close_start = reveal_passes;  // index of the dump after that pass
    EXPECT_EQ(logo(dumps[close_start])["step"], 2);
    EXPECT_EQ(logo(dumps[close_start])["reveal_edge"], 768);
    for (int k = 1; k <= 39; ++k) {
        EXPECT_EQ(dumps[close_start + k]["game_mode"], -1) << k;
        EXPECT_EQ(logo(dumps[close_start + k])["reveal_edge"], 768 - 20 * k) << k;
    }
    EXPECT_EQ(dumps[close_start + 40]["game_mode"], 0);
    EXPECT_EQ(logo(dumps[close_start + 40])["reveal_edge"], -12);
}

TEST(BootLogo, WithoutJingleClosesAfterOneRevealPass) {
    std::vector<json> dumps = trace_logo(false, {});
    check_logo_course(dumps);
    // One start pass, one step-1 pass, forty closing passes: the title
    // runs from pass 43 on.
    EXPECT_EQ(dumps[40]["game_mode"], -1);
    EXPECT_EQ(dumps[41]["game_mode"], 0);
}

TEST(BootLogo, RevealsWhileTheJinglePlaysAndIgnoresKeys) {
    std::vector<json> quiet = trace_logo(true, {});
    check_logo_course(quiet);
    EXPECT_EQ(quiet[0]["music"], "image\\SE\\SE02.mp3");
    // A one-second jingle started in pass 1 is over when pass 41 looks:
    // forty step-1 passes, forty closing ones, the title from pass 82 on.
    EXPECT_EQ(logo(quiet[39])["step"], 1);
    EXPECT_EQ(logo(quiet[40])["step"], 2);
    EXPECT_EQ(quiet[79]["game_mode"], -1);
    EXPECT_EQ(quiet[80]["game_mode"], 0);

    std::vector<json> pressed = trace_logo(true, {"RETURN", "Z", "X", "LEFT", "RIGHT", "UP", "DOWN", "SPACE", "Y"});
    ASSERT_EQ(quiet.size(), pressed.size());
    for (size_t i = 0; i < quiet.size() && quiet[i]["game_mode"] == -1; ++i)
        EXPECT_EQ(logo(quiet[i]), logo(pressed[i])) << "pass " << i + 1;
}

// Title traces start with `mode 0`, skipping the logo.
constexpr int kFadePasses = 14;

TEST(TitleScreen, ThreeFadesOfFourteenPassesThenTheMenu) {
    Script script;
    script.front_end_music();
    script.line("mode 0").trace(3 * kFadePasses + 1);
    std::vector<json> d = script.run();
    for (int step = 0; step < 3; ++step) {
        for (int n = 0; n < kFadePasses - 1; ++n) {
            const json& t = title(d[step * kFadePasses + n]);
            EXPECT_EQ(t["step"], step);
            EXPECT_EQ(t["alpha"], 20 * (n + 1));
        }
    }
    // The first fade ends by starting the title music.
    EXPECT_EQ(d[kFadePasses - 2]["music"], nullptr);
    EXPECT_EQ(d[kFadePasses - 1]["music"], "image\\Sound\\Sound01.mp3");
    EXPECT_EQ(title(d[3 * kFadePasses - 2])["step"], 2);
    EXPECT_EQ(title(d[3 * kFadePasses - 1])["step"], 3);
    EXPECT_EQ(title(d[3 * kFadePasses - 1])["alpha"], 0);
}

TEST(TitleScreen, KeysDuringTheFadesDoNothing) {
    Script script;
    script.line("mode 0");
    // Taps spread over all three fades, then a check right after.
    for (int i = 0; i < 21; ++i) script.tap({i % 2 ? "RETURN" : "RIGHT", "Z"}).skip(1);
    script.trace(1);
    std::vector<json> d = script.run();
    const json& last = d.back();
    EXPECT_EQ(last["game_mode"], 0);
    EXPECT_EQ(title(last)["step"], 3);
    EXPECT_EQ(title(last)["choice"], 0);
    EXPECT_EQ(last["menu_fade_level"], 0);
}

// The highlight pulses 0..260 in steps of 10 and rests one pass at each
// end before turning.
TEST(TitleScreen, HighlightPulse) {
    Script script;
    script.line("mode 0").skip(3 * kFadePasses).trace(60);
    std::vector<json> d = script.run();
    std::vector<int> expected;
    for (int a = 10; a <= 260; a += 10) expected.push_back(a);
    expected.push_back(260);
    for (int a = 250; a >= 0; a -= 10) expected.push_back(a);
    expected.push_back(0);
    expected.push_back(10);
    expected.push_back(20);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(title(d[i])["alpha"], expected[i]) << "pass " << i;
}

TEST(TitleScreen, ArrowsThenDecideInTheSamePass) {
    struct Case {
        const char* name;
        std::vector<Script::Keys> taps;
        int mode, step, choice;
    };
    const Case cases[] = {
        {"left entry fades out", {{"RETURN"}}, 0, 4, 0},
        {"Z decides as Return", {{"Z"}}, 0, 4, 0},
        {"right then decide opens options", {{"RIGHT"}, {"RETURN"}}, 7, 3, 1},
        {"right with decide acts on the new choice", {{"RIGHT", "RETURN"}}, 7, 3, 1},
        {"right twice stays right", {{"RIGHT"}, {"RIGHT"}}, 0, 3, 1},
        {"right then left", {{"RIGHT"}, {"LEFT", "Z"}}, 0, 4, 0},
        {"right wins over left", {{"RIGHT", "LEFT"}}, 0, 3, 1},
    };
    for (const Case& c : cases) {
        Script script;
        script.line("mode 0").skip(3 * kFadePasses);
        for (const Script::Keys& keys : c.taps) script.tap(keys).skip(1);
        script.trace(1);
        std::vector<json> d = script.run();
        const json& last = d.back();
        EXPECT_EQ(last["game_mode"], c.mode) << c.name;
        EXPECT_EQ(title(last)["step"], c.step) << c.name;
        EXPECT_EQ(title(last)["choice"], c.choice) << c.name;
    }
}

// The choice sound plays on every arrow press once the entries wait,
// even when the choice stays the same, and never during the fades.
TEST(TitleScreen, ChoiceSoundOnEveryArrowPress) {
    Script script;
    script.front_end_music();
    script.line("mode 0").tap({"RIGHT"}).skip(3 * kFadePasses - 1);
    script.tap({"RIGHT"}).trace(1).tap({"RIGHT"}).skip(1).tap({"LEFT"}).trace(1);
    std::vector<json> d = script.run();
    EXPECT_FALSE(sounding(d[0], "SE01"));
    EXPECT_EQ(title(d[0])["step"], 0);
    EXPECT_TRUE(sounding(d[1], "SE01"));
    EXPECT_EQ(title(d[1])["choice"], 1);
    EXPECT_FALSE(sounding(d[2], "SE01"));
    EXPECT_TRUE(sounding(d[3], "SE01")) << "Right again, choice unchanged";
    EXPECT_EQ(title(d[3])["choice"], 1);
    EXPECT_TRUE(sounding(d[4], "SE01"));
    EXPECT_EQ(title(d[4])["choice"], 0);
    EXPECT_FALSE(sounding(d[5], "SE01"));
}

TEST(TitleScreen, FadeOutOfTwentySixPassesPreparesTheMenu) {
    Script script;
    script.front_end_music();
    // Turn the drum away from its start so the reset is visible.
    script.line("mode 1").skip(27).down({"UP"}).skip(5).up({"UP"}).skip(40);
    script.line("mode 0").skip(3 * kFadePasses).tap({"RETURN"}).trace(27);
    std::vector<json> d = script.run();
    ASSERT_EQ(d[0]["frontend"]["menu"]["choice"], 1);
    EXPECT_EQ(d[0]["menu_fade_level"], 255);
    // Levels 255, 245, ..., 5 are drawn, then the switch to the main menu.
    for (int n = 1; n <= 26; ++n) {
        EXPECT_EQ(d[n]["menu_fade_level"], 255 - 10 * n) << n;
        EXPECT_EQ(d[n]["draw_brightness"][0], 255 - 10 * (n - 1)) << n;
    }
    EXPECT_EQ(d[25]["game_mode"], 0);
    const json& last = d[27];
    EXPECT_EQ(last["game_mode"], 1);
    EXPECT_EQ(last["menu_fade_level"], 0);
    EXPECT_EQ(last["draw_brightness"][0], 0);
    EXPECT_EQ(last["music"], nullptr);
    EXPECT_EQ(title(last)["step"], 0);
    EXPECT_EQ(last["frontend"]["menu"]["drum_position"], 943);
    EXPECT_EQ(last["frontend"]["menu"]["choice"], 0);
    EXPECT_EQ(last["frontend"]["menu"]["drum_slots"], json({0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}));
}

TEST(TitleScreen, ResumesFromOptionsWhereItWas) {
    Script script;
    script.front_end_music();
    script.line("mode 0").skip(3 * kFadePasses + 7).tap({"RIGHT"}).tap({"RETURN"});
    script.trace(5).tap({"RETURN"}).trace(2);  // options: cursor on back at start
    std::vector<json> d = script.run();
    const json& left = d[1];
    EXPECT_EQ(d[2]["game_mode"], 7);
    EXPECT_EQ(d[7]["game_mode"], 0);
    // The options passes leave the title untouched: it goes on from the
    // highlight level it had, with the music still playing.
    EXPECT_EQ(title(d[7])["alpha"], left["frontend"]["title"]["alpha"]);
    EXPECT_EQ(title(d[8])["alpha"], title(left)["alpha"].get<int>() + 10);
    EXPECT_EQ(title(d[8])["step"], 3);
    EXPECT_EQ(title(d[8])["choice"], 1);
    EXPECT_EQ(d[8]["music"], "image\\Sound\\Sound01.mp3");
}

}  // namespace
}  // namespace frontend_test
