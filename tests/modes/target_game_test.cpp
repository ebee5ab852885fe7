// The target game, driven pass by pass: level set-up and hit counts,
// launching, the ball's walls, bar and target faces, the banners and
// leaving.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "kit/keys.h"
#include "modes/modes_screens.h"
#include "modes/modes_state.h"
#include "modes/play_links.h"
#include "modes_test_util.h"
#include "play/play_run.h"
#include "play/play_state.h"
#include "test_support.h"

namespace {

using modes_test::press;
using modes_test::release_all_keys;

class TargetGame : public ::testing::Test {
protected:
    void SetUp() override {
        modes_test::start_headless_kit();
        release_all_keys();
        for (int key : {KEY_A, KEY_S, KEY_LEFT, KEY_RIGHT}) kit_sim_set_key(key, false);
        game_mode = MODE_TARGET_GAME;
        target_state = TARGET_NEW_LEVEL;
        target_level = 0;
        hits_left = 0;
        menu_fade_level = 0;
        save_record = SaveRecord{};
        save_record.ball_stock = 23;
        saved_stock = 23;
        for (BallSlot& ball : ball_table) ball = BallSlot{};
        bar_centre = 400;
        control_mode = 0;
        kit_sim_set_mouse(400, 600);
        last_mouse_x = 400;
    }
    void pass() {
        target_game_screen();
        release_all_keys();
    }
    // A level in play with `hits` to go and the stock of one launch.
    void start_playing(int32_t hits) {
        target_state = TARGET_PLAYING;
        hits_left = hits;
        save_record.ball_stock = 2;
    }
    BallSlot& put_ball(float x, float y, int32_t direction) {
        ball_table[0] = BallSlot{1, x, y, direction};
        return ball_table[0];
    }
    static int active_balls() {
        return int(std::count_if(std::begin(ball_table), std::end(ball_table), [](const BallSlot& b) { return b.active; }));
    }
};

TEST_F(TargetGame, FirstPassRecordsLevelOneAndSetsUpTheLevel) {
    ball_table[17].active = 1;
    pass();
    EXPECT_EQ(save_record.target_game_best_level, 1);
    EXPECT_EQ(target_state, TARGET_FADING_IN);
    EXPECT_EQ(save_record.ball_stock, 2);
    EXPECT_EQ(active_balls(), 0);
    EXPECT_GE(hits_left, 30);
    EXPECT_LE(hits_left, 130);
}

TEST_F(TargetGame, BestLevelIsNeverLowered) {
    save_record.target_game_best_level = 12;
    target_level = 3;
    pass();
    EXPECT_EQ(save_record.target_game_best_level, 12);
}

// Hits asked: (level + 1) x (30 + r1) + r2 with r1 drawn before r2, capped
// at 9999. Replays the draws of many seeds.
TEST_F(TargetGame, HitsAskedFollowTheLevelAndTheTwoDraws) {
    for (int32_t level : {0, 1, 9, 99, 400}) {
        int32_t lowest = 99999;
        int32_t highest = 0;
        for (unsigned seed = 1; seed <= 60; ++seed) {
            kit_sim_seed(seed);
            const int r1 = kit_random(20);
            const int r2 = kit_random(80);
            kit_sim_seed(seed);
            target_state = TARGET_NEW_LEVEL;
            target_level = level;
            pass();
            const int32_t expected = std::min((level + 1) * (30 + r1) + r2, 9999);
            ASSERT_EQ(hits_left, expected) << "level " << level << " seed " << seed;
            lowest = std::min(lowest, hits_left);
            highest = std::max(highest, hits_left);
        }
        EXPECT_GE(lowest, std::min((level + 1) * 30, 9999)) << "level " << level;
        EXPECT_LE(highest, 9999) << "level " << level;
    }
}

TEST_F(TargetGame, FadeInThenMusicAndPlay) {
    pass();  // new level
    for (int p = 0; p < 26; ++p) {
        pass();
        ASSERT_EQ(target_state, TARGET_FADING_IN) << "pass " << p;
    }
    pass();
    EXPECT_EQ(target_state, TARGET_PLAYING);
}

TEST_F(TargetGame, ZAndXInOnePassLaunchOnlyTheZBall) {
    start_playing(50);
    bar_centre = 300;
    kit_sim_set_mouse(300, 600);
    last_mouse_x = 300;
    press(KEY_Z);
    press(KEY_X);
    pass();
    ASSERT_EQ(active_balls(), 1);
    EXPECT_EQ(ball_table[0].direction, 4);
    EXPECT_FLOAT_EQ(ball_table[0].x, 300.0f);
    EXPECT_FLOAT_EQ(ball_table[0].y, 745.0f);
    EXPECT_EQ(save_record.ball_stock, 1);
    press(KEY_X);
    pass();
    EXPECT_EQ(active_balls(), 1);
}

struct BandCase {
    const char* name;
    float x, y;
    int32_t direction;
    int hits_taken;              // in one pass of five steps
    std::vector<int> directions;  // allowed directions after the pass
};
void PrintTo(const BandCase& c, std::ostream* out) { *out << c.name; }

class TargetFaces : public TargetGame, public ::testing::WithParamInterface<BandCase> {};

TEST_P(TargetFaces, HitsPerStepInTheBand) {
    const BandCase& c = GetParam();
    start_playing(100);
    put_ball(c.x, c.y, c.direction);
    pass();
    EXPECT_EQ(hits_left, 100 - c.hits_taken);
    EXPECT_NE(std::find(c.directions.begin(), c.directions.end(), ball_table[0].direction), c.directions.end())
        << "direction " << ball_table[0].direction;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetFaces,
    ::testing::Values(
        // A flat ball moving away from the right face stays in its band
        // for four steps (482.5, 484, 485.5, 487).
        BandCase{"LingeringInRightBand", 481.0f, 350.0f, 1, 4, {1}},
        // Coming down onto the top face: turned up at y 312, then out.
        BandCase{"DownOntoTopFace", 400.0f, 311.0f, 2, 1, {0, 1}},
        BandCase{"UpIntoBottomFace", 400.0f, 425.0f, 4, 1, {6, 7}},
        BandCase{"RightIntoLeftFace", 374.0f, 350.0f, 0, 1, {4, 5}},
        BandCase{"LeftIntoRightFace", 490.0f, 350.0f, 6, 1, {2, 3}},
        BandCase{"MissingTheTarget", 100.0f, 100.0f, 2, 0, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BarCase {
    const char* name;
    int key;  // held, or 0
    int32_t direction;
    std::vector<int> directions;
};
void PrintTo(const BarCase& c, std::ostream* out) { *out << c.name; }

class TargetBar : public TargetGame, public ::testing::WithParamInterface<BarCase> {};

// A ball in the bar zone at the bar's centre, going up-right: A sends it
// up-left and S up-right whatever its way; without a key a ball going up
// is left alone and one coming down is sent up.
TEST_P(TargetBar, BarZone) {
    const BarCase& c = GetParam();
    start_playing(100);
    put_ball(400.0f, 744.0f, c.direction);
    if (c.key) kit_sim_set_key(c.key, true);
    pass();
    if (c.key) kit_sim_set_key(c.key, false);
    EXPECT_NE(std::find(c.directions.begin(), c.directions.end(), ball_table[0].direction), c.directions.end())
        << "direction " << ball_table[0].direction;
    EXPECT_EQ(target_state, TARGET_PLAYING);
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetBar,
                         ::testing::Values(BarCase{"AHeldGoingUpRight", KEY_A, 0, {4, 5}},
                                           BarCase{"AHeldComingDownRight", KEY_A, 3, {4, 5}},
                                           BarCase{"SHeldGoingUpLeft", KEY_S, 5, {0, 1}},
                                           BarCase{"NoKeyGoingUpLeftAlone", 0, 0, {0}},
                                           BarCase{"NoKeyComingDownLeft", 0, 6, {4, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargetGame, LostBallFailsTheLevel) {
    start_playing(100);
    bar_centre = 700;
    kit_sim_set_mouse(700, 600);
    last_mouse_x = 700;
    put_ball(400.0f, 778.0f, 2);
    pass();
    EXPECT_EQ(target_state, TARGET_FAILED);
    EXPECT_EQ(ball_table[0].active, 0);
    EXPECT_LT(ball_table[0].y, 0.0f);
}

TEST_F(TargetGame, WallsTurnTheBallBack) {
    start_playing(100);
    put_ball(39.0f, 200.0f, 5);  // up-left into the left wall
    pass();
    EXPECT_TRUE(ball_table[0].direction == 0 || ball_table[0].direction == 1);
    put_ball(600.0f, 39.0f, 0);  // up-right into the top wall
    pass();
    EXPECT_TRUE(ball_table[0].direction == 2 || ball_table[0].direction == 3);
    put_ball(793.0f, 200.0f, 3);  // down-right into the right wall
    pass();
    EXPECT_TRUE(ball_table[0].direction == 6 || ball_table[0].direction == 7);
}

TEST_F(TargetGame, ClearedLevelFadesByElevenThenStartsTheNext) {
    start_playing(0);
    menu_fade_level = 260;
    pass();
    EXPECT_EQ(target_state, TARGET_CLEARED);
    EXPECT_EQ(hits_left, 0);
    int passes = 0;
    while (target_state == TARGET_CLEARED && passes < 100) {
        pass();
        ++passes;
    }
    // 260 down by 11 reaches -4 after 24 passes; the 25th moves on.
    EXPECT_EQ(passes, 25);
    EXPECT_EQ(target_level, 1);
    EXPECT_EQ(target_state, TARGET_NEW_LEVEL);
    pass();
    EXPECT_EQ(save_record.target_game_best_level, 2);
    EXPECT_GE(hits_left, 60);
}

TEST_F(TargetGame, FailedLevelFadesThenLeavesWithTheStockRestored) {
    target_state = TARGET_FAILED;
    target_level = 4;
    menu_fade_level = 30;
    save_record.ball_stock = 1;
    for (int p = 0; p < 3; ++p) pass();
    EXPECT_EQ(game_mode, MODE_TARGET_GAME);
    pass();
    EXPECT_EQ(game_mode, MODE_EXTRA_SELECT);
    EXPECT_EQ(target_level, 0);
    EXPECT_EQ(save_record.ball_stock, 23);
}

TEST_F(TargetGame, SpaceLeavesAtOnceInEveryState) {
    for (int32_t state : {TARGET_FADING_IN, TARGET_PLAYING, TARGET_CLEARED, TARGET_FAILED}) {
        SetUp();
        target_state = state;
        target_level = 6;
        menu_fade_level = 140;
        save_record.ball_stock = 2;
        press(KEY_SPACE);
        pass();
        EXPECT_EQ(game_mode, MODE_EXTRA_SELECT) << "state " << state;
        EXPECT_EQ(menu_fade_level, 0) << "state " << state;
        EXPECT_EQ(target_state, TARGET_NEW_LEVEL) << "state " << state;
        EXPECT_EQ(target_level, 0) << "state " << state;
        EXPECT_EQ(save_record.ball_stock, 23) << "state " << state;
    }
}

// The last stage played may have been a user stage (free launches) or
// left the mirror flag set (frozen bar); neither carries into this game.
TEST_F(TargetGame, IgnoresTheLastStagesSourceAndMirrorFlag) {
    stage_source = SOURCE_USER;
    mirror_flag = 1;
    start_playing(100);
    press(KEY_Z);
    pass();
    EXPECT_EQ(save_record.ball_stock, 1);
    press(KEY_X);
    pass();
    EXPECT_EQ(active_balls(), 1) << "no second ball on a stock of 1";
    kit_sim_set_key(KEY_RIGHT, true);
    pass();
    kit_sim_set_key(KEY_RIGHT, false);
    EXPECT_EQ(bar_centre, 407) << "Right moves right, mirror or not";
    kit_sim_set_mouse(250, 600);
    pass();
    EXPECT_EQ(bar_centre, 250);
    stage_source = SOURCE_BUILTIN;
    mirror_flag = 0;
}

TEST_F(TargetGame, BarLimitsForMouseAndKeys) {
    start_playing(100);
    kit_sim_set_mouse(10, 600);  // the mouse moved: mouse control
    pass();
    EXPECT_EQ(control_mode, 1);
    EXPECT_EQ(bar_centre, 82);
    kit_sim_set_mouse(1000, 600);
    pass();
    EXPECT_EQ(bar_centre, 750);
    kit_sim_set_key(KEY_LEFT, true);  // a key takes over; the bar stays where the mouse put it
    pass();
    EXPECT_EQ(control_mode, 0);
    EXPECT_EQ(bar_centre, 750);
    kit_sim_set_key(KEY_LEFT, false);

    // Keys alone, the mouse still: 7 a pass up to the limits 82 and 750.
    last_mouse_x = 1000;
    bar_centre = 90;
    kit_sim_set_key(KEY_LEFT, true);
    pass();
    EXPECT_EQ(bar_centre, 83);
    pass();
    EXPECT_EQ(bar_centre, 82);
    kit_sim_set_key(KEY_LEFT, false);
    bar_centre = 745;
    kit_sim_set_key(KEY_RIGHT, true);
    pass();
    EXPECT_EQ(bar_centre, 750);
    kit_sim_set_key(KEY_RIGHT, false);
    EXPECT_EQ(control_mode, 0);
}

// A silent 8 kHz mono 16-bit sound of `milliseconds`, loaded through the
// kit as the stand-in for one of the catalogue's sound effects.
int load_silent_sound(int milliseconds) {
    const std::string path = vrexion_test::make_temp_dir() + "/silent.wav";
    vrexion_test::write_bytes(path, vrexion_test::silent_sound(milliseconds));
    return kit_load_sound(path.c_str(), 3);
}

// The target game with sounding effects: SE04 for bounces, hits and
// launches, SE06 and SE07 for the banners. Time moves 25 ms a pass.
class TargetGameSounds : public TargetGame {
protected:
    void SetUp() override {
        TargetGame::SetUp();
        std::copy(std::begin(snd_se), std::end(snd_se), saved_handles_);
        snd_se[4] = load_silent_sound(10);  // over before the next pass
        snd_se[6] = load_silent_sound(200);
        snd_se[7] = load_silent_sound(200);
        ASSERT_GE(snd_se[4], 0);
        ASSERT_GE(snd_se[6], 0);
        ASSERT_GE(snd_se[7], 0);
        first_new_handle_ = snd_se[4];
    }
    // Handles the kit had not given out before now name the stand-ins; an
    // entry that held such a value (an unloaded catalogue holds 0) becomes
    // -1, so the later tests of this process still hear nothing.
    void TearDown() override {
        for (int n = 0; n < 17; ++n)
            snd_se[n] = saved_handles_[n] >= first_new_handle_ ? -1 : saved_handles_[n];
    }
    void timed_pass() {
        pass();
        kit_sleep(25);
    }

private:
    int saved_handles_[17] = {};
    int first_new_handle_ = 0;
};

// The cleared and failed banners stand still while their sound plays; only
// then does the fade-out start.
TEST_F(TargetGameSounds, BannersHoldUntilTheirSoundEnds) {
    struct Case {
        const char* name;
        bool lose_the_ball;
        int32_t banner_state;
        int sound;
        int fade_step;
    };
    const Case cases[] = {
        {"cleared", false, TARGET_CLEARED, 6, 11},
        {"failed", true, TARGET_FAILED, 7, 10},
    };
    for (const Case& c : cases) {
        TargetGame::SetUp();
        kit_sleep(250);  // the previous case's sounds are over
        start_playing(c.lose_the_ball ? 100 : 0);
        if (c.lose_the_ball) {
            bar_centre = 700;
            last_mouse_x = 700;
            kit_sim_set_mouse(700, 600);
            put_ball(400.0f, 778.0f, 2);
        }
        menu_fade_level = 260;
        timed_pass();
        ASSERT_EQ(target_state, c.banner_state) << c.name;
        EXPECT_TRUE(kit_sound_playing(snd_se[c.sound])) << c.name;
        int held = 0;
        while (menu_fade_level == 260 && held < 20) {
            timed_pass();
            if (menu_fade_level == 260) ++held;
        }
        // 200 ms of sound: the seven passes at 25..175 ms hold, the eighth
        // starts the fade.
        EXPECT_EQ(held, 7) << c.name;
        EXPECT_EQ(menu_fade_level, 260 - c.fade_step) << c.name;
        EXPECT_EQ(target_state, c.banner_state) << c.name;
    }
}

// SE04 sounds for a launch and for every bounce or hit, but not for a ball
// that passes the bar zone on its way up.
TEST_F(TargetGameSounds, BounceSound) {
    struct Case {
        const char* name;
        bool launch;
        float x, y;
        int32_t direction;
        bool sounds;
    };
    const Case cases[] = {
        {"launch", true, 0, 0, 0, true},
        {"going up over the bar", false, 400.0f, 744.0f, 0, false},
        {"coming down onto the bar", false, 400.0f, 744.0f, 2, true},
        {"into the target's top band", false, 400.0f, 311.0f, 2, true},
        {"into the left wall", false, 39.0f, 200.0f, 5, true},
        {"open field", false, 100.0f, 100.0f, 2, false},
    };
    for (const Case& c : cases) {
        TargetGame::SetUp();
        kit_sleep(250);
        start_playing(100);
        if (c.launch)
            press(KEY_Z);
        else
            put_ball(c.x, c.y, c.direction);
        pass();
        EXPECT_EQ(kit_sound_playing(snd_se[4]) != 0, c.sounds) << c.name;
        EXPECT_EQ(target_state, TARGET_PLAYING) << c.name;
    }
}

}  // namespace
