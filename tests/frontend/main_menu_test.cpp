// Main menu: the fade-in, the drum's turns and the entries it leads to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../play/stand_in_pictures.h"
#include "frontend_script.h"
#include "test_support.h"

namespace frontend_test {
namespace {

const json& menu(const json& dump) { return dump["frontend"]["menu"]; }

constexpr int kFadeInPasses = 27;  // 26 rising passes, active in the 27th
constexpr int kTurnPasses = 30;    // 29 moving passes, at rest in the 30th
constexpr int kFadeOutPasses = 52;

// Main menu entered through the test hook, already active.
Script& active_menu(Script& script) { return script.line("mode 1").skip(kFadeInPasses); }

// Whole turns: one pass with the key down starts a turn that then runs
// to its end on its own.
Script& turn(Script& script, const char* key, int turns) {
    for (int i = 0; i < turns; ++i) script.down({key}).skip(1).up({key}).skip(kTurnPasses - 1);
    return script;
}

void expect_slots_follow_choice(const json& dump) {
    int choice = menu(dump)["choice"];
    for (int k = 0; k < 12; ++k) EXPECT_EQ(menu(dump)["drum_slots"][k], (choice + k) % 6) << "slot " << k;
}

TEST(MainMenu, FadesInAndHoldingDownTurnsOnceEveryThirtyPasses) {
    Script script;
    script.front_end_music();
    script.line("mode 1").down({"DOWN"}).trace(kFadeInPasses + 4 * kTurnPasses);
    std::vector<json> d = script.run();
    for (int n = 1; n < kFadeInPasses; ++n) {
        EXPECT_EQ(d[n - 1]["menu_state"], 0);
        EXPECT_EQ(d[n - 1]["menu_fade_level"], 10 * n);
        EXPECT_EQ(d[n - 1]["draw_brightness"][1], std::min(10 * n, 255));
        EXPECT_EQ(menu(d[n - 1])["drum_position"], 943) << "no turn while fading in";
    }
    EXPECT_EQ(d[kFadeInPasses - 2]["music"], nullptr);
    EXPECT_EQ(d[kFadeInPasses - 1]["menu_state"], 1);
    EXPECT_EQ(d[kFadeInPasses - 1]["music"], "image\\Sound\\Sound02.mp3");

    for (int t = 0; t < 4; ++t) {
        int start = kFadeInPasses + t * kTurnPasses;  // index of the turn's first pass
        EXPECT_EQ(menu(d[start])["choice"], 5 - t);
        EXPECT_EQ(menu(d[start])["turn_direction"], 1);
        for (int j = 0; j < 29; ++j) EXPECT_EQ(menu(d[start + j])["drum_position"], 933 - 5 * j);
        const json& rest = d[start + 29];
        EXPECT_EQ(menu(rest)["drum_position"], 943);
        EXPECT_EQ(menu(rest)["turn_direction"], 0);
        expect_slots_follow_choice(rest);
    }
}

TEST(MainMenu, TurnDirections) {
    struct Case {
        std::initializer_list<const char*> keys;
        int choice, direction, first_position;
    };
    const Case cases[] = {
        {{"UP"}, 1, 2, 953},
        {{"DOWN"}, 5, 1, 933},
        {{"UP", "DOWN"}, 5, 1, 933},  // Down wins
    };
    for (const Case& c : cases) {
        Script script;
        active_menu(script).hold(c.keys, 1).trace(kTurnPasses - 1);
        std::vector<json> d = script.run();
        EXPECT_EQ(menu(d[0])["choice"], c.choice);
        EXPECT_EQ(menu(d[0])["turn_direction"], c.direction);
        EXPECT_EQ(menu(d[0])["drum_position"], c.first_position);
        EXPECT_EQ(menu(d[28])["turn_direction"], c.direction) << "still turning in pass 29";
        EXPECT_EQ(menu(d[29])["turn_direction"], 0);
        expect_slots_follow_choice(d[29]);
        EXPECT_EQ(menu(d[29])["drum_slots"][0], c.choice);
    }
}

TEST(MainMenu, DecideIsIgnoredWhileFadingIn) {
    Script script;
    script.line("mode 1").skip(3).tap({"RETURN"}).skip(10).tap({"Z"}).skip(11).tap({"RETURN"}).trace(1);
    std::vector<json> d = script.run();
    EXPECT_EQ(d[0]["menu_state"], 0);
    EXPECT_EQ(d[1]["menu_state"], 0);
    EXPECT_EQ(d[2]["menu_state"], 1);  // the last tap fell on pass 27
    EXPECT_EQ(d[2]["fade_level"], 0);
    EXPECT_EQ(d[3]["menu_state"], 1);
}

TEST(MainMenu, EntriesFadeOutInFiftyTwoPassesAndHandOver) {
    struct Case {
        const char* name;
        const char* key;
        int turns;
        int leaving_state;
        int mode;
        json music;
        int menu_state_after;
    };
    const Case cases[] = {
        {"editor", "UP", 0, 2, -2, "image\\Sound\\Sound04.mp3", 2},
        {"user stage", "UP", 1, 3, 3, nullptr, 3},
        {"title", "UP", 2, 4, 0, nullptr, 0},
        {"stage select", "DOWN", 2, 6, 2, "image\\Sound\\Sound03.mp3", 6},
        {"extra modes", "DOWN", 1, 7, 5, nullptr, 0},
    };
    for (const Case& c : cases) {
        Script script;
    script.front_end_music();
        active_menu(script).line("set stage_step 2").line("set menu_fade_level 99");
        turn(script, c.key, c.turns).tap({"Z"}).trace(kFadeOutPasses);
        std::vector<json> d = script.run();
        EXPECT_EQ(d[0]["menu_state"], c.leaving_state) << c.name;
        EXPECT_EQ(d[0]["fade_level"], 255) << c.name;
        EXPECT_TRUE(sounding(d[0], "SE03")) << c.name;
        EXPECT_FALSE(sounding(d[0], "SE08")) << c.name;
        for (int n = 1; n < kFadeOutPasses; ++n) {
            EXPECT_EQ(d[n]["draw_brightness"][2], 255 - 5 * (n - 1)) << c.name << " pass " << n;
            EXPECT_EQ(d[n]["game_mode"], 1) << c.name << " pass " << n;
        }
        const json& last = d[kFadeOutPasses];
        EXPECT_EQ(last["game_mode"], c.mode) << c.name;
        EXPECT_EQ(last["fade_level"], 0) << c.name;
        EXPECT_EQ(last["music"], c.music) << c.name;
        EXPECT_EQ(last["menu_state"], c.menu_state_after) << c.name;
        if (c.mode == 3) {
            EXPECT_EQ(last["play"]["stage_step"], -1);
        }
        if (c.mode == 0) {
            EXPECT_EQ(last["frontend"]["title"]["step"], 0);
            EXPECT_EQ(last["frontend"]["title"]["alpha"], 0);
            EXPECT_EQ(last["draw_brightness"][0], 255);
        }
        if (c.mode == 0 || c.mode == 5) {
            EXPECT_EQ(last["menu_fade_level"], 0) << c.name;
        }
    }
}

TEST(MainMenu, DecideDuringATurnActsOnTheArrivingEntry) {
    Script script;
    active_menu(script).hold({"UP"}, 1).trace(1).tap({"RETURN"}).trace(kTurnPasses);
    std::vector<json> d = script.run();
    EXPECT_EQ(d[2]["menu_state"], 3);
    // The turn finishes during the fade-out.
    EXPECT_EQ(menu(d[29])["turn_direction"], 0);
    EXPECT_EQ(menu(d[29])["drum_slots"][0], 1);
}

TEST(MainMenu, SaveEntryWritesTheRecordAndStaysActive) {
    Script script;
    script.front_end_music();
    active_menu(script)
        .line("set save.stage_best_scores[4] 12345")
        .line("set save.reserved[2] 77")
        .line("set save.window_size_option 2");
    turn(script, "UP", 3).trace(1);
    std::string save_path = script.dir() + "/System/Data_00.ppt";
    script.tap({"RETURN"}).trace(3).hold({"UP"}, 1);
    std::vector<json> d = script.run();
    EXPECT_EQ(menu(d[0])["choice"], 3);
    EXPECT_EQ(d[1]["menu_state"], 1);
    EXPECT_TRUE(sounding(d[1], "SE08"));
    EXPECT_FALSE(sounding(d[1], "SE03"));
    EXPECT_EQ(d[4]["menu_state"], 1);
    EXPECT_EQ(d[4]["draw_brightness"][0], 255) << "no fade";
    EXPECT_EQ(d[4]["game_mode"], 1);
    EXPECT_EQ(menu(d[5])["turn_direction"], 2) << "the drum still turns";

    std::vector<unsigned char> bytes = vrexion_test::read_bytes(save_path);
    ASSERT_EQ(bytes.size(), 1776u);
    EXPECT_EQ(word_at(bytes, 0), 1);
    EXPECT_EQ(word_at(bytes, 1), 0);
    EXPECT_EQ(word_at(bytes, 101), 11);         // ball stock
    EXPECT_EQ(word_at(bytes, 102 + 4), 12345);  // best score of stage 5
    EXPECT_EQ(word_at(bytes, 432), 2);          // window-size option
    EXPECT_EQ(word_at(bytes, 433 + 2), 77);     // reserved words kept
}

}  // namespace
}  // namespace frontend_test

