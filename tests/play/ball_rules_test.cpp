// One ball step: walls, loss at the bottom, the bar with its ends and the
// A/S keys, the barrier; firing with Z and X; the bar's control.
#include "kit/keys.h"
#include "play_fixture.h"

namespace {

bool is_up(int d) { return !moving_down(d); }
bool is_left(int d) { return moving_left(d); }

struct StepCase {
    const char* what;
    float x, y;
    int direction;
    bool expect_left, expect_up;  // heading after the step
    int score;                    // wall score of the step
};

TEST_F(PlayRules, WallsBounceInclusiveAndScoreEachChange) {
    bar_centre = 100000;  // out of the way
    const StepCase cases[] = {
        {"left wall at 38.0", 39.0f, 300.0f, 4, false, true, 1},
        {"not yet at 38.5", 39.5f, 300.0f, 4, true, true, 0},
        {"shallow reaches 38.0", 39.5f, 300.0f, 5, false, true, 1},
        {"left wall moving down", 39.0f, 300.0f, 6, false, false, 1},
        {"right wall at 794", 793.0f, 300.0f, 0, true, true, 1},
        {"right wall moving down", 793.0f, 300.0f, 2, true, false, 1},
        {"top wall at 38", 300.0f, 39.0f, 0, false, false, 1},
        {"top wall moving left", 300.0f, 39.0f, 4, true, false, 1},
        {"not yet at 38.5 on top", 300.0f, 39.5f, 4, true, true, 0},
        {"corner scores twice", 39.0f, 39.0f, 4, false, false, 2},
        {"wall leaves a ball moving away alone", 37.0f, 300.0f, 0, false, true, 0},
    };
    for (const StepCase& c : cases) {
        SetUp();
        bar_centre = 100000;
        put_ball(0, c.x, c.y, c.direction);
        step_ball(0);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(is_left(ball_table[0].direction), c.expect_left);
        EXPECT_EQ(is_up(ball_table[0].direction), c.expect_up);
        EXPECT_EQ(stage_score, c.score);
        EXPECT_EQ(tick_request, c.score > 0);
    }
}

TEST_F(PlayRules, BallLostAtTheBottom) {
    bar_centre = 100000;
    put_ball(3, 300.0f, 779.0f, 2);
    step_ball(3);
    EXPECT_EQ(ball_table[3].active, 0);
    EXPECT_EQ(ball_table[3].y, -100.0f);
    EXPECT_EQ(balls_in_play, 0);
}

TEST_F(PlayRules, BarSendsBallsBackUpUpToItsEnds) {
    // Bar centre 400, half-width 45: x 339..461 inclusive catches.
    const StepCase cases[] = {
        {"right end 461", 460.0f, 738.0f, 2, false, true, 0},
        {"past the right end 461.5", 460.5f, 738.0f, 2, false, false, 0},
        {"left end 339", 340.0f, 738.0f, 6, true, true, 0},
        {"past the left end 338.5", 340.0f, 738.0f, 7, true, false, 0},
        {"above the zone at y 738", 400.0f, 737.0f, 2, false, false, 0},
        {"a ball moving up is left alone", 400.0f, 742.0f, 0, false, true, 0},
    };
    for (const StepCase& c : cases) {
        SetUp();
        put_ball(0, c.x, c.y, c.direction);
        step_ball(0);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(is_left(ball_table[0].direction), c.expect_left);
        EXPECT_EQ(is_up(ball_table[0].direction), c.expect_up);
        EXPECT_EQ(stage_score, 0) << "the bar gives no score";
    }
}

TEST_F(PlayRules, HeldAKeyReAimsUpLeftOnEveryStepInTheBarZone) {
    kit_sim_set_key(KEY_A, true);
    key_hold[KEY_X] = 1;
    fire_balls();
    ASSERT_EQ(balls_in_play, 1);
    EXPECT_EQ(ball_table[0].direction, 0);
    // 744 down to 739: six steps in the zone, each one re-aimed up-left.
    for (int step = 0; step < 6; ++step) {
        ball_table[0].direction = 0;
        tick_request = false;
        step_ball(0);
        EXPECT_TRUE(ball_table[0].direction == 4 || ball_table[0].direction == 5) << step;
        EXPECT_TRUE(tick_request);
    }
    ball_table[0].direction = 0;
    step_ball(0);  // y 738: out of the zone
    EXPECT_EQ(ball_table[0].direction, 0);

    kit_sim_set_key(KEY_A, false);
    kit_sim_set_key(KEY_S, true);
    put_ball(1, 400.0f, 740.0f, 6);
    step_ball(1);
    EXPECT_TRUE(ball_table[1].direction == 0 || ball_table[1].direction == 1);
}

TEST_F(PlayRules, BarrierBouncesEveryDownwardBallAtY709) {
    power_mode = POWER_BARRIER;
    bar_centre = 400;
    const StepCase cases[] = {
        {"at 709 far from the bar", 100.0f, 708.0f, 2, false, true, 0},
        {"at 709 moving down-left", 600.0f, 708.0f, 7, true, true, 0},
        {"not yet at 708", 100.0f, 707.0f, 2, false, false, 0},
        {"moving up is left alone", 100.0f, 720.0f, 4, true, true, 0},
    };
    for (const StepCase& c : cases) {
        barrier_flash_level = 0;
        put_ball(0, c.x, c.y, c.direction);
        step_ball(0);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(is_left(ball_table[0].direction), c.expect_left);
        EXPECT_EQ(is_up(ball_table[0].direction), c.expect_up);
        bool bounced = !is_up(c.direction) && c.expect_up;
        EXPECT_EQ(barrier_flash_level, bounced ? 255 : 0);
    }
}

TEST_F(PlayRules, FiringUsesStockSlotsAndBothKeys) {
    key_hold[KEY_Z] = 1;
    key_hold[KEY_X] = 1;
    fire_balls();
    EXPECT_EQ(balls_in_play, 2);
    EXPECT_EQ(shots_fired, 2);
    EXPECT_EQ(save_record.ball_stock, 9);
    EXPECT_EQ(ball_table[0].direction, 4);
    EXPECT_EQ(ball_table[1].direction, 0);
    EXPECT_EQ(ball_table[0].x, 400.0f);
    EXPECT_EQ(ball_table[0].y, 745.0f);

    // Held keys (counter 2) fire nothing; a stock of 2 fires one of two.
    key_hold[KEY_Z] = 2;
    key_hold[KEY_X] = 2;
    fire_balls();
    EXPECT_EQ(balls_in_play, 2);
    save_record.ball_stock = 2;
    key_hold[KEY_Z] = key_hold[KEY_X] = 1;
    fire_balls();
    EXPECT_EQ(balls_in_play, 3);
    EXPECT_EQ(save_record.ball_stock, 1);

    // A user stage never spends stock; a full table fires nothing.
    stage_source = SOURCE_USER;
    save_record.ball_stock = 5;
    for (BallSlot& ball : ball_table) ball.active = 1;
    balls_in_play = kBallSlots;
    fire_balls();
    EXPECT_EQ(balls_in_play, kBallSlots);
    ball_table[500].active = 0;
    balls_in_play -= 1;
    fire_balls();
    EXPECT_EQ(ball_table[500].active, 1);
    EXPECT_EQ(save_record.ball_stock, 5);

    // Nothing is fired outside the running phase.
    play_phase = PHASE_PAUSE_MENU;
    ball_table[7].active = 0;
    fire_balls();
    EXPECT_EQ(ball_table[7].active, 0);
}

TEST_F(PlayRules, BarControlKeyboardMouseAndMirror) {
    // Keyboard: 7 per frame, bounded by half-width + 48 and 784 - half-width.
    kit_sim_set_key(KEY_LEFT, true);
    bar_centre = 100;
    update_and_draw_bar();
    EXPECT_EQ(bar_centre, 93);
    update_and_draw_bar();
    EXPECT_EQ(bar_centre, 93);
    // Moving the mouse while Left is held: the bar jumps to the mouse and
    // control goes back to the keyboard in the same frame.
    kit_sim_set_mouse(500, 300);
    update_and_draw_bar();
    EXPECT_EQ(bar_centre, 500);
    EXPECT_EQ(control_mode, 0);
    update_and_draw_bar();
    EXPECT_EQ(bar_centre, 493);
    kit_sim_set_key(KEY_LEFT, false);

    // Mirror with the mouse: 800 - mouse x.
    mirror_flag = 1;
    kit_sim_set_mouse(300, 300);
    update_and_draw_bar();
    EXPECT_EQ(control_mode, 1);
    EXPECT_EQ(bar_centre, 500);
    // Widest bar: pinned at 416 whatever the control.
    bar_half_width = target_half_width = 368;
    update_and_draw_bar();
    EXPECT_EQ(bar_centre, 416);
    kit_sim_set_key(KEY_RIGHT, true);  // mirrored: moves left, pinned
    update_and_draw_bar();
    update_and_draw_bar();
    EXPECT_EQ(bar_centre, 416);
}

TEST_F(PlayRules, BarWidthMovesOnePixelPerFrameEvenWhilePaused) {
    bar_half_width = 45;
    target_half_width = 55;
    play_phase = PHASE_PAUSE_MENU;
    kit_sim_set_mouse(600, 0);
    for (int i = 0; i < 4; ++i) update_and_draw_bar();
    EXPECT_EQ(bar_half_width, 49);
    EXPECT_EQ(bar_centre, 400) << "the bar does not move while paused";
    EXPECT_EQ(control_mode, 0);
}

}  // namespace
