// The editor's rules: the click latch, the palette entries that cannot be
// chosen, the tools on the grid, and the bar half-width and speed buttons.
#include <string>

#include "editor_harness.h"
#include "test_support.h"

TEST_F(EditorTest, ClickTestHasThreeResults) {
    struct Case {
        int latch_before;
        bool left_down;
        int result;
        int latch_after;
    };
    const Case cases[] = {
        {0, true, 0, 1},    // a press registers
        {1, true, 0, 1},    // still held
        {1, false, 1, 0},   // released after a registered press: a click
        {0, false, -1, 0},  // nothing going on
    };
    for (const Case& c : cases) {
        click_latch = c.latch_before;
        set_buttons(c.left_down ? LEFT : 0);
        EXPECT_EQ(editor_click_test(), c.result) << "latch " << c.latch_before << " left " << c.left_down;
        EXPECT_EQ(click_latch, c.latch_after);
    }
}

TEST_F(EditorTest, PaletteSelectsOnReleaseAndRefusesTheBlockedIndexes) {
    struct Case {
        int page, column, row;
        int selected_after;  // 9 (the start value) when the index cannot be chosen
    };
    const Case cases[] = {
        {0, 0, 0, 0},  {0, 6, 8, 62}, {1, 3, 0, 66}, {1, 0, 1, 70},  // choosable
        {1, 0, 0, 9},  {1, 1, 0, 9},  {1, 2, 0, 9},                  // 63, 64, 65
        {1, 1, 1, 9},  {1, 6, 8, 9},                                 // 71, 125
    };
    for (const Case& c : cases) {
        palette_page = c.page;
        selected_block = 9;
        int sounds = editor_button_sounds;
        frame(palette_x(c.column), palette_y(c.row), LEFT);
        EXPECT_EQ(selected_block, 9) << "nothing happens on the press";
        frame(palette_x(c.column), palette_y(c.row), 0);
        int index = palette_index(c.page, c.column, c.row);
        EXPECT_EQ(selected_block, c.selected_after) << "index " << index;
        EXPECT_EQ(editor_button_sounds, sounds + 1) << "SE03 plays for index " << index;
    }
}

TEST_F(EditorTest, ToolsOnTheGrid) {
    const int kSelected = 4;  // places value 5
    struct Case {
        int tool;
        int cell_before;
        int buttons;
        int cell_after;
        bool colour_written;  // placing writes the colour; erasing leaves it
    };
    const Case cases[] = {
        {TOOL_PEN, 0, LEFT, 5, true},
        {TOOL_PEN, 12, LEFT, 5, true},
        {TOOL_PEN, 12, RIGHT, 0, false},
        {TOOL_PEN, 0, LEFT | RIGHT, 0, true},  // left places, then right erases
        {TOOL_EMPTY_CELL_PEN, 0, LEFT, 5, true},
        {TOOL_EMPTY_CELL_PEN, 12, LEFT, 12, false},
        {TOOL_EMPTY_CELL_PEN, 12, RIGHT, 0, false},
        {TOOL_ERASER, 12, LEFT, 0, false},
        {TOOL_ERASER, 0, RIGHT, 5, true},
        {TOOL_ERASER, 12, LEFT | RIGHT, 5, true},
    };
    for (const Case& c : cases) {
        editor_tool = c.tool;
        selected_block = kSelected;
        current_colour[0] = 10, current_colour[1] = 20, current_colour[2] = 30;
        int cell = cell_index(5, 7);
        stage_record.cell_grid[cell] = c.cell_before;
        for (auto& channel : stage_record.cell_colours[cell]) channel = 99;
        frame(grid_x(5), grid_y(7), c.buttons);
        EXPECT_EQ(stage_record.cell_grid[cell], c.cell_after)
            << "tool " << c.tool << " cell " << c.cell_before << " buttons " << c.buttons;
        EXPECT_EQ(stage_record.cell_colours[cell][2], c.colour_written ? 30u : 99u)
            << "tool " << c.tool << " cell " << c.cell_before << " buttons " << c.buttons;
        frame(grid_x(5), grid_y(7), 0);
    }
}

TEST_F(EditorTest, DraggingPaintsEveryCellPassedOver) {
    selected_block = 0;
    for (int column = 2; column <= 6; ++column) frame(grid_x(column), grid_y(3), LEFT);
    frame(grid_x(6), grid_y(3), 0);
    for (int column = 0; column < kGridColumns; ++column)
        EXPECT_EQ(stage_record.cell_grid[cell_index(column, 3)], column >= 2 && column <= 6 ? 1 : 0) << column;
}

