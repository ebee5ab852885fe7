// Every block value's effect, score and new cell value; the specials that
// need more than one hit; clear, failure and the records.
#include "play/blasts.h"
#include "play_fixture.h"

namespace {

struct BlockCase {
    int value;
    int cell_after;
    int score;
    void (*check)();
};

void no_check() {}

class BlockKinds : public PlayRules {
protected:
    // A ball falling onto the top zone of block (5, 5).
    void hit_block(int value) {
        cell(5, 5) = value;
        put_ball(0, cell_x(5) + 10, cell_y(5) - 2, 2);
        hit_and_apply();
    }
};

TEST_F(BlockKinds, EachValueHasItsEffect) {
    const BlockCase cases[] = {
        {1, -2, 10, no_check},
        {10, -11, 10, no_check},
        {11, 11, 1, [] { EXPECT_TRUE(tick_request); }},
        {20, 20, 1, no_check},
        {21, -22, 5, no_check},
        {31, 32, 1, [] { EXPECT_TRUE(tick_request); }},
        {34, 35, 1, no_check},
        {35, -36, 15, no_check},
        {40, 40, 0, [] { EXPECT_EQ(int(ball_table[0].x) % 32, 0); EXPECT_EQ(balls_in_play, 1); }},
        {42, -43, 0, [] {
             EXPECT_EQ(balls_in_play, 2);
             EXPECT_EQ(ball_table[1].x, 208.0f);
             EXPECT_EQ(ball_table[1].y, 208.0f);
         }},
        {43, 43, 0, [] { EXPECT_EQ(balls_in_play, 4); EXPECT_EQ(generator_cooldown[cell_index(5, 5)], 0); }},
        {44, -45, 0, [] { EXPECT_EQ(play_phase, PHASE_CLEARED); }},
        {45, 45, 0, [] {
             EXPECT_EQ(ball_table[0].active, 0);
             EXPECT_EQ(ball_table[0].y, -100.0f);
             EXPECT_EQ(balls_in_play, 0);
         }},
        {46, -47, 0, [] { EXPECT_EQ(target_half_width, 55); }},
        {47, -48, 0, [] { EXPECT_EQ(target_half_width, 35); }},
        {48, -49, 0, [] { EXPECT_EQ(ball_speed, 2); }},
        {49, -50, 0, [] { EXPECT_EQ(ball_speed, 1); }},
        {50, -51, 0, [] { EXPECT_EQ(power_mode, POWER_PIERCING); EXPECT_EQ(power_timer, 2000); }},
        {51, -52, 0, [] { EXPECT_EQ(power_mode, POWER_BARRIER); EXPECT_EQ(power_timer, 2000); }},
        {52, -53, 0, [] { EXPECT_FALSE(moving_down(ball_table[0].direction)); }},
        {53, -54, 0, [] { EXPECT_TRUE(moving_down(ball_table[0].direction)); }},
        {54, -1000, 20, no_check},
        {55, -1001, 20, no_check},
        {56, -1002, 20, no_check},
        {57, -58, 0, [] {
             EXPECT_EQ(ball_table[0].active, 0);
             EXPECT_EQ(balls_in_play, 0);
             EXPECT_EQ(save_record.ball_stock, 12);
         }},
        {58, -59, 0, [] { EXPECT_EQ(curtain_flag, 1); }},
        {59, -60, 0, [] { EXPECT_EQ(curtain_flag, 0); }},
        {60, -61, 0, [] { EXPECT_EQ(save_record.ball_stock, 11); }},
        {61, 61, 0, [] { EXPECT_EQ(flash_level[cell_index(5, 5)], 255); EXPECT_TRUE(tick_request); }},
        {62, 65, 0, no_check},
        {63, 66, 0, no_check},
        {64, 64, 0, [] { EXPECT_TRUE(tick_request); }},
        {65, 65, 0, no_check},
        {66, 63, 0, no_check},
        {67, -68, 10, no_check},
        {68, -69, 0, [] { EXPECT_EQ(mirror_flag, 1); }},
        {69, -70, 0, [] { EXPECT_EQ(mirror_flag, 0); }},
        {70, -71, 0, [] {
             EXPECT_EQ(missile_state, MISSILE_LAUNCH);
             EXPECT_EQ(missile_target_column, 5);
             EXPECT_EQ(missile_target_row, 5);
         }},
        {71, -570, 0, no_check},
        {72, 72, 0, [] { EXPECT_FALSE(tick_request); }},
        {100, 100, 0, [] { EXPECT_FALSE(tick_request); }},
        // Outside the block range: a solid nothing, never an index past a table.
        {101, 101, 0, no_check},
        {1000000, 1000000, 0, no_check},
    };
    for (const BlockCase& c : cases) {
        SetUp();
        if (c.value == 60) save_record.ball_stock = 3;
        if (c.value == 69) mirror_flag = 1;
        if (c.value == 59) curtain_flag = 1;
        hit_block(c.value);
        SCOPED_TRACE(c.value);
        EXPECT_EQ(cell(5, 5), c.cell_after);
        EXPECT_EQ(stage_score, c.score);
        c.check();
    }
}

TEST_F(BlockKinds, FiveHitBlockScoresNineteenThroughTilesThirtyToThirtyFour) {
    cell(5, 5) = 31;
    std::vector<int> looks;
    for (int hit = 0; hit < 5; ++hit) {
        looks.push_back(cell(5, 5) - 1);  // the tile it shows
        put_ball(0, cell_x(5) + 10, cell_y(5) - 2, 2);
        hit_and_apply();
    }
    EXPECT_EQ(looks, (std::vector<int>{30, 31, 32, 33, 34}));
    EXPECT_EQ(stage_score, 19);
    EXPECT_LT(cell(5, 5), 0);
}

TEST_F(BlockKinds, GeneratorSpawnsIntoFreeSlotsAndWaitsForItsCooldown) {
    for (int slot = 0; slot < kBallSlots - 2; ++slot) ball_table[slot].active = 1;
    balls_in_play = kBallSlots - 2;
    cell(5, 5) = 43;
    BallSlot& hitter = ball_table[0];
    hitter = {1, cell_x(5) + 10, cell_y(5) - 2, 2};
    current_ball = 0;
    hit_and_apply();
    EXPECT_EQ(balls_in_play, kBallSlots);
    EXPECT_EQ(ball_table[997].x, 208.0f);
    EXPECT_EQ(ball_table[998].active, 1);
    EXPECT_EQ(moving_down(hitter.direction), true) << "the generator is not solid";

    ball_table[100].active = 0;
    balls_in_play -= 1;
    hit_and_apply();  // cooldown 0: nothing
    EXPECT_EQ(ball_table[100].active, 0);
    for (int frame = 0; frame < 3; ++frame) play_frame();
    EXPECT_EQ(generator_cooldown[cell_index(5, 5)], 3);
    int in_play = balls_in_play, free_slot = free_ball_slot();
    ASSERT_GE(free_slot, 0);
    hitter = {1, cell_x(5) + 10, cell_y(5) - 2, 2};
    current_ball = 0;
    hit_and_apply();
    EXPECT_EQ(ball_table[free_slot].active, 1);
    EXPECT_GT(balls_in_play, in_play);
}

TEST_F(BlockKinds, TeleportSpotsSkipIndestructibleWordsAndCanLeaveTheGrid) {
    // Every cell indestructible: only column 24, which reads the words
    // after the grid, and row 21 of the last column, which reads the stage
    // kind, are left.
    for (int& v : stage_record.cell_grid) v = 15;
    stage_record.stage_kind = kBuiltinStageKind;
    for (int i = 0; i < 50; ++i) {
        float x = 0, y = 0;
        random_spot(&x, &y);
        ASSERT_TRUE(x == 800.0f || (x == 768.0f && y == 704.0f)) << x << ", " << y;
        ASSERT_EQ(int(y) % 32, 0);
    }
    // Row 21 of column 0 is the top cell of column 1.
    for (int& v : stage_record.cell_grid) v = 0;
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row) cell(column, row) = row == 0 ? 0 : 12;
    stage_record.stage_kind = 12;
    stage_record.bar_half_width = 12;
    stage_record.ball_speed = 12;
    for (auto& rgb : stage_record.cell_colours) rgb[0] = rgb[1] = rgb[2] = 12;
    for (int i = 0; i < 50; ++i) {
        float x = 0, y = 0;
        random_spot(&x, &y);
        bool top_of_a_column = y == 32.0f && x <= 768.0f;
        bool past_a_column = y == 704.0f && x <= 768.0f;
        ASSERT_TRUE(top_of_a_column || past_a_column) << x << ", " << y;
    }
    // No admissible word anywhere: the draw gives up instead of hanging.
    for (int& v : stage_record.cell_grid) v = 12;
    float x = 0, y = 0;
    random_spot(&x, &y);
    SUCCEED();
}

