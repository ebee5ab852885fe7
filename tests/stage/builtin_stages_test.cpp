// The 100 built-in stages as the build ships them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "stage_text.h"
#include "test_support.h"

using namespace vrexion_test;

namespace {

// Pads with leading zeros up to `width` and never truncates: number_text(7, 2) gives "07",
// number_text(7, 3) gives "007", and number_text(100, 2) stays "100".
std::string number_text(int number, int width) {
    std::string text = std::to_string(number);
    while (static_cast<int>(text.size()) < width) text = "0" + text;
    return text;
}

// A missing or wrong-sized file gives a value-initialised record instead of a failure; the size
// itself is asserted only by the first test, so the later checks stay simple.
StageRecord read_builtin_stage(int number) {
    std::vector<unsigned char> bytes =
        read_bytes(std::string(VREXION_GAME_DIR) + "/System/Data_" + number_text(number, 2) + ".vrex");
    StageRecord stage{};
    if (bytes.size() == sizeof stage) std::memcpy(&stage, bytes.data(), sizeof stage);
    return stage;
}

// A plain layout: every required block has the same value and together they
// fill at least nine tenths of the rectangle that bounds them (a solid slab,
// a band of full rows, or such a slab with a few specials set into it).
bool is_plain_slab(const StageRecord& stage) {
    int32_t value = 0;
    // The bounds start inverted so that the first required cell sets all four of them.
    int count = 0, left = kGridColumns, right = -1, top = kGridRows, bottom = -1;
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row) {
            int32_t cell = stage.cell_grid[cell_index(column, row)];
            if (!block_is_required(cell)) continue;
            // Any required cell whose value differs from the first one makes the layout a pattern,
            // not a slab.
            if (count > 0 && cell != value) return false;
            value = cell;
            ++count;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    // With no required block the bounds are still inverted, so the area below would be
    // meaningless.
    if (count == 0) return false;
    int area = (right - left + 1) * (bottom - top + 1);
    // This is count / area >= 0.9 in integers; the 20 x 5 slab with two specials in it has 98
    // required cells out of 100, and 980 >= 900 holds.
    return count * 10 >= area * 9;
}

}  // namespace

// Each stage is checked against fixed ranges and against its text source, and SCOPED_TRACE names
// the stage in every failure.
TEST(BuiltinStages, EveryStageFileIsAValidBuiltinStageMatchingItsSource) {
    for (int number = 1; number <= 100; ++number) {
        SCOPED_TRACE("stage " + std::to_string(number));
        std::vector<unsigned char> bytes =
            read_bytes(std::string(VREXION_GAME_DIR) + "/System/Data_" + number_text(number, 2) + ".vrex");
        // ASSERT here returns from the whole test, so a file of the wrong size stops the later
        // stages too; it also keeps the memcpy within the record.
        ASSERT_EQ(bytes.size(), sizeof(StageRecord));
        StageRecord stage;
        std::memcpy(&stage, bytes.data(), sizeof stage);
        EXPECT_EQ(stage.stage_kind, kBuiltinStageKind);
        EXPECT_GE(stage.bar_half_width, 1);
        EXPECT_LE(stage.bar_half_width, 368);
        EXPECT_GE(stage.ball_speed, 1);
        EXPECT_LE(stage.ball_speed, 25);
        int required = 0;
        for (int32_t value : stage.cell_grid) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 100);
            // The bool adds as 0 or 1, which counts the required cells.
            required += block_is_required(value);
        }
        EXPECT_GT(required, 0);

        // The sources are numbered with three digits and the compiled files with two, so stage 7
        // is stage007.txt against Data_07.vrex.
        std::string text = read_text(std::string(VREXION_SOURCE_DIR) + "/stages/stage" + number_text(number, 3) + ".txt");
        StageRecord source;
        std::string error;
        ASSERT_TRUE(parse_stage_text(text, source, error)) << error;
        // A byte-for-byte compare: every field, colours included, must match what the parser makes
        // of the source.
        EXPECT_EQ(std::memcmp(&source, &stage, sizeof stage), 0) << "the compiled file differs from its source";
    }
}

TEST(BuiltinStages, PlainSlabCheckTellsASlabFromAPicture) {
    StageRecord stage{};
    for (int column = 2; column < 22; ++column)
        for (int row = 2; row < 7; ++row) stage.cell_grid[cell_index(column, row)] = BLOCK_NORMAL_FIRST + 4;
    EXPECT_TRUE(is_plain_slab(stage)) << "a 20 x 5 slab of one colour";
    stage.cell_grid[cell_index(5, 4)] = BLOCK_REFILL;
    stage.cell_grid[cell_index(18, 4)] = BLOCK_REFILL;
    EXPECT_TRUE(is_plain_slab(stage)) << "the slab with two specials set into it";
    // Every other cell of the top row gets a second value, so the check fails at its value
    // comparison and not at its fill ratio.
    for (int column = 2; column < 22; column += 2) stage.cell_grid[cell_index(column, 2)] = BLOCK_NORMAL_FIRST;
    EXPECT_FALSE(is_plain_slab(stage)) << "a second colour makes a pattern";
    // The first colour comes back first, so the lattice case that follows is judged on its holes
    // alone.
    for (int column = 2; column < 22; column += 2) stage.cell_grid[cell_index(column, 2)] = BLOCK_NORMAL_FIRST + 4;
    for (int column = 2; column < 22; ++column)
        for (int row = 2; row < 7; ++row)
            if ((column + row) % 3 == 0) stage.cell_grid[cell_index(column, row)] = BLOCK_EMPTY;
    EXPECT_FALSE(is_plain_slab(stage)) << "a lattice of one colour is a shape, not a slab";
}

TEST(BuiltinStages, NoStageIsAPlainSlabOfOneBlock) {
    for (int number = 1; number <= 100; ++number)
        EXPECT_FALSE(is_plain_slab(read_builtin_stage(number))) << "stage " << number;
}

// A goal clears the stage at once: one that a ball can reach straight up
// from the bar ends the stage before any of its picture is played. Each
// goal has a block somewhere under it in its column.
TEST(BuiltinStages, NoGoalIsOpenStraightFromTheBar) {
    for (int number = 1; number <= 100; ++number) {
        const StageRecord stage = read_builtin_stage(number);
        for (int column = 0; column < kGridColumns; ++column)
            for (int row = 0; row < kGridRows; ++row) {
                if (stage.cell_grid[cell_index(column, row)] != BLOCK_GOAL) continue;
                bool covered = false;
                // Rows with higher numbers lie lower, so this scans from the goal down to the
                // bottom row; any non-empty cell counts as cover, and the scan stops at the first
                // one.
                for (int below = row + 1; below < kGridRows && !covered; ++below)
                    covered = stage.cell_grid[cell_index(column, below)] != BLOCK_EMPTY;
                EXPECT_TRUE(covered) << "stage " << number << ", goal at column " << column << ", row " << row;
            }
    }
}
