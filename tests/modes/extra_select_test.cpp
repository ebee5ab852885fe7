// The extra mode select, driven pass by pass: the fades, the decide keys
// in every state, the hand-over values and the highlight pulse.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "frontend/frontend_state.h"
#include "kit/keys.h"
#include "modes/modes_screens.h"
#include "modes/modes_state.h"
#include "modes/play_links.h"
#include "modes_test_util.h"
#include "play/play_state.h"

namespace {

using modes_test::press;
using modes_test::release_all_keys;

// The select screen works on globals that persist between tests, so SetUp resets every one of them
// that the tests read.
class ExtraSelect : public ::testing::Test {
protected:
    void SetUp() override {
        modes_test::start_headless_kit();
        release_all_keys();
        game_mode = MODE_EXTRA_SELECT;
        select_state = SELECT_FADING_IN;
        select_choice = CHOICE_TARGET_GAME;
        highlight_level = 0;
        highlight_falling = 0;
        menu_fade_level = 0;
        // Non-zero so the main-menu hand-over can show it reset to 0.
        menu_state = 3;
        save_record = SaveRecord{};
        // 37 is the value the random-run and target-game hand-overs copy into saved_stock.
        save_record.ball_stock = 37;
    }
    // Keys are released after each call, so a press lasts exactly one pass.
    void pass() {
        extra_mode_select_screen();
        release_all_keys();
    }
    // Only the red channel is read; the tests treat it as the fade brightness.
    static int brightness() {
        int rgb[3];
        kit_draw_brightness(rgb);
        return rgb[0];
    }
};

// The drawn brightness lags the level by one step: pass p draws 10*p, while the level reaches 260
// after 26 passes. The 27th pass turns to choosing and draws at 255, not 260.
TEST_F(ExtraSelect, FadeInStepsByTenAndTurnsToChoosingAtTwoHundredSixty) {
    for (int p = 0; p < 26; ++p) {
        pass();
        EXPECT_EQ(brightness(), 10 * p) << "pass " << p;
        EXPECT_EQ(select_state, SELECT_FADING_IN) << "pass " << p;
    }
    EXPECT_EQ(menu_fade_level, 260);
    pass();
    EXPECT_EQ(select_state, SELECT_CHOOSING);
    EXPECT_EQ(brightness(), 255);
}

struct DecideCase {
    const char* name;
    int32_t state;
    int32_t level;
    int32_t choice;
    std::vector<int> keys;
    int32_t expected_state;
    int32_t expected_choice;
};
// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const DecideCase& c, std::ostream* out) { *out << c.name; }

class ExtraSelectDecide : public ExtraSelect, public ::testing::WithParamInterface<DecideCase> {};

// The fade levels in these cases are non-zero or the state is choosing, so one pass never hands
// over and the mode stays the select.
TEST_P(ExtraSelectDecide, KeysOfOnePass) {
    const DecideCase& c = GetParam();
    select_state = c.state;
    menu_fade_level = c.level;
    select_choice = c.choice;
    for (int key : c.keys) press(key);
    pass();
    EXPECT_EQ(select_state, c.expected_state);
    EXPECT_EQ(select_choice, c.expected_choice);
    EXPECT_EQ(game_mode, MODE_EXTRA_SELECT);
}

// When an arrow and a decide key share a pass, the decide leaves for the choice held before the
// arrow, while the arrow still moves select_choice; X beats an earlier Z in the same pass and
// resets the choice to the left panel.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtraSelectDecide,
    ::testing::Values(
        DecideCase{"ZDuringFadeInLeavesForTheChosenGame", SELECT_FADING_IN, 50, CHOICE_RANDOM_RUN, {KEY_Z},
                   SELECT_LEAVING_TO_RANDOM_RUN, CHOICE_RANDOM_RUN},
        DecideCase{"ReturnDuringFadeOutToMenuSwitchesDestination", SELECT_LEAVING_TO_MENU, 100, CHOICE_TARGET_GAME,
                   {KEY_RETURN}, SELECT_LEAVING_TO_TARGET_GAME, CHOICE_TARGET_GAME},
        DecideCase{"RightAndZTogetherStartThePreviousChoice", SELECT_CHOOSING, 260, CHOICE_TARGET_GAME,
                   {KEY_RIGHT, KEY_Z}, SELECT_LEAVING_TO_TARGET_GAME, CHOICE_RANDOM_RUN},
        DecideCase{"LeftAndReturnTogetherStartThePreviousChoice", SELECT_CHOOSING, 260, CHOICE_RANDOM_RUN,
                   {KEY_LEFT, KEY_RETURN}, SELECT_LEAVING_TO_RANDOM_RUN, CHOICE_TARGET_GAME},
        DecideCase{"RightChoosesTheRandomRun", SELECT_CHOOSING, 260, CHOICE_TARGET_GAME, {KEY_RIGHT}, SELECT_CHOOSING,
                   CHOICE_RANDOM_RUN},
        DecideCase{"XGoesBackChoosingTheLeftPanel", SELECT_CHOOSING, 260, CHOICE_RANDOM_RUN, {KEY_X},
                   SELECT_LEAVING_TO_MENU, CHOICE_TARGET_GAME},
        DecideCase{"XAfterZInOnePassGoesBack", SELECT_CHOOSING, 260, CHOICE_RANDOM_RUN, {KEY_Z, KEY_X},
                   SELECT_LEAVING_TO_MENU, CHOICE_TARGET_GAME},
        DecideCase{"ArrowsIgnoredWhileFading", SELECT_LEAVING_TO_MENU, 100, CHOICE_TARGET_GAME, {KEY_RIGHT},
                   SELECT_LEAVING_TO_MENU, CHOICE_TARGET_GAME}),
    [](const auto& info) { return std::string(info.param.name); });

