// The block hit test: zones, scan order, solidity, and the windowed scan
// proved equal to the full scan on random grids and positions.
#include <random>

#include "play_fixture.h"
#include "reference_hit_test.h"

namespace {

TEST_F(PlayRules, ZoneBoundariesDecideTheReflection) {
    cell(5, 5) = 1;
    const float x0 = cell_x(5), y0 = cell_y(5);
    struct Case {
        const char* what;
        float x, y;
        int direction;
        int result;
        bool left_after, up_after;
    };
    const Case cases[] = {
        // Left band: 6 px before the cell at mid-height, moving right: back left.
        {"left zone at X0 - 6", x0 - 6, y0 + 16, 0, 0, true, true},
        // 5 px before: the top zone decides; moving up it is not reflected.
        {"top zone at X0 - 5", x0 - 5, y0 + 16, 0, 0, false, true},
        {"top zone turns a falling ball", x0 + 10, y0 - 7, 2, 0, false, true},
        {"bottom zone turns a rising ball", x0 + 10, y0 + 38, 4, 0, true, false},
        {"right band beyond X0 + 37", x0 + 39, y0 + 20, 6, 0, false, false},
        {"just outside the right band", x0 + 39.5f, y0 + 20, 6, -1, true, false},
        {"just above the top zone", x0 + 10, y0 - 7.5f, 2, -1, false, false},
        {"left band top corner is Y0 - 6", x0 - 6, y0 - 6.5f, 0, -1, false, true},
    };
    for (const Case& c : cases) {
        put_ball(0, c.x, c.y, c.direction);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hit_test(HIT_FIRST_PASS), c.result);
        EXPECT_EQ(moving_left(ball_table[0].direction), c.left_after);
        EXPECT_EQ(!moving_down(ball_table[0].direction), c.up_after);
        if (c.result >= 0) {
            EXPECT_EQ(hit_column, 5);
            EXPECT_EQ(hit_row, 5);
        }
    }
}

TEST_F(PlayRules, FirstScannedCellWins) {
    // Shared corner of (3, 4), (4, 4), (3, 5), (4, 5): lower column first,
    // then the upper row.
    cell(4, 4) = 1;
    cell(4, 5) = 2;
    cell(3, 5) = 3;
    put_ball(0, cell_x(4), cell_y(5), 0);
    EXPECT_EQ(hit_test(HIT_FIRST_PASS), 2);
    EXPECT_EQ(hit_column, 3);
    EXPECT_EQ(hit_row, 5);
    cell(3, 5) = 0;
    EXPECT_EQ(hit_test(HIT_FIRST_PASS), 0);
    EXPECT_EQ(hit_row, 4);
}

TEST_F(PlayRules, SolidityDependsOnValueAndPiercing) {
    struct Case { int value; int power; bool solid; };
    const Case cases[] = {
        {1, 0, true},   {10, 0, true},  {11, 0, true},  {21, 0, false}, {30, 0, false},
        {31, 0, true},  {36, 0, false}, {39, 0, false}, {43, 0, false}, {44, 0, true},
        {100, 0, true}, {1, 1, false},  {11, 1, true},  {20, 1, true},  {35, 1, false},
        {60, 1, false}, {61, 1, true},  {66, 1, true},  {67, 1, false}, {101, 1, false},
        {102, 1, true}, {1, 2, true},   {21, 2, false},
    };
    for (const Case& c : cases) {
        SetUp();
        cell(2, 2) = c.value;
        power_mode = c.power;
        // Falling onto the top zone: a solid block sends it up.
        put_ball(0, cell_x(2) + 10, cell_y(2) - 2, 2);
        EXPECT_EQ(hit_test(HIT_FIRST_PASS), c.value - 1);
        EXPECT_EQ(!moving_down(ball_table[0].direction), c.solid) << c.value << " power " << c.power;
    }
}

TEST_F(PlayRules, EmptyAndBrokenCellsAndSecondPassDeflectors) {
    put_ball(0, 300.0f, 300.0f, 0);
    EXPECT_EQ(hit_test(HIT_FIRST_PASS), -1);
    cell(8, 8) = -2;
    cell(8, 9) = 37;
    put_ball(0, cell_x(8) + 10, cell_y(8) + 30, 0);
    EXPECT_EQ(hit_test(HIT_FIRST_PASS), 36);
    EXPECT_EQ(hit_row, 9);
    EXPECT_EQ(hit_test(HIT_SECOND_PASS), -1);
}

TEST_F(PlayRules, WindowedScanEqualsFullScan) {
    std::mt19937 random(12345);
    const int kValues[] = {0, 0, 0, 0, 1, 5, 11, 21, 25, 31, 36, 37, 38, 39, 43, 44, 61, 67, 100, -2, -540, 150};
    for (int grid = 0; grid < 200; ++grid) {
        for (int& v : stage_record.cell_grid) v = kValues[random() % std::size(kValues)];
        for (int probe = 0; probe < 500; ++probe) {
            // Positions over the whole field and a margin, on the half-pixel
            // lattice balls move on and off it.
            float x = float(int(random() % 1700) - 50) * 0.5f;
            float y = float(int(random() % 1600) - 50) * 0.5f;
            if (probe % 5 == 0) x += float(random() % 1000) / 1000.0f;
            int direction = int(random() % 8), pass = int(random() % 2), power = int(random() % 3);
            power_mode = power;
            unsigned seed = unsigned(random());

            put_ball(0, x, y, direction);
            kit_sim_seed(seed);
            int expected = reference_hit_test(pass);
            int expected_direction = ball_table[0].direction;
            int expected_column = hit_column, expected_row = hit_row;

            put_ball(0, x, y, direction);
            kit_sim_seed(seed);
            int got = hit_test(pass);
            ASSERT_EQ(got, expected) << "x " << x << " y " << y << " pass " << pass;
            ASSERT_EQ(ball_table[0].direction, expected_direction) << "x " << x << " y " << y;
            ASSERT_EQ(hit_column, expected_column);
            ASSERT_EQ(hit_row, expected_row);
        }
    }
}

TEST_F(PlayRules, BallPassesThroughARunOfSoftBlocksOneAStep) {
    // A column of soft blocks; a ball rising through it breaks one per step.
    for (int row = 5; row <= 12; ++row) cell(6, row) = 21;
    put_ball(0, cell_x(6) + 16, cell_y(13) + 10, 0);
    ball_table[0].direction = 0;
    int broken_before = 0;
    for (int step = 0; step < 260; ++step) {
        step_ball(0);
        ball_table[0].direction = 4 - 4 * (step % 2);  // zig-zag straight up
        hit_and_apply();
        int broken = 0;
        for (int row = 5; row <= 12; ++row) broken += cell(6, row) < 0;
        EXPECT_LE(broken - broken_before, 1) << "one block per step";
        broken_before = broken;
    }
    EXPECT_EQ(broken_before, 8);
    EXPECT_EQ(stage_score, 8 * 5);
}

}  // namespace
