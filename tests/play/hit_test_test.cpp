// The block hit test: zones, scan order, solidity, and the windowed scan
// proved equal to the full scan on random grids and positions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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
    // A stage file's cells hold any 32-bit value, the extremes included.
    const int kValues[] = {0, 0, 0, 0, 1, 5, 11, 21, 25, 31, 36, 37, 38, 39, 43, 44, 61, 67, 100, -2, -540, 150,
                           std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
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

TEST_F(PlayRules, HitTestOnZoneEdgesAndOddCentresEqualsFullScan) {
    // Centres on every zone edge, one float step either side and half a
    // pixel past it, and centres no ball should hold, on a grid where every
    // cell takes part and on random grids.
    std::vector<float> xs, ys;
    auto around = [](std::vector<float>& out, int edge) {
        const float e = float(edge);
        out.insert(out.end(), {std::nextafter(e, -1e9f), e, std::nextafter(e, 1e9f), e + 0.5f});
    };
    for (int column = 0; column < kGridColumns; ++column)
        for (int reach : {-7, -5, 16, 37, 39}) around(xs, 32 + 32 * column + reach);
    for (int row = 0; row < kGridRows; ++row)
        for (int reach : {-7, -6, 16, 38}) around(ys, 32 + 32 * row + reach);
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -1e30f, 1e30f, -0.0f, 1e-40f, -1000.5f,
                         -999.5f, 1999.5f, 2000.5f, 24.75f, 807.25f, 710.5f, 3e9f, -3e9f};
    xs.insert(xs.end(), std::begin(odd), std::end(odd));
    ys.insert(ys.end(), std::begin(odd), std::end(odd));

    std::mt19937 random(99);
    const int kValues[] = {0, 0, 1, 21, 36, 37, 38, 39, 43, 61, 100, -5};
    for (int grid = 0; grid < 3; ++grid) {
        for (int i = 0; i < kGridCells; ++i)
            stage_record.cell_grid[i] = grid == 0 ? 1 + i % 100 : kValues[random() % std::size(kValues)];
        for (float x : xs)
            for (float y : ys) {
                const int direction = int(random() % 8), pass = int(random() % 2);
                power_mode = int(random() % 3);
                const unsigned seed = unsigned(random());
                put_ball(0, x, y, direction);
                kit_sim_seed(seed);
                const int expected = reference_hit_test(pass);
                const int expected_direction = ball_table[0].direction;
                const int expected_column = hit_column, expected_row = hit_row;
                put_ball(0, x, y, direction);
                kit_sim_seed(seed);
                ASSERT_EQ(hit_test(pass), expected) << "x " << x << " y " << y << " pass " << pass;
                ASSERT_EQ(ball_table[0].direction, expected_direction) << "x " << x << " y " << y;
                ASSERT_EQ(hit_column, expected_column);
                ASSERT_EQ(hit_row, expected_row);
            }
    }
}

TEST_F(PlayRules, PlayWithTheWindowedPassEqualsPlayWithTheFullScan) {
    // The ball pass steps a ball on a copy and goes through the ball table
    // only for steps that can hit; with the full scan put in the hit test's
    // place it runs the plain loop. Frames of play over fields of every
    // block kind must end the same to the last bit.
    struct End {
        std::vector<BallSlot> balls;
        std::vector<int32_t> cells;
        int32_t numbers[12];
    };
    auto play = [this](HitTestFunction test, unsigned seed) {
        SetUp();
        std::mt19937 random(seed);
        if (seed <= 4) {
            // Half the cells empty, or most; no goal or recall block, which
            // would end the frames' play early.
            const unsigned empty_percent = seed % 2 ? 50 : 85;
            for (int32_t& value : stage_record.cell_grid) {
                value = random() % 100 < empty_percent ? 0 : int32_t(1 + random() % 100);
                if (value == BLOCK_GOAL || value == BLOCK_RECALL) value = 0;
            }
            for (int slot = 0; slot < 400; ++slot)
                put_ball(slot, float(30 + random() % 780) + 0.5f * float(random() % 2), float(30 + random() % 760),
                         int(random() % 8));
        } else {
            // A few steel blocks alone in an empty field and balls crowding
            // round them, coming at their zones' edges from the empty
            // stretches, where the hit tests are skipped, on every side.
            int blocks[12];
            for (int& block : blocks) {
                block = int(random() % kGridCells);
                stage_record.cell_grid[block] = BLOCK_STEEL_FIRST;
            }
            for (int slot = 0; slot < 900; ++slot) {
                const int block = blocks[random() % std::size(blocks)];
                put_ball(slot, cell_x(block / kGridRows) - 50.0f + 0.5f * float(random() % 260),
                         cell_y(block % kGridRows) - 50.0f + 0.5f * float(random() % 260), int(random() % 8));
            }
        }
        ball_speed = int(1 + random() % kMaxBallSpeed);
        power_mode = int(random() % 3);
        power_timer = 2000;
        kit_sim_seed(seed);
        ball_pass_hit_test = test;
        for (int frame = 0; frame < 40; ++frame) play_frame();
        ball_pass_hit_test = hit_test;
        End end;
        end.balls.assign(ball_table, ball_table + kBallSlots);
        end.cells.assign(stage_record.cell_grid, stage_record.cell_grid + kGridCells);
        const int32_t numbers[] = {stage_score, balls_in_play, hit_column, hit_row, hit_ball, ball_speed, power_mode,
                                   play_phase, save_record.ball_stock, target_half_width, int32_t(tick_request),
                                   kit_random(1 << 30)};
        std::copy(std::begin(numbers), std::end(numbers), end.numbers);
        return end;
    };
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const End windowed = play(hit_test, seed), full = play(reference_hit_test, seed);
        EXPECT_GT(windowed.numbers[0], 100) << "seed " << seed << ": the balls should have hit blocks";
        for (int slot = 0; slot < kBallSlots; ++slot) {
            const BallSlot &a = windowed.balls[slot], &b = full.balls[slot];
            ASSERT_TRUE(a.active == b.active && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 &&
                        std::memcmp(&a.y, &b.y, sizeof a.y) == 0 && a.direction == b.direction)
                << "seed " << seed << " slot " << slot;
        }
        ASSERT_EQ(windowed.cells, full.cells) << "seed " << seed;
        for (int i = 0; i < 12; ++i) ASSERT_EQ(windowed.numbers[i], full.numbers[i]) << "seed " << seed << " number " << i;
    }
}

}  // namespace