// Each way out: the fade runs out while the select stays, then one pass
// hands over with what the entered screen starts from.
struct HandOverCase {
    const char* name;
    SelectState leaving;
    int fade_level;        // menu fade level when the select starts leaving
    int passes_in_select;  // passes before the one that hands over
    int mode;              // game mode after it
    // Names a global and the value it must hold after the hand-over pass.
    struct Value {
        const char* name;
        int32_t* global;
        int32_t expected;
    };
    std::vector<Value> after;
};
void PrintTo(const HandOverCase& c, std::ostream* out) { *out << c.name; }

class ExtraSelectHandOver : public ExtraSelect, public ::testing::WithParamInterface<HandOverCase> {};

// These globals start at values the hand-over must overwrite, so each expected value proves that
// the hand-over set it.
TEST_P(ExtraSelectHandOver, FadesOutThenEntersItsScreen) {
    const HandOverCase& c = GetParam();
    select_state = c.leaving;
    menu_fade_level = c.fade_level;
    stage_index = 5;
    stage_step = 2;
    power_mode = 2;
    saved_stock = 0;
    for (int p = 0; p < c.passes_in_select; ++p) {
        pass();
        // ASSERT stops the case at the first early hand-over instead of checking a screen that has
        // already left.
        ASSERT_EQ(game_mode, MODE_EXTRA_SELECT) << "pass " << p;
    }
    EXPECT_EQ(menu_fade_level, 0) << "faded out before handing over";
    pass();
    EXPECT_EQ(game_mode, c.mode);
    EXPECT_EQ(select_state, SELECT_FADING_IN) << "the next visit fades in";
    for (const HandOverCase::Value& v : c.after) EXPECT_EQ(*v.global, v.expected) << v.name;
}

// Leaving fades down 10 a pass: 20 takes 2 passes and 260 takes 26 to reach 0, and 0 hands over at
// once. Both game hand-overs copy save_record.ball_stock (37) into saved_stock.
INSTANTIATE_TEST_SUITE_P(
    Ways, ExtraSelectHandOver,
    ::testing::Values(
        HandOverCase{"RandomRun", SELECT_LEAVING_TO_RANDOM_RUN, 20, 2, MODE_PLAY,
                     {{"stage_index", &stage_index, 102}, {"stage_step", &stage_step, -2},
                      {"saved_stock", &saved_stock, 37}}},
        HandOverCase{"TargetGame", SELECT_LEAVING_TO_TARGET_GAME, 0, 0, MODE_TARGET_GAME,
                     {{"power_mode", &power_mode, 0}, {"saved_stock", &saved_stock, 37}}},
        HandOverCase{"MainMenuAfterTwentySixPasses", SELECT_LEAVING_TO_MENU, 260, 26, MODE_MAIN_MENU,
                     {{"menu_state", &menu_state, 0}, {"menu_fade_level", &menu_fade_level, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A decide in the very pass that hands over must not leave the next visit
// already on its way out.
TEST_F(ExtraSelect, DecideInTheHandOverPassIsNotCarriedToTheNextVisit) {
    select_state = SELECT_LEAVING_TO_MENU;
    menu_fade_level = 0;
    // This Z arrives in the same pass that hands over to the main menu.
    press(KEY_Z);
    pass();
    EXPECT_EQ(game_mode, MODE_MAIN_MENU);
    EXPECT_EQ(select_state, SELECT_FADING_IN);
}

// The highlight climbs 5 a pass, so 51 passes take it from 0 to 255. At 255 it turns and drops in
// the same pass, but at 0 it only turns and starts rising on the next pass.
TEST_F(ExtraSelect, HighlightPulsesBetweenZeroAndTwoHundredFiftyFive) {
    select_state = SELECT_CHOOSING;
    for (int p = 0; p < 51; ++p) pass();
    EXPECT_EQ(highlight_level, 255);
    pass();  // turns and drops in the same pass
    EXPECT_EQ(highlight_level, 250);
    EXPECT_EQ(highlight_falling, 1);
    for (int p = 0; p < 50; ++p) pass();
    EXPECT_EQ(highlight_level, 0);
    pass();  // turns without changing
    EXPECT_EQ(highlight_level, 0);
    EXPECT_EQ(highlight_falling, 0);
    pass();
    EXPECT_EQ(highlight_level, 5);
}

// Each place yields its own digit with higher digits dropped, so 12345 gives 2 at the thousands; a
// negative value gives 0 at every place.
TEST(DigitAt, PlacesOfFourDigitRecords) {
    struct Case {
        int32_t value;
        int digits[4];
    } cases[] = {
        {0, {0, 0, 0, 0}}, {7, {0, 0, 0, 7}}, {1234, {1, 2, 3, 4}}, {12345, {2, 3, 4, 5}}, {-42, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const int32_t places[4] = {1000, 100, 10, 1};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(digit_at(c.value, places[k]), c.digits[k]) << c.value << " place " << k;
    }
}

}  // namespace
