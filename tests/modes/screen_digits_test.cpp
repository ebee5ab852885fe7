// Small-digit read-outs of the extra modes, seen on screen through a
// stand-in digit strip: the select's record, the target game's level and
// the random run's stage number.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screen_digits.h"
#include "test_support.h"

namespace {

using modes_test::digits_on_screen;
using modes_test::write_digit_strip;
using vrexion_test::make_game_dir;
using vrexion_test::run_script;

TEST(SelectRecord, FourDigitsOfTheChosenGamesRecord) {
    const std::string dir = make_game_dir(false);
    std::filesystem::create_directories(dir + "/image/image");
    ASSERT_TRUE(write_digit_strip(dir + "/image/image/suuzi2.png"));
    const auto result = run_script(dir, R"(set save.random_run_best_stage 12345
set menu_fade_level 255
mode 5
run 1
shot target.png
tap RIGHT
run 1
shot random.png
set save.random_run_best_stage 407
run 1
shot random407.png
)");
    ASSERT_EQ(result.status, 0) << result.output;
    // No target game record yet: four zeros.
    EXPECT_EQ(digits_on_screen(dir + "/target.png", 410, 280), (std::vector<int>{0, 0, 0, 0}));
    // The thousands place is taken modulo 10 like the others.
    EXPECT_EQ(digits_on_screen(dir + "/random.png", 410, 280), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(digits_on_screen(dir + "/random407.png", 410, 280), (std::vector<int>{0, 4, 0, 7}));
}

TEST(TargetScreen, ShowsTheLevelPlusOne) {
    const std::string dir = make_game_dir(false);
    std::filesystem::create_directories(dir + "/image/image");
    ASSERT_TRUE(write_digit_strip(dir + "/image/image/suuzi2.png"));
    const auto result = run_script(dir, R"(set menu_fade_level 255
mode 6
run 2
shot first.png
)");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(digits_on_screen(dir + "/first.png", 810, 200), (std::vector<int>{0, 0, 0, 1}));
}

// The random run's first stage, index 102, is stage 0001 of the run.
TEST(RandomRunScreen, FirstStageShowsNumberOne) {
    const std::string dir = make_game_dir(false);
    std::filesystem::create_directories(dir + "/image/image");
    ASSERT_TRUE(write_digit_strip(dir + "/image/image/suuzi2.png"));
    const auto result = run_script(dir, R"(set menu_fade_level 255
mode 5
run 1
tap RIGHT
tap Z
until-mode 3 40
set fade_level 255
run 3
shot first.png
)");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(digits_on_screen(dir + "/first.png", 810, 100), (std::vector<int>{0, 0, 0, 1}));
}

}  // namespace