TEST_F(BlockKinds, TeleporterWithExtraBallAndMissileBlockDuringAStrike) {
    cell(5, 5) = 41;
    put_ball(0, cell_x(5) + 10, cell_y(5) - 2, 2);
    hit_and_apply();
    EXPECT_EQ(balls_in_play, 2);
    EXPECT_EQ(ball_table[1].active, 1);
    EXPECT_EQ(int(ball_table[1].x) % 32, 0);
    EXPECT_EQ(cell(5, 5), 41);

    // A second missile block while one is under way: stays and reflects.
    missile_state = MISSILE_FLIGHT;
    cell(8, 8) = 70;
    put_ball(2, cell_x(8) + 10, cell_y(8) - 2, 2);
    hit_and_apply();
    EXPECT_EQ(cell(8, 8), 70);
    EXPECT_FALSE(moving_down(ball_table[2].direction));
}

TEST_F(BlockKinds, PiercingBallBreaksBarWiderWithoutTurning) {
    power_mode = POWER_PIERCING;
    cell(5, 5) = 46;
    put_ball(0, cell_x(5) + 10, cell_y(5) - 2, 2);
    hit_and_apply();
    EXPECT_EQ(ball_table[0].direction, 2);
    EXPECT_EQ(target_half_width, 55);
    EXPECT_EQ(cell(5, 5), -47);
}

