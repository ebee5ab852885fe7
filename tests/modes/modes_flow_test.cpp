// The extra modes driven through the headless script runner, as a player
// reaches them: main menu, extra mode select, target game and back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

using nlohmann::json;
using vrexion_test::make_game_dir;
using vrexion_test::read_dump;
using vrexion_test::run_script;

// From the main menu's extra entry to the select, into the target game,
// one launch, Space back to the select and X back to the main menu.
TEST(ModesFlow, MenuSelectTargetGameAndBack) {
    const std::string dir = make_game_dir(false);
    const auto result = run_script(dir, R"(set save.ball_stock 30
set menu_state 7
set fade_level 0
mode 1
until-mode 5 5
run 27
dump select.json
tap Z
until-mode 6 40
dump entered.json
run 1
dump level.json
run 27
mouse 300 500
run 1
tap Z
dump launched.json
tap SPACE
dump left.json
until-mode 5 1
run 27
tap X
until-mode 1 40
dump menu.json
)");
    ASSERT_EQ(result.status, 0) << result.output;

    const json select = read_dump(dir + "/select.json");
    EXPECT_EQ(select["modes"]["select_state"], 1);
    EXPECT_EQ(select["modes"]["select_choice"], 0);

    const json entered = read_dump(dir + "/entered.json");
    EXPECT_EQ(entered["play"]["saved_stock"], 30);
    EXPECT_EQ(entered["play"]["power_mode"], 0);

    const json level = read_dump(dir + "/level.json");
    EXPECT_EQ(level["modes"]["target_state"], 1);
    EXPECT_EQ(level["save"]["target_game_best_level"], 1);
    EXPECT_EQ(level["save"]["ball_stock"], 2);
    EXPECT_GE(level["modes"]["hits_left"], 30);
    EXPECT_LE(level["modes"]["hits_left"], 130);

    const json launched = read_dump(dir + "/launched.json");
    EXPECT_EQ(launched["modes"]["target_state"], 2);
    EXPECT_EQ(launched["save"]["ball_stock"], 1);
    ASSERT_EQ(launched["balls"].size(), 1u);
    EXPECT_EQ(launched["play"]["bar_centre"], 300);

    const json left = read_dump(dir + "/left.json");
    EXPECT_EQ(left["game_mode"], 5);
    EXPECT_EQ(left["save"]["ball_stock"], 30);
    EXPECT_EQ(left["modes"]["target_level"], 0);
    EXPECT_EQ(left["modes"]["target_state"], 0);

    const json menu = read_dump(dir + "/menu.json");
    EXPECT_EQ(menu["menu_state"], 0);
    EXPECT_EQ(menu["modes"]["select_state"], 0);
    EXPECT_EQ(menu["modes"]["select_choice"], 0);
}

// The generated pictures and sounds, when this build has them.
bool have_generated_assets() {
    const std::filesystem::path game(VREXION_GAME_DIR);
    return std::filesystem::exists(game / "image" / "Sound" / "End.mp3") ||
           std::filesystem::exists(game / "image.pack");
}

// The whole ending roll with the real ending track: the picture starts at
// the bottom edge, has rolled out of view before the music ends, and the
// stage select follows the music's end; a second ending starts over.
TEST(ModesFlow, EndingRollLastsAsLongAsItsMusic) {
    if (!have_generated_assets()) GTEST_SKIP() << "no generated assets in " << VREXION_GAME_DIR;
    const std::string dir = make_game_dir(true);
    const auto result = run_script(dir, R"(set ending_state 1
mode 4
run 1
dump start.json
run 800
shot rolling.png
dump rolling.json
until-mode 2 1400
dump end.json
set ending_state 1
mode 4
run 1
dump again.json
)");
    ASSERT_EQ(result.status, 0) << result.output;

    const json start = read_dump(dir + "/start.json");
    EXPECT_EQ(start["modes"]["ending_state"], 2);
    EXPECT_EQ(start["modes"]["scroll_offset"], 0.0);
    EXPECT_EQ(start["music"], "image\\Sound\\End.mp3");

    const json rolling = read_dump(dir + "/rolling.json");
    EXPECT_EQ(rolling["game_mode"], 4);
    // 800 passes of 25 ms: 20 s, 1666 pixels (the drawn offset lags a pass).
    EXPECT_NEAR(rolling["modes"]["scroll_offset"].get<double>(), 20000.0 / 12, 3.0);

    const json end = read_dump(dir + "/end.json");
    const int roll_passes = end["pass"].get<int>() - start["pass"].get<int>();
    // End.mp3 lasts 48 s: 1920 passes.
    EXPECT_NEAR(roll_passes, 1920, 3);
    EXPECT_GE(end["modes"]["scroll_offset"].get<double>(), 768.0 + 3000.0) << "the picture has rolled through";
    EXPECT_EQ(end["play"]["stage_step"], 0);
    EXPECT_EQ(end["music"], "image\\Sound\\Sound03.mp3");

    const json again = read_dump(dir + "/again.json");
    EXPECT_EQ(again["modes"]["ending_state"], 2);
    EXPECT_EQ(again["modes"]["scroll_offset"], 0.0);
    EXPECT_EQ(again["music"], "image\\Sound\\End.mp3");
}

