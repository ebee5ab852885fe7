// The extra modes driven through the headless script runner, as a player
// reaches them: main menu, extra mode select, target game and back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "test_support.h"

namespace {

using nlohmann::json;
using vrexion_test::make_game_dir;
using vrexion_test::read_text;
using vrexion_test::run_script;

json read_dump(const std::string& dir, const std::string& name) { return json::parse(read_text(dir + "/" + name)); }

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

    const json select = read_dump(dir, "select.json");
    EXPECT_EQ(select["modes"]["select_state"], 1);
    EXPECT_EQ(select["modes"]["select_choice"], 0);

    const json entered = read_dump(dir, "entered.json");
    EXPECT_EQ(entered["modes"]["saved_stock"], 30);
    EXPECT_EQ(entered["modes"]["power_mode"], 0);

    const json level = read_dump(dir, "level.json");
    EXPECT_EQ(level["modes"]["target_state"], 1);
    EXPECT_EQ(level["save"]["target_game_best_level"], 1);
    EXPECT_EQ(level["save"]["ball_stock"], 2);
    EXPECT_GE(level["modes"]["hits_left"], 30);
    EXPECT_LE(level["modes"]["hits_left"], 130);

    const json launched = read_dump(dir, "launched.json");
    EXPECT_EQ(launched["modes"]["target_state"], 2);
    EXPECT_EQ(launched["save"]["ball_stock"], 1);
    ASSERT_EQ(launched["modes"]["target_balls"].size(), 1u);
    EXPECT_EQ(launched["modes"]["bar_centre"], 300);

    const json left = read_dump(dir, "left.json");
    EXPECT_EQ(left["game_mode"], 5);
    EXPECT_EQ(left["save"]["ball_stock"], 30);
    EXPECT_EQ(left["modes"]["target_level"], 0);
    EXPECT_EQ(left["modes"]["target_state"], 0);

    const json menu = read_dump(dir, "menu.json");
    EXPECT_EQ(menu["menu_state"], 0);
    EXPECT_EQ(menu["modes"]["select_state"], 0);
    EXPECT_EQ(menu["modes"]["select_choice"], 0);
}

}  // namespace