TEST_F(BlockKinds, DeflectorTurnsThenTheSecondPassHitsTheBlockBehind) {
    // Deflector upward over a normal block in the same spot's zones.
    cell(5, 5) = 38;
    cell(5, 6) = 1;
    ball_speed = 1;
    put_ball(0, cell_x(5) + 10, cell_y(6) - 6, 6);  // moving down-left
    ball_pass();
    // The step lands in both cells' zones: the deflector (scanned first)
    // turns it up-left, the second pass breaks the block below.
    EXPECT_TRUE(ball_table[0].direction == 4 || ball_table[0].direction == 5);
    EXPECT_EQ(cell(5, 6), -2);
    EXPECT_EQ(cell(5, 5), 38);
}

TEST_F(BlockKinds, FlashBlockFadesOverTwentySixFramesUnlessHitAgain) {
    cell(5, 5) = 61;
    cell(20, 20) = 1;  // keeps the stage from clearing
    put_ball(0, cell_x(5) + 10, cell_y(5) - 2, 2);
    hit_and_apply();
    int frames = 0;
    while (flash_level[cell_index(5, 5)] > 0 && frames < 100) {
        draw_grid_fade_flash_and_count();
        ++frames;
    }
    EXPECT_EQ(frames, 26);
}

TEST_F(BlockKinds, PowerTimerRunsDownOnlyInPlay) {
    power_mode = POWER_PIERCING;
    power_timer = 2000;
    draw_power_gauge_and_run_timer(false);
    EXPECT_EQ(power_timer, 2000) << "no countdown during the fade-in";
    int frames = 0;
    while (power_mode == POWER_PIERCING && frames < 1000) {
        draw_power_gauge_and_run_timer(true);
        ++frames;
    }
    EXPECT_EQ(frames, 200);
    power_mode = POWER_BARRIER;
    power_timer = 2000;
    frames = 0;
    while (power_mode == POWER_BARRIER && frames < 1000) {
        draw_power_gauge_and_run_timer(true);
        ++frames;
    }
    EXPECT_EQ(frames, 400);
}