// Back from the target game: the select fades in by 10 a pass with the
// target game's music still on, and starts its own music in the pass that
// reaches 260.
TEST(ModesFlow, SelectFadeInKeepsTheOldMusicUntilItEnds) {
    if (!have_generated_assets()) GTEST_SKIP() << "no generated assets in " << VREXION_GAME_DIR;
    const std::string dir = make_game_dir(true);
    std::string script = "set menu_fade_level 0\nmode 6\nrun 29\ndump playing.json\ntap SPACE\n";
    for (int p = 0; p < 27; ++p) script += "run 1\ndump fade" + std::to_string(p) + ".json\n";
    const auto result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;

    const json playing = read_dump(dir + "/playing.json");
    ASSERT_EQ(playing["modes"]["target_state"], 2);
    ASSERT_EQ(playing["music"], "image\\Sound\\Sound15.mp3");
    for (int p = 0; p < 27; ++p) {
        const json fade = read_dump(dir + "/fade" + std::to_string(p) + ".json");
        ASSERT_EQ(fade["game_mode"], 5) << "pass " << p;
        if (p < 26) {
            EXPECT_EQ(fade["draw_brightness"][0], 10 * p) << "pass " << p;
            EXPECT_EQ(fade["modes"]["select_state"], 0) << "pass " << p;
            EXPECT_EQ(fade["music"], "image\\Sound\\Sound15.mp3") << "pass " << p;
        } else {
            EXPECT_EQ(fade["menu_fade_level"], 260);
            EXPECT_EQ(fade["modes"]["select_state"], 1);
            EXPECT_EQ(fade["music"], "image\\Sound\\SoundA_1.mp3");
        }
    }
}

}  // namespace

// A target game played and quit is kept on quitting; R on the extra mode
// select watches it with "REPLAY", and a key returns to the select as it
// was, records untouched.
TEST(ModesFlow, KeptTargetGameIsWatchedFromTheSelectAndAKeyReturns) {
    const std::string dir = make_game_dir(true);
    const auto played = run_script(dir, R"(set save.ball_stock 30
set saved_stock 30
mode 6
run 30
mouse 300 500
run 2
tap Z
run 40
tap SPACE
run 1
close
run 1
)");
    ASSERT_EQ(played.status, 0) << played.output;
    ASSERT_TRUE(vrexion_test::file_exists(dir + "/System/replays/target.vrxr"));

    const auto watched = run_script(dir, R"(set save.ball_stock 30
set save.target_game_best_level 7
mode 5
run 30
dump select.json
tap R
dump started.json
run 40
dump watching.json
shot watching.png
tap X
run 1
dump back.json
mode 5
run 30
tap R
until-mode 5 200
dump ended.json
)");
    ASSERT_EQ(watched.status, 0) << watched.output;
    const json select = read_dump(dir + "/select.json");
    const json started = read_dump(dir + "/started.json");
    const json watching = read_dump(dir + "/watching.json");
    const json back = read_dump(dir + "/back.json");
    const json ended = read_dump(dir + "/ended.json");
    EXPECT_EQ(select["modes"]["select_state"], 1);
    EXPECT_EQ(started["game_mode"], 6);
    EXPECT_EQ(watching["game_mode"], 6);
    EXPECT_EQ(watching["save"]["ball_stock"], 1) << "the recorded launch";
    EXPECT_EQ(watching["save"]["target_game_best_level"], 1) << "the game's own record while it plays";
    // X ends the watch without also leaving the select.
    for (const json* d : {&back, &ended}) {
        EXPECT_EQ((*d)["game_mode"], 5);
        EXPECT_EQ((*d)["modes"]["select_state"], 1);
        EXPECT_EQ((*d)["modes"]["target_state"], 0);
        EXPECT_EQ((*d)["modes"]["target_level"], 0);
        EXPECT_EQ((*d)["menu_fade_level"], select["menu_fade_level"]);
        EXPECT_EQ((*d)["draw_brightness"], select["draw_brightness"]);
        EXPECT_EQ((*d)["music"], select["music"]);
        EXPECT_EQ((*d)["save"], select["save"]);
        EXPECT_EQ((*d)["play"]["bar_centre"], select["play"]["bar_centre"]);
    }
}
