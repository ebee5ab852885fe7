// The random-run stage builder: the pattern table, the tile placement and
// the order of the nine draws.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/sim.h"
#include "modes_test_util.h"
#include "play/random_run.h"
#include "stage/stage_record.h"

namespace {

// The patterns as rows "c0 c1 ... c7" separated by "/", row 0 first.
const char* const kExpectedPatterns[kRandomPatternCount] = {
    "0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 / 0 0 0 31 31 0 0 0 / 0 0 0 11 11 0 0 0 / 0 31 31 0 0 31 31 0 / 0 11 11 0 0 11 11 0 / 0 0 0 0 0 0 0 0",
    "0 0 0 0 0 0 0 0 / 0 0 46 46 46 46 0 0 / 0 13 13 13 13 13 13 0 / 0 13 51 13 13 51 13 0 / 0 0 31 13 13 31 0 0 / 0 0 13 13 13 13 0 0 / 0 0 0 0 0 0 0 0",
    "31 31 31 31 31 31 31 31 / 31 31 31 31 31 31 31 31 / 31 31 31 31 31 31 31 31 / 31 31 31 70 70 31 31 31 / 31 31 31 0 0 31 31 31 / 31 31 31 0 0 31 31 31 / 31 31 31 31 31 31 31 31",
    "0 0 0 0 0 0 0 0 / 0 11 54 54 54 54 11 0 / 0 11 54 31 31 54 11 0 / 0 11 54 31 31 54 11 0 / 0 11 54 31 31 54 11 0 / 0 31 54 31 31 54 31 0 / 0 31 31 31 31 31 31 0",
    "0 0 54 54 54 54 0 0 / 0 0 18 18 18 18 0 0 / 0 0 0 0 0 0 0 0 / 0 0 18 40 40 18 0 0 / 0 0 18 18 18 18 0 0 / 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0",
    "0 0 0 0 0 0 0 0 / 0 31 0 0 0 0 31 0 / 0 31 0 0 0 0 31 0 / 0 31 31 31 31 31 31 0 / 0 31 51 31 31 51 31 0 / 0 31 31 0 0 31 31 0 / 0 0 0 0 0 0 0 0",
    "0 0 0 0 0 0 0 0 / 0 10 0 0 0 0 10 0 / 0 0 3 10 10 3 0 0 / 0 0 3 50 50 3 0 0 / 0 0 3 10 10 3 0 0 / 0 10 0 0 0 0 10 0 / 0 0 0 0 0 0 0 0",
    "0 0 0 1 1 0 0 0 / 0 1 0 0 0 0 1 0 / 0 0 1 56 56 1 0 0 / 0 0 1 55 55 1 0 0 / 0 0 1 55 55 1 0 0 / 0 0 1 1 1 1 0 0 / 0 0 0 0 0 0 0 0",
    "0 0 0 0 0 0 0 0 / 0 31 31 31 31 31 31 0 / 0 31 21 21 21 21 31 0 / 0 31 21 54 54 21 31 0 / 0 31 21 21 21 21 31 0 / 0 31 31 31 31 31 31 0 / 0 0 0 0 0 0 0 0",
    "0 0 0 0 0 0 0 0 / 0 0 10 10 0 10 10 0 / 0 0 0 42 0 42 0 0 / 0 0 0 0 42 0 0 0 / 0 0 0 42 0 42 0 0 / 0 0 10 10 0 10 10 0 / 0 0 0 0 0 0 0 0",
    "8 0 13 31 31 13 0 8 / 0 0 13 54 54 13 0 0 / 0 8 13 54 54 13 8 0 / 0 8 13 54 54 13 8 0 / 0 8 13 54 54 13 8 0 / 0 0 13 54 54 13 0 0 / 8 0 13 31 31 13 0 8",
    "54 54 31 31 31 31 54 54 / 70 54 54 31 31 54 54 70 / 0 31 54 54 54 54 31 0 / 0 31 31 54 54 31 31 0 / 0 31 54 54 54 54 31 0 / 70 54 54 31 31 54 54 70 / 54 54 31 31 31 31 54 54",
    "0 0 0 0 0 0 0 0 / 0 46 15 15 15 15 46 0 / 0 15 47 47 47 47 15 0 / 0 0 0 0 0 0 0 0 / 0 15 47 47 47 47 15 0 / 0 46 15 15 15 15 46 0 / 0 0 0 0 0 0 0 0",
    "0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 / 0 0 15 59 59 15 0 0 / 0 0 15 3 3 15 0 0 / 0 0 15 58 58 15 0 0 / 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0",
};

// Splits on whitespace, and each "/" starts a new row. "1 2 / 3" gives {{1, 2}, {3}}. An empty
// text gives one empty row, and a trailing "/" leaves an empty last row, so a slip in the text
// shows up as a wrong size. std::stoi throws on a word that is not a number.
std::vector<std::vector<int>> parse_pattern(const std::string& text) {
    // Starts with one row so the first row needs no leading "/".
    std::vector<std::vector<int>> rows(1);
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (word == "/") {
            rows.emplace_back();
        } else {
            rows.back().push_back(std::stoi(word));
        }
    }
    return rows;
}