TEST_F(BlockKinds, RecalledBallRunningIntoAnEaterIsNotCountedOutTwice) {
    // The ball rises into the recall block, which sends it down-right and
    // takes every ball back; it still makes the rest of its steps and meets
    // the eater diagonally below.
    cell(5, 5) = 57;
    cell(6, 6) = 45;
    cell(20, 20) = 1;  // keeps the stage from clearing
    save_record.ball_stock = 3;
    ball_speed = 12;
    put_ball(0, cell_x(5) + 20, cell_y(5) + 39, 0);
    ball_pass();
    EXPECT_EQ(cell(5, 5), -58);
    EXPECT_EQ(ball_table[0].active, 0);
    EXPECT_LT(ball_table[0].y, 0.0f) << "the eater was reached";
    EXPECT_EQ(save_record.ball_stock, 4);
    EXPECT_EQ(balls_in_play, 0);
    // With the stock spent and no ball left the stage fails as usual.
    save_record.ball_stock = 1;
    play_frame();
    EXPECT_EQ(play_phase, PHASE_FAILURE_BANNER);
}

TEST_F(BlockKinds, ColourBlockAndItsPiecesShowTheTableColourCappedAt255) {
    // Drawn into the headless kit's back buffer; no pictures are loaded,
    // so only the colour box shows.
    // Shut down again at the end, so later tests in this process start the
    // kit afresh instead of inheriting its drawing state.
    ASSERT_EQ(kit_startup(), 0);
    struct KitStop {
        ~KitStop() { kit_shutdown(); }
    } kit_stop;
    kit_set_draw_target(-2);
    struct Case { uint32_t red, green, blue; uint32_t shown; };
    const Case cases[] = {
        {10, 200, 30, 0x0AC81E},
        // Out-of-range entries from a hand-made stage file show at full
        // strength, as the editor shows them.
        {256, 300, 0xFFFFFFFFu, 0xFFFFFF},
        {255, 0, 4096, 0xFF00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        cell(3, 4) = 67;
        uint32_t* rgb = stage_record.cell_colours[cell_index(3, 4)];
        rgb[0] = c.red;
        rgb[1] = c.green;
        rgb[2] = c.blue;
        play_drawing = true;
        kit_clear_screen();
        draw_grid_fade_flash_and_count();
        play_drawing = false;
        const int x0 = 32 + 32 * 3, y0 = 32 + 32 * 4;
        EXPECT_EQ(kit_sim_pixel(x0, y0), c.shown);
        EXPECT_EQ(kit_sim_pixel(x0 + 30, y0 + 30), c.shown);
        // 31 x 31: the last column and row of the cell stay clear.
        EXPECT_EQ(kit_sim_pixel(x0 + 31, y0 + 10), 0u);
        EXPECT_EQ(kit_sim_pixel(x0 + 10, y0 + 31), 0u);

        // Broken, its fading pieces show the same colour as a block whose
        // entries are the colour shown.
        auto first_piece_pixel = [&](uint32_t red, uint32_t green, uint32_t blue) {
            cell(3, 4) = broken_value(67);
            cell_timer[cell_index(3, 4)] = 255;
            std::memset(piece_offset_x[cell_index(3, 4)], 0, sizeof piece_offset_x[0]);
            std::memset(piece_offset_y[cell_index(3, 4)], 0, sizeof piece_offset_y[0]);
            rgb[0] = red;
            rgb[1] = green;
            rgb[2] = blue;
            play_drawing = true;
            kit_clear_screen();
            run_effects_pass();
            play_drawing = false;
            return kit_sim_pixel(x0 + 3, y0 + 3);
        };
        uint32_t expected = first_piece_pixel(c.shown >> 16, (c.shown >> 8) & 255, c.shown & 255);
        EXPECT_NE(expected, 0u);
        EXPECT_EQ(first_piece_pixel(c.red, c.green, c.blue), expected);
    }
}

// ---- clear, failure and the records ------------------------------------

class StageEnd : public PlayRules {
protected:
    // Runs play frames until the game mode changes; returns the count.
    int frames_until_mode_changes(int limit = 200) {
        int frames = 0;
        while (game_mode == MODE_PLAY && frames < limit) {
            play_frame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(StageEnd, StageWithoutRequiredBlocksClearsAndUnlocksTheNext) {
    stage_index = 5;
    cell(3, 3) = 11;  // indestructible: not required
    stage_score = 120;
    shots_fired = 0;
    save_record.stage_unlock_flags[6] = 0;
    play_frame();
    EXPECT_EQ(play_phase, PHASE_CLEAR_BANNER);
    EXPECT_EQ(save_record.stage_best_scores[5], 120);
    EXPECT_EQ(save_record.overall_best_score, 120);
    EXPECT_EQ(save_record.stage_fewest_shots[5], 0) << "0 shots is no record";
    EXPECT_EQ(fade_level, 250);
    // 51 frames of fade-out in all, then the hand-over.
    EXPECT_EQ(frames_until_mode_changes(), 51);
    EXPECT_EQ(game_mode, MODE_STAGE_SELECT);
    EXPECT_EQ(stage_step, 0);
    EXPECT_EQ(save_record.stage_unlock_flags[6], 1);
}

TEST_F(StageEnd, FewestShotsAndBestScoreKeepTheBetterValue) {
    struct Run { int shots; int score; int fewest; int best; };
    const Run runs[] = {{0, 50, 0, 50}, {7, 40, 7, 50}, {9, 90, 7, 90}, {3, 10, 3, 90}};
    for (const Run& run : runs) {
        std::memset(&stage_record, 0, sizeof stage_record);
        reset_play_for_stage_start();
        game_mode = MODE_PLAY;
        fade_level = 255;
        shots_fired = run.shots;
        stage_score = run.score;
        play_frame();
        EXPECT_EQ(save_record.stage_fewest_shots[0], run.fewest) << run.shots;
        EXPECT_EQ(save_record.stage_best_scores[0], run.best) << run.score;
    }
}

TEST_F(StageEnd, BallsInPlayReturnToTheStockOnAClear) {
    cell(3, 3) = 44;  // goal
    cell(10, 10) = 1;
    save_record.ball_stock = 5;
    put_ball(0, cell_x(3) + 10, cell_y(3) - 1, 2);
    put_ball(1, 500.0f, 500.0f, 0);
    ball_speed = 1;
    play_frame();
    EXPECT_EQ(play_phase, PHASE_CLEAR_BANNER) << "the goal clears with blocks left";
    EXPECT_EQ(save_record.ball_stock, 7);
    float y_before = ball_table[1].y;
    play_frame();
    EXPECT_EQ(ball_table[1].y, y_before + 20.0f) << "balls drop out during the banner";
}

TEST_F(StageEnd, LastStageStartsTheEndingRoll) {
    stage_index = 99;
    play_frame();
    frames_until_mode_changes();
    EXPECT_EQ(game_mode, MODE_ENDING_ROLL);
    EXPECT_EQ(ending_state, 1);
}

TEST_F(StageEnd, FailureWhenTheStockIsSpentAndNoBallIsLeft) {
    cell(3, 3) = 1;
    save_record.ball_stock = 1;
    play_frame();
    EXPECT_EQ(play_phase, PHASE_FAILURE_BANNER);
    frames_until_mode_changes();
    EXPECT_EQ(game_mode, MODE_STAGE_SELECT);
    EXPECT_EQ(save_record.ball_stock, 11);
}

}  // namespace
