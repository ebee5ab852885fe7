// The stage text format and the vrexion-stage command.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "stage_text.h"
#include "test_support.h"

using namespace vrexion_test;

namespace {

// No kind line is written, and bar and speed stay fixed, so each error case below changes just one
// thing.
std::string grid_text(const std::string& row) {
    std::string text = "bar 45\nspeed 5\ngrid\n";
    for (int r = 0; r < 21; ++r) text += row + "\n";
    return text;
}

// 24 two-character cells with single spaces between them, 71 characters long; substr(3) drops one
// cell and leaves 23.
const std::string kEmptyRow = ".. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..";

}  // namespace

TEST(StageText, DecompileThenCompileIsTheIdentityOnAnyRecord) {
    // A fixed seed makes any failing round come back on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        StageRecord stage;
        auto* bytes = reinterpret_cast<unsigned char*>(&stage);
        // Every byte is random, so the round trip has to hold for any field value, not only for
        // valid ones.
        for (size_t i = 0; i < sizeof stage; ++i) bytes[i] = static_cast<unsigned char>(random());
        // Half the rounds with values a stage maker would use.
        if (round % 2 == 0)
            for (int32_t& cell : stage.cell_grid) cell = static_cast<int32_t>(random() % 101);
        StageRecord back;
        std::string error;
        ASSERT_TRUE(parse_stage_text(format_stage_text(stage), back, error)) << error;
        ASSERT_EQ(std::memcmp(&stage, &back, sizeof stage), 0) << "round " << round;
    }
}

TEST(StageText, CodesReadAsTheirValuesInColumnMajorOrder) {
    std::string row = kEmptyRow;
    // substr(23) starts at the space after the eighth cell, so eight codes plus the remaining 16
    // empty cells fill the row's 24.
    std::string text = "kind 0\nbar 100\nspeed 9\ngrid\nN0 I9 S0 F1 >> BO 72 -3" + kEmptyRow.substr(8 * 3 - 1) + "\n";
    // The last row has 23 empty cells and then "CB" in column 23.
    for (int r = 1; r < 21; ++r) text += (r == 20 ? kEmptyRow.substr(0, 23 * 3) + "CB" : kEmptyRow) + "\n";
    text += "colour 23 20 1 2 3\n";
    StageRecord stage;
    std::string error;
    ASSERT_TRUE(parse_stage_text(text, stage, error)) << error;
    EXPECT_EQ(stage.stage_kind, 0);
    EXPECT_EQ(stage.bar_half_width, 100);
    EXPECT_EQ(stage.ball_speed, 9);
    const int32_t expected[] = {1, 20, 21, 31, 36, 54, 72, -3};
    for (int column = 0; column < 8; ++column) EXPECT_EQ(stage.cell_grid[cell_index(column, 0)], expected[column]);
    // Column-major with 21 rows puts column 23, row 20 at 23 * 21 + 20 = 503; the colour line sets
    // that cell's three channels to 1, 2 and 3.
    EXPECT_EQ(stage.cell_grid[503], 67);
    EXPECT_EQ(stage.cell_colours[503][2], 3u);
}

TEST(StageText, ErrorsNameTheLine) {
    struct Case {
        std::string text;
        const char* expected;
    } cases[] = {
        {grid_text(kEmptyRow).replace(0, 6, "bar x\n"), "line 1"},
        {"bar 1\nspeed 1\ngrid\n" + kEmptyRow + "\n", "rows, not 21"},
        {grid_text(kEmptyRow + " .."), "more than 24"},
        {grid_text(kEmptyRow.substr(3)), "23 cells"},
        {grid_text(kEmptyRow.substr(3) + " ZZ"), "unknown block code 'ZZ'"},
        {grid_text(kEmptyRow) + "colour 24 0 1 1 1\n", "line 25"},
        {grid_text(kEmptyRow).substr(7), "missing bar"},
        {grid_text(kEmptyRow) + "frobnicate\n", "unknown line"},
    };
    for (const Case& c : cases) {
        StageRecord stage;
        std::string error;
        EXPECT_FALSE(parse_stage_text(c.text, stage, error));
        // Only part of each message is checked, so its wording can change around the expected
        // text.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(StageTool, CompilesAndRefusesWhatIsNotAStageFile) {
    std::string dir = make_temp_dir();
    std::string text = grid_text(kEmptyRow);
    write_bytes(dir + "/a.txt", std::vector<unsigned char>(text.begin(), text.end()));
    std::string tool = bin_path("vrexion-stage");
    EXPECT_EQ(std::system((tool + " compile " + dir + "/a.txt " + dir + "/a.vrex").c_str()), 0);
    EXPECT_EQ(read_bytes(dir + "/a.vrex").size(), 8076u);
    // info is given a text file, not a compiled stage, and must fail; its stderr is discarded.
    EXPECT_NE(std::system((tool + " info " + dir + "/a.txt 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((tool + " decompile " + dir + "/missing.vrex 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((tool + " compile " + dir + "/missing.txt " + dir + "/b.vrex 2>/dev/null").c_str()), 0);
    // A failed compile must not leave a partial output file behind.
    EXPECT_FALSE(file_exists(dir + "/b.vrex"));
}