// Blocks that must be broken to clear a stage.
bool is_required(int value) { return (value >= 1 && value <= 10) || (value >= 21 && value <= 35) || value == 67; }

// Checks every cell of the table against the readable copy above, so an edit to either one fails
// here with its pattern, row and column.
TEST(RandomRunPatterns, TableHoldsEveryPatternRowByRow) {
    for (int p = 0; p < kRandomPatternCount; ++p) {
        const auto rows = parse_pattern(kExpectedPatterns[p]);
        // ASSERT rather than EXPECT, so a short text stops the test before rows[r] or rows[r][c]
        // is read out of range.
        ASSERT_EQ(rows.size(), 7u) << "pattern " << p;
        for (int r = 0; r < 7; ++r) {
            ASSERT_EQ(rows[r].size(), 8u) << "pattern " << p << " row " << r;
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ(kRandomRunPatterns[p][r][c], rows[r][c]) << "pattern " << p << " row " << r << " column " << c;
        }
    }
}

// Counts blocks with this file's is_required. Pattern 4 holds only 54, 18 and 40, and pattern 12
// only 46, 15 and 47, none of them in 1..10, 21..35 or 67.
TEST(RandomRunPatterns, OnlyPatternsFourAndTwelveLackARequiredBlock) {
    for (int p = 0; p < kRandomPatternCount; ++p) {
        int required = 0;
        for (const auto& row : kRandomRunPatterns[p])
            for (int value : row) required += is_required(value);
        if (p == 4 || p == 12) {
            EXPECT_EQ(required, 0) << "pattern " << p;
        } else {
            EXPECT_GT(required, 0) << "pattern " << p;
        }
    }
}

// Replays the nine draws of a seed and checks that tile (i, j) of the
// built grid is the pattern of draw 3i + j, placed with row r of the
// pattern on grid row 7i + r and column c on grid column 8j + c.
TEST(RandomRunBuilder, TilesFollowTheDrawsInReadingOrder) {
    // Under the simulated kit, kit_random follows kit_sim_seed, so a seed's draws can be replayed.
    modes_test::start_headless_kit();
    std::set<int> drawn_anywhere;
    bool repeat_seen = false;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Takes the nine draws first, then reseeds so the builder sees the same numbers. The
        // replay only matches if the builder makes exactly nine kit_random(13) calls, in this
        // order, with no other draw before them.
        kit_sim_seed(seed);
        int draws[9];
        for (int& d : draws) d = kit_random(13);
        kit_sim_seed(seed);
        build_random_run_stage();

        std::set<int> in_this_stage;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Draws go in reading order. Tile (1, 2) uses draw 5 and covers grid rows 7..13
                // and columns 16..23.
                const int p = draws[3 * i + j];
                ASSERT_GE(p, 0);
                ASSERT_LT(p, kRandomPatternCount);
                // insert(...).second is false when the pattern was already placed in this stage,
                // which counts as a repeat.
                repeat_seen |= !in_this_stage.insert(p).second;
                drawn_anywhere.insert(p);
                for (int r = 0; r < 7; ++r)
                    for (int c = 0; c < 8; ++c)
                        ASSERT_EQ(stage_record.cell_grid[cell_index(8 * j + c, 7 * i + r)], kRandomRunPatterns[p][r][c])
                            << "seed " << seed << " tile (" << i << ", " << j << ") row " << r << " column " << c;
            }
        }
    }
    // Across 40 seeds (360 draws), all 14 patterns must turn up at least once.
    EXPECT_EQ(drawn_anywhere.size(), 14u) << "every pattern can be drawn";
    EXPECT_TRUE(repeat_seen) << "a pattern may be drawn for several tiles";
}

// Every cell comes from a pattern; nothing but the grid changes.
TEST(RandomRunBuilder, OverwritesEveryCellAndKeepsTheRestOfTheRecord) {
    modes_test::start_headless_kit();
    // No pattern holds -77, so any cell the builder left unwritten still shows it.
    for (int& cell : stage_record.cell_grid) cell = -77;
    // These fields and colour entries get values the builder has no reason to produce, so a change
    // to any of them after the build shows that the builder wrote outside the cell grid.
    stage_record.stage_kind = 29712;
    stage_record.bar_half_width = 123;
    stage_record.ball_speed = 9;
    stage_record.cell_colours[17][1] = 200;
    kit_sim_seed(5);
    build_random_run_stage();
    // Every one of the kGridCells cells must have been overwritten.
    for (int i = 0; i < kGridCells; ++i) EXPECT_NE(stage_record.cell_grid[i], -77) << "cell " << i;
    EXPECT_EQ(stage_record.stage_kind, 29712);
    EXPECT_EQ(stage_record.bar_half_width, 123);
    EXPECT_EQ(stage_record.ball_speed, 9);
    EXPECT_EQ(stage_record.cell_colours[17][1], 200u);
}

}  // namespace
