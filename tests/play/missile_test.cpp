// The missile strike: timings of growth, pulse, flight and flash, the
// blast square, and the frozen missile outside the running phase.
#include "play_fixture.h"

namespace {

class Missile : public PlayRules {
protected:
    // Calls the update until the state leaves `state`; returns the calls.
    static int calls_in_state(int state, int limit = 1000) {
        int calls = 0;
        while (missile_state == state && calls < limit) {
            update_and_draw_missile();
            ++calls;
        }
        return calls;
    }
    static void launch_at(int column, int row) {
        missile_state = MISSILE_LAUNCH;
        missile_target_column = column;
        missile_target_row = row;
        missile_bob_angle = 0.0f;  // left from an earlier strike otherwise
    }
};

TEST_F(Missile, GrowthPulseFlightAndFlashTimings) {
    launch_at(2, 2);
    update_and_draw_missile();  // launch frame: grows already
    EXPECT_EQ(missile_state, MISSILE_CHARGE);
    EXPECT_EQ(missile_scale1, 2.0f);
    int growth = 1;
    while (missile_scale1 < 130.0f) {
        EXPECT_EQ(missile_y + missile_bob_offset, 424.0f) << "no bob while growing";
        update_and_draw_missile();
        ++growth;
    }
    EXPECT_EQ(growth, 65);
    int pulse = calls_in_state(MISSILE_CHARGE);
    EXPECT_EQ(pulse, 100) << "99 pulse frames, the flight starts in the 100th call";
    int flight = calls_in_state(MISSILE_FLIGHT) + 1;  // the charge call flew once
    EXPECT_GE(flight, 35);
    EXPECT_LE(flight, 66);
    EXPECT_EQ(missile_state, MISSILE_FLASH);
    int flash = calls_in_state(MISSILE_FLASH) + 1;  // the blast call drew the first
    EXPECT_EQ(flash, 28);
    EXPECT_EQ(screen_shake, 0);
}

TEST_F(Missile, FlashShakesTheBackgroundForItsFirstFourteenFrames) {
    launch_at(3, 3);
    calls_in_state(MISSILE_LAUNCH);
    calls_in_state(MISSILE_CHARGE);
    calls_in_state(MISSILE_FLIGHT);
    ASSERT_EQ(missile_state, MISSILE_FLASH);
    int shaken_frames = 1;  // the blast frame itself: 270 -> 260
    while (missile_state == MISSILE_FLASH) {
        update_and_draw_missile();
        if (missile_flash_level > 120) ++shaken_frames;
    }
    EXPECT_EQ(shaken_frames, 14);
}

TEST_F(Missile, BlastBreaksTheSquareCutAtTheEdges) {
    for (int& v : stage_record.cell_grid) v = 54;  // bombs just break
    cell(4, 4) = 11;
    launch_at(0, 0);
    while (missile_state != MISSILE_FLASH) update_and_draw_missile();
    int broken = 0;
    for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < kGridRows; ++r) broken += cell(c, r) < 0;
    EXPECT_EQ(broken, 25);
    EXPECT_EQ(cell(4, 4), -12);
    EXPECT_EQ(cell(5, 0), 54);
    EXPECT_EQ(stage_score, 25 * 20);
    EXPECT_EQ(blast_trigger[cell_index(1, 1)], 0) << "no bomb fired";
}

TEST_F(Missile, TargetLevelWithTheCentreNeverMoves) {
    for (int target : {0, 1}) {
        SetUp();
        if (target == 0) launch_at(14, 3);
        else launch_at(3, 10);
        while (missile_state != MISSILE_FLASH) {
            update_and_draw_missile();
            ASSERT_EQ(missile_x, 512.0f);
            ASSERT_EQ(missile_y, 384.0f);
        }
    }
}

TEST_F(Missile, FrozenOutsideTheRunningPhase) {
    launch_at(20, 18);
    for (int i = 0; i < 120; ++i) update_and_draw_missile();
    float x = missile_x, scale = missile_scale1;
    int state = missile_state, hold = missile_hold;
    play_phase = PHASE_PAUSE_MENU;
    for (int i = 0; i < 50; ++i) update_and_draw_missile();
    EXPECT_EQ(missile_state, state);
    EXPECT_EQ(missile_x, x);
    EXPECT_EQ(missile_scale1, scale);
    EXPECT_EQ(missile_hold, hold);
    // Launched during the fade-in: nothing runs until stage step 2 calls it.
    SetUp();
    cell(6, 6) = 70;
    cell(20, 20) = 1;
    stage_step = 1;
    put_ball(0, cell_x(6) + 10, cell_y(6) - 2, 2);
    hit_and_apply();
    for (int i = 0; i < 10; ++i) play_frame();
    EXPECT_EQ(missile_state, MISSILE_LAUNCH);
}

// The flash drawn into the headless kit's back buffer: a white box over
// the field, not drawn while the play phase is not running.
TEST_F(Missile, FlashBoxCoversTheFieldOnlyWhileRunning) {
    ASSERT_EQ(kit_startup(), 0);
    struct Shutdown {
        ~Shutdown() { kit_shutdown(); }
    } shutdown;
    ASSERT_EQ(kit_set_draw_target(-2), 0);
    kit_clear_screen();
    play_drawing = true;
    missile_state = MISSILE_FLASH;
    missile_flash_level = 270;
    play_phase = PHASE_PAUSE_MENU;
    update_and_draw_missile();
    EXPECT_EQ(kit_sim_pixel(400, 400), 0u);
    EXPECT_EQ(missile_flash_level, 270);

    play_phase = PHASE_RUNNING;
    update_and_draw_missile();
    EXPECT_EQ(kit_sim_pixel(32, 32), 0xFFFFFFu) << "level 270 draws at full strength";
    EXPECT_EQ(kit_sim_pixel(799, 767), 0xFFFFFFu);
    EXPECT_EQ(kit_sim_pixel(31, 400), 0u);
    EXPECT_EQ(kit_sim_pixel(800, 400), 0u);
    EXPECT_EQ(kit_sim_pixel(400, 31), 0u);
    EXPECT_EQ(missile_flash_level, 260);
    // The next box moves with the shake set by this call.
    const int shake = screen_shake;
    kit_clear_screen();
    update_and_draw_missile();
    EXPECT_EQ(kit_sim_pixel(shake + 32, shake + 32), 0xFFFFFFu) << shake;
    EXPECT_EQ(kit_sim_pixel(shake + 800, 400), 0u) << shake;
}

}  // namespace