TEST_F(EditorTest, MiddleButtonTakesTheColourOfAFilledCellOnly) {
    current_colour[0] = 1, current_colour[1] = 2, current_colour[2] = 3;
    int empty = cell_index(0, 0), filled = cell_index(1, 0), wild = cell_index(2, 0);
    stage_record.cell_colours[empty][0] = 200;
    stage_record.cell_grid[filled] = 88;
    stage_record.cell_colours[filled][0] = 7, stage_record.cell_colours[filled][1] = 8;
    stage_record.cell_colours[filled][2] = 9;
    frame(grid_x(0), grid_y(0), MIDDLE);
    EXPECT_EQ(current_colour[0], 1) << "an empty cell gives nothing";
    frame(grid_x(1), grid_y(0), MIDDLE);
    EXPECT_EQ((std::vector<int>{current_colour[0], current_colour[1], current_colour[2]}), (std::vector<int>{7, 8, 9}));
    // A stage file may carry components beyond 255: they are taken as 255.
    stage_record.cell_grid[wild] = 67;
    stage_record.cell_colours[wild][0] = 0xFFFFFFFFu, stage_record.cell_colours[wild][1] = 256;
    stage_record.cell_colours[wild][2] = 0;
    frame(grid_x(2), grid_y(0), MIDDLE);
    EXPECT_EQ((std::vector<int>{current_colour[0], current_colour[1], current_colour[2]}), (std::vector<int>{255, 255, 0}));
}

TEST_F(EditorTest, BarHalfWidthFollowsTheHeldButtonAndStaysInRange) {
    // From 1, forty held frames add forty.
    stage_record.bar_half_width = 1;
    for (int i = 0; i < 40; ++i) frame(10, 650, LEFT);
    EXPECT_EQ(stage_record.bar_half_width, 41);
    frame(10, 650, 0);

    // Near the top the change after the range check may reach 369, which the
    // next frame brings back before anything is shown.
    stage_record.bar_half_width = 340;
    for (int i = 0; i < 40; ++i) {
        frame(10, 650, LEFT);
        ASSERT_LE(stage_record.bar_half_width, 369);
    }
    frame(10, 650, 0);
    EXPECT_EQ(stage_record.bar_half_width, 368);

    stage_record.bar_half_width = 3;
    for (int i = 0; i < 10; ++i) frame(10, 680, LEFT);
    frame(10, 680, 0);
    EXPECT_EQ(stage_record.bar_half_width, 1);
}

TEST_F(EditorTest, BallSpeedChangesOncePerClickWithinOneTo25) {
    struct Case {
        int start, y, after;
    };
    const Case cases[] = {{5, 200, 6}, {25, 200, 25}, {5, 230, 4}, {1, 230, 1}};
    for (const Case& c : cases) {
        stage_record.ball_speed = c.start;
        for (int i = 0; i < 10; ++i) frame(10, c.y, LEFT);  // held: no change yet
        EXPECT_EQ(stage_record.ball_speed, c.start);
        frame(10, c.y, 0);   // released: one step
        frame(300, 740, 0);  // the next frame's range check
        EXPECT_EQ(stage_record.ball_speed, c.after) << "from " << c.start << " at y " << c.y;
    }
}

TEST_F(EditorTest, SaveRightAfterABarButtonFrameWritesValuesInRange) {
    // The bar buttons change the half-width after the frame's range check;
    // a release over save in the next frame must not write 369 or 0.
    std::string dir = vrexion_test::make_temp_dir();
    struct Case {
        int start, button_y, saved;
    };
    const Case cases[] = {{368, 650, 368}, {1, 680, 1}};
    for (const Case& c : cases) {
        stage_record.bar_half_width = c.start;
        frame(10, c.button_y, LEFT);
        ASSERT_NE(stage_record.bar_half_width, c.saved) << "the change comes after the range check";
        std::string path = dir + "/bar" + std::to_string(c.start) + ".vrex";
        kit_sim_queue_dialog(path);
        frame(840, 710, 0);
        std::vector<unsigned char> bytes = vrexion_test::read_bytes(path);
        ASSERT_EQ(bytes.size(), 8076u);
        EXPECT_EQ(bytes[2020] | bytes[2021] << 8, c.saved);
    }
}