namespace frontend_test {
namespace {

// A stage file of the built-in kind and nothing else.
std::vector<unsigned char> builtin_stage() {
    std::vector<unsigned char> stage(8076, 0);
    stage[504 * 4] = 0x10;  // 29712 = 0x7410
    stage[504 * 4 + 1] = 0x74;
    return stage;
}

// Cancelling the open dialog of "play stage file" goes back to the menu
// as it was: the same entry in front and the menu music on, whether the
// stage record is fresh or still holds a built-in stage from before.
TEST(MainMenu, CancelledStageFileChoiceReturnsToTheMenu) {
    for (bool after_builtin_stage : {false, true}) {
        SCOPED_TRACE(after_builtin_stage ? "after a built-in stage" : "fresh start");
        Script script;
        script.front_end_music();
        if (after_builtin_stage) {
            vrexion_test::write_bytes(script.dir() + "/System/Data_01.vrex", builtin_stage());
            script.line("set stage_index 0").line("set stage_step 0").line("mode 3").skip(3);
        }
        active_menu(script);
        turn(script, "UP", 1).trace(1);
        script.line("dialog cancel").tap({"RETURN"}).line("until-mode 3 100").trace(1).trace(kFadeInPasses + 3);
        std::vector<json> d = script.run();
        ASSERT_EQ(d.size(), size_t(kFadeInPasses + 6));
        EXPECT_EQ(menu(d[0])["choice"], 1) << "play stage file in front";
        const json& back = d[2];
        EXPECT_EQ(back["game_mode"], 1);
        EXPECT_EQ(back["menu_state"], 0);
        for (size_t i = 3; i < d.size(); ++i) EXPECT_EQ(d[i]["game_mode"], 1) << "pass " << i;
        const json& active = d.back();
        EXPECT_EQ(active["menu_state"], 1);
        EXPECT_EQ(active["music"], "image\\Sound\\Sound02.mp3");
        EXPECT_EQ(menu(active)["choice"], 1);
        EXPECT_EQ(menu(active)["drum_slots"][0], 1);
        EXPECT_EQ(active["draw_brightness"][0], 255);
    }
}

}  // namespace
}  // namespace frontend_test

namespace frontend_test {
namespace {

// The green frame of the "RECORDS SAVED" notice low on the screen.
bool saved_notice_shown(const std::string& shot) {
    const play_test::Shot picture = play_test::read_shot(shot);
    return picture.width > 0 && picture.at(384, 698) == play_test::Rgb{140, 255, 90} &&
           picture.at(639, 698) == play_test::Rgb{140, 255, 90};
}

// The save entry says "RECORDS SAVED" on screen once the record is stored, and not
// when it could not be (a record that cannot be read blocks saving).
TEST(MainMenu, SaveEntrySaysSavedOnlyWhenTheRecordWasStored) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "blocked" : "stored");
        Script script;
        if (blocked) std::filesystem::create_directories(script.dir() + "/System/Data_00.ppt");
        const std::string shot = script.dir() + "/saved.png";
        active_menu(script);
        turn(script, "UP", 3).trace(1);
        script.tap({"RETURN"}).skip(10).line("shot " + shot);
        script.run();
        EXPECT_EQ(saved_notice_shown(shot), !blocked);
    }
}

}  // namespace
}  // namespace frontend_test
