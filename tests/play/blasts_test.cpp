// Bombs, column and row blasts, chains through queued markers, break
// pieces and the regrowth block.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/assets.h"
#include "play/blasts.h"
#include "play_fixture.h"

namespace {

class Blasts : public PlayRules {
protected:
    // The blast steps of a play frame that follow its ball pass.
    static void finish_frame() {
        age_blast_triggers();
        run_effects_pass();
    }
    static void hit_block_at(int column, int row) {
        put_ball(0, cell_x(column) + 10, cell_y(row) - 2, 2);
        hit_and_apply();
    }
};

TEST_F(Blasts, NeighbouringBombsChainOneFrameApart) {
    cell(5, 5) = 54;
    cell(6, 5) = 54;
    cell(5, 7) = 1;
    cell(8, 5) = 2;  // only in the second bomb's square
    cell(5, 6) = 11; // indestructible: spared
    hit_block_at(5, 5);
    // First blast: own cell, the queued neighbour and the normal block.
    EXPECT_EQ(stage_score, 3 * 20);
    EXPECT_EQ(cell(5, 5), MARKER_SPENT_BOMB);
    EXPECT_EQ(cell(6, 5), MARKER_QUEUED_BOMB);
    EXPECT_EQ(cell(5, 7), -2);
    EXPECT_EQ(cell(5, 6), 11);
    EXPECT_EQ(cell(8, 5), 2);

    finish_frame();  // rest of the ball's frame: not yet
    EXPECT_EQ(cell(6, 5), MARKER_QUEUED_BOMB);
    finish_frame();  // queued in the ball pass: fires in the next frame
    EXPECT_EQ(cell(6, 5), MARKER_SPENT_BOMB);
    EXPECT_EQ(cell(8, 5), -3);
    EXPECT_EQ(stage_score, 4 * 20) << "the second bomb's own cell is not counted again";
}

TEST_F(Blasts, BombSparesItsListAndBreaksTheRest) {
    struct Case { int value; bool spared; };
    const Case cases[] = {{11, true}, {20, true}, {36, true}, {39, true}, {40, true}, {41, true},
                          {45, true}, {61, true}, {63, true}, {66, true}, {1, false}, {44, false},
                          {70, false}, {71, false}, {55, false}, {64 - 30, false}};
    for (const Case& c : cases) {
        SetUp();
        cell(5, 5) = 54;
        cell(6, 6) = c.value;
        hit_block_at(5, 5);
        EXPECT_EQ(cell(6, 6), c.spared ? c.value : ~c.value) << c.value;
        EXPECT_EQ(stage_score, c.spared ? 20 : 40) << c.value;
        EXPECT_EQ(play_phase, PHASE_RUNNING) << "a broken goal does not clear";
        EXPECT_EQ(missile_state, MISSILE_IDLE);
    }
}

TEST_F(Blasts, RowBlastQueuesColumnBlastersAndBreaksRowBlasters) {
    cell(2, 4) = 56;   // row blaster hit by the ball
    cell(9, 4) = 56;   // another row blaster: broken, not fired
    cell(12, 4) = 55;  // column blaster: queued
    cell(12, 15) = 11; // indestructible in that column: broken by the column blast
    cell(20, 4) = 64;  // wall in the row: broken
    cell(22, 4) = 62;  // hidden block: breaks in the revealed look
    hit_block_at(2, 4);
    EXPECT_EQ(cell(2, 4), MARKER_SPENT_ROW);
    EXPECT_EQ(cell(9, 4), -57);
    EXPECT_EQ(cell(12, 4), MARKER_QUEUED_COLUMN);
    EXPECT_EQ(cell(20, 4), -65);
    EXPECT_EQ(cell(22, 4), -66);
    EXPECT_EQ(stage_score, 5 * 20);
    finish_frame();
    EXPECT_EQ(cell(12, 4), MARKER_QUEUED_COLUMN);
    finish_frame();
    EXPECT_EQ(cell(12, 4), MARKER_SPENT_COLUMN);
    EXPECT_EQ(cell(12, 15), -12);
    EXPECT_EQ(stage_score, 6 * 20);
}

TEST_F(Blasts, ABlastQueuedByAQueuedBlastFiresTwoFramesLater) {
    // Ball hits a bomb, whose square holds a queued bomb; that bomb's square
    // reaches a row blaster, which its own row blast passes on to a column
    // blaster.
    cell(5, 5) = 54;
    cell(7, 5) = 54;   // queued by the first bomb, fires next frame
    cell(9, 7) = 56;   // caught by the second bomb: broken (not a bomb)
    cell(9, 3) = 54;   // caught by the second bomb: queued in the effects pass
    hit_block_at(5, 5);
    finish_frame();
    finish_frame();
    EXPECT_EQ(cell(7, 5), MARKER_SPENT_BOMB);
    EXPECT_EQ(cell(9, 7), -57);
    EXPECT_EQ(cell(9, 3), MARKER_QUEUED_BOMB);
    finish_frame();
    EXPECT_EQ(cell(9, 3), MARKER_QUEUED_BOMB) << "queued by the effects pass: not yet";
    finish_frame();
    EXPECT_EQ(cell(9, 3), MARKER_SPENT_BOMB);
}

TEST_F(Blasts, ColumnBlastBreaksWallsAndIndestructibleBlocks) {
    const int values[] = {11, 20, 64, 65, 66, 1, 45};
    int row = 0;
    for (int value : values) cell(3, row++) = value;
    cell(3, 20) = 55;
    hit_block_at(3, 20);
    for (int r = 0; r < row; ++r) EXPECT_EQ(cell(3, r), ~values[r]) << values[r];
    EXPECT_EQ(stage_score, (row + 1) * 20);
}

TEST_F(Blasts, ChainsGoOnWhileThePauseMenuIsOpen) {
    cell(5, 5) = 54;
    cell(6, 5) = 54;
    hit_block_at(5, 5);
    play_phase = PHASE_PAUSE_MENU;
    play_frame();
    EXPECT_EQ(cell(6, 5), MARKER_QUEUED_BOMB);
    play_frame();
    EXPECT_EQ(cell(6, 5), MARKER_SPENT_BOMB);
}

TEST_F(Blasts, BreakPiecesShowForTwentyFiveFramesAndSpread) {
    cell(5, 5) = -2;  // just broken normal block
    const int index = cell_index(5, 5);
    int visible = 0;
    for (int frame = 0; frame < 40; ++frame) {
        if (cell_timer[index] > 0) {
            run_effects_pass();
            if (cell_timer[index] > 0) ++visible;
        }
    }
    EXPECT_EQ(visible, 25);
    EXPECT_EQ(cell_timer[index], -5);
    // 26 moves each: piece (0, 0) goes up-left by 2 a frame, piece (3, 0)
    // right by 2 and up by 1, piece (2, 3) right by 1 and down by 2.
    EXPECT_EQ(piece_offset_x[index][0], -52);
    EXPECT_EQ(piece_offset_y[index][0], -52);
    EXPECT_EQ(piece_offset_x[index][12], 52);
    EXPECT_EQ(piece_offset_y[index][12], -26);
    EXPECT_EQ(piece_offset_x[index][2 * 4 + 3], 26);
    EXPECT_EQ(piece_offset_y[index][2 * 4 + 3], 52);
}

TEST_F(Blasts, RegrowthCountsUpThenRefillsItsSquareWithFiveHitBlocks) {
    cell(0, 1) = 71;
    cell(1, 2) = 11;
    cell(2, 3) = -5;
    cell(3, 3) = 1;  // outside the square
    hit_block_at(0, 1);
    EXPECT_EQ(cell(0, 1), MARKER_REGROWTH_HIT);
    const int index = cell_index(0, 1);
    run_effects_pass();
    EXPECT_EQ(cell(0, 1), MARKER_REGROWTH_RUNNING);
    std::vector<int> counter;
    while (cell(0, 1) == MARKER_REGROWTH_RUNNING && counter.size() < 100) {
        counter.push_back(cell_timer[index]);
        run_effects_pass();
    }
    ASSERT_EQ(counter.size(), 17u);
    EXPECT_EQ(counter.front(), 0);
    EXPECT_EQ(counter[15], 75);
    EXPECT_EQ(counter.back(), 80);
    // The square, cut at the grid's edge (columns 0..2, rows 0..3), is
    // value 31 over anything.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(cell(c, r), c <= 2 && r <= 3 ? 31 : (c == 3 && r == 3 ? 1 : 0)) << c << "," << r;
    EXPECT_EQ(cell_timer[cell_index(2, 3)], 255);
}

// The effects pass drawn into the headless kit's back buffer. No pictures
// are loaded, so only the boxes it draws itself show.
class BlastDrawing : public Blasts {
protected:
    void SetUp() override {
        Blasts::SetUp();
        ASSERT_EQ(kit_startup(), 0);
        ASSERT_EQ(kit_set_draw_target(-2), 0);
        kit_clear_screen();
        std::fill(std::begin(block_pieces), std::end(block_pieces), -1);
        play_drawing = true;
    }
    void TearDown() override { kit_shutdown(); }
    // True when the pixel is `rgb` faded to `alpha` over black (within the
    // rounding of one step).
    static bool shows(int x, int y, const int rgb[3], int alpha) {
        uint32_t p = kit_sim_pixel(x, y);
        const int got[3] = {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[i] - rgb[i] * alpha / 255) > 1) return false;
        return true;
    }
};

TEST_F(BlastDrawing, BrokenColourBlockPiecesAreSevenPixelSquaresOfItsColour) {
    const int rgb[3] = {200, 100, 40};
    cell(5, 5) = ~67;
    for (int i = 0; i < 3; ++i) stage_record.cell_colours[cell_index(5, 5)][i] = uint32_t(rgb[i]);
    cell(10, 5) = ~1;  // a normal block's pieces have no coloured box
    const int x0 = 32 + 32 * 5, y0 = 32 + 32 * 5;
    run_effects_pass();
    // First pass: in place, at the lowered alpha 245.
    EXPECT_TRUE(shows(x0, y0, rgb, 245));
    EXPECT_TRUE(shows(x0 + 6, y0 + 6, rgb, 245));
    EXPECT_EQ(kit_sim_pixel(x0 + 7, y0 + 3), 0u) << "a one-pixel gap between pieces";
    EXPECT_EQ(kit_sim_pixel(x0 + 3, y0 + 7), 0u);
    EXPECT_TRUE(shows(x0 + 8, y0, rgb, 245));
    EXPECT_TRUE(shows(x0 + 30, y0 + 30, rgb, 245));
    EXPECT_EQ(kit_sim_pixel(32 + 32 * 10 + 3, y0 + 3), 0u);

    kit_clear_screen();
    run_effects_pass();
    // Second pass: piece (0, 0) moved up-left by 2, piece (3, 0) right by 2
    // and up by 1, drawn at alpha 235.
    EXPECT_TRUE(shows(x0 - 2, y0 - 2, rgb, 235));
    EXPECT_EQ(kit_sim_pixel(x0 + 5, y0 + 5), 0u);
    EXPECT_TRUE(shows(x0 + 26, y0 - 1, rgb, 235));
    EXPECT_EQ(kit_sim_pixel(x0 + 26, y0 - 2), 0u);
}

}  // namespace
