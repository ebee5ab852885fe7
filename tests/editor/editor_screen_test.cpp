// The editor screen: its buttons, the shared click latch, entering and
// leaving.
#include <functional>
#include <string>

#include "editor_harness.h"
#include "frontend/frontend_state.h"

// Each case presses the left button over one button, checks that nothing has acted and no button
// sound has played yet, then releases at the same point and checks the action and exactly one more
// sound.
TEST_F(EditorTest, ButtonsActOnReleaseWithTheButtonSound) {
    struct Case {
        const char* name;
        int x, y;
        // Runs after SetUp to give the button something to change; done then reports whether the
        // button acted.
        std::function<void()> before;
        std::function<bool()> done;
    };
    // Several points sit on a button's last inside pixel, such as (991, 671) for the pen, so these
    // cases and the outside points of the next test pin both edges.
    const Case cases[] = {
        {"leave", 100, 10, [] {}, [] { return editor_sub_state == EDITOR_FADING_OUT; }},
        {"next page", 700, 5, [] { palette_page = 0; }, [] { return palette_page == 1; }},
        {"next page at the end", 700, -20, [] { palette_page = 1; }, [] { return palette_page == 1; }},
        {"previous page", 480, 31, [] { palette_page = 1; }, [] { return palette_page == 0; }},
        {"colour", 1023, 0, [] {}, [] { return colour_picker_state == PICKER_OPEN; }},
        {"clear", 832, 640,
         [] { for (int32_t& cell : stage_record.cell_grid) cell = 3; },
         [] {
             for (int32_t cell : stage_record.cell_grid)
                 if (cell != 0) return false;
             return true;
         }},
        {"pen", 991, 671, [] { editor_tool = TOOL_ERASER; }, [] { return editor_tool == TOOL_PEN; }},
        {"empty-cell pen", 850, 690, [] {}, [] { return editor_tool == TOOL_EMPTY_CELL_PEN; }},
        {"eraser", 912, 672, [] {}, [] { return editor_tool == TOOL_ERASER; }},
    };
    for (const Case& c : cases) {
        // Called again so every case starts from the fixture's empty editing state instead of the
        // one the previous case left.
        SetUp();
        c.before();
        int sounds = editor_button_sounds;
        frame(c.x, c.y, LEFT);
        // This case has palette_page at 1 before and after, so done() is already true on the press
        // and cannot reveal an early action.
        if (std::string(c.name) != "next page at the end") {
            EXPECT_FALSE(c.done()) << c.name << " acts on the press";
        }
        EXPECT_EQ(editor_button_sounds, sounds) << c.name;
        frame(c.x, c.y, 0);
        EXPECT_TRUE(c.done()) << c.name;
        EXPECT_EQ(editor_button_sounds, sounds + 1) << c.name;
    }
}

TEST_F(EditorTest, ButtonAreasEndWhereTheirEdgesAre) {
    // Just outside the pen button (912..991, 640..671) and the toolbar's gap.
    const int outside[][2] = {{992, 650}, {950, 639}, {300, 10}, {260, 31}, {100, 32}};
    // Eraser is chosen first so a stray hit on the pen button would show up as a tool change.
    for (const auto& point : outside) {
        SetUp();
        editor_tool = TOOL_ERASER;
        int sounds = editor_button_sounds;
        click(point[0], point[1]);
        EXPECT_EQ(editor_tool, TOOL_ERASER) << point[0] << "," << point[1];
        EXPECT_EQ(editor_sub_state, EDITOR_EDITING) << point[0] << "," << point[1];
        EXPECT_EQ(editor_button_sounds, sounds) << point[0] << "," << point[1];
    }
}

TEST_F(EditorTest, PressOnTheGridReleasedOverAButtonWorksTheButton) {
    frame(grid_x(3), grid_y(3), LEFT);
    // The latch from a press on the grid is what lets a release anywhere else count as a click.
    EXPECT_EQ(click_latch, 1);
    frame(grid_x(12), grid_y(19), LEFT);  // dragging over the grid
    frame(920, 680, 0);                   // released over the eraser button
    EXPECT_EQ(editor_tool, TOOL_ERASER);
    EXPECT_EQ(click_latch, 0);

    // The same with the save button: the save dialog runs.
    int dialogs = kit_sim_dialog_count();
    // The queued cancel makes the save dialog return without writing a file.
    kit_sim_queue_dialog_cancel();
    frame(grid_x(3), grid_y(3), LEFT);
    frame(840, 710, 0);
    EXPECT_EQ(kit_sim_dialog_count(), dialogs + 1);
    EXPECT_EQ(game_mode, MODE_EDITOR) << "a cancelled dialog changes nothing";
}

TEST_F(EditorTest, FadeInEmptiesTheGridAndKeepsColoursBarAndSpeed) {
    editor_sub_state = EDITOR_FADING_IN;
    fade_level = 0;
    stage_record.stage_kind = kBuiltinStageKind;
    stage_record.bar_half_width = 77;
    stage_record.ball_speed = 9;
    stage_record.cell_grid[100] = 42;
    stage_record.cell_colours[100][1] = 123;
    // The fade steps by 5, so 51 frames take fade_level from 0 to 255 while every left press is
    // ignored.
    for (int i = 0; i < 51; ++i) {
        frame(grid_x(0), grid_y(0), LEFT);  // the mouse does nothing while fading
        ASSERT_EQ(editor_sub_state, EDITOR_FADING_IN) << "frame " << i;
    }
    EXPECT_EQ(fade_level, 255);
    EXPECT_EQ(stage_record.cell_grid[100], 42);
    int brightness[3];
    kit_draw_brightness(brightness);
    EXPECT_EQ(brightness[0], 250) << "editing goes on at the last level the fade set";
    // The grid is emptied and the kind set to user only in this first editing frame; until then
    // cell 100 still holds 42.
    frame(grid_x(0), grid_y(0), 0);
    EXPECT_EQ(editor_sub_state, EDITOR_EDITING);
    EXPECT_EQ(stage_record.stage_kind, kUserStageKind);
    for (int32_t cell : stage_record.cell_grid) ASSERT_EQ(cell, 0);
    EXPECT_EQ(stage_record.cell_colours[100][1], 123u);
    EXPECT_EQ(stage_record.bar_half_width, 77);
    EXPECT_EQ(stage_record.ball_speed, 9);
}

TEST_F(EditorTest, LeavingFadesOutToTheMainMenu) {
    // Nonzero values make the reset to 0 on arrival at the main menu visible.
    menu_state = 3;
    menu_fade_level = 200;
    click(150, 10);
    ASSERT_EQ(editor_sub_state, EDITOR_FADING_OUT);
    // The click's own frame already took the first step, 255 to 250.
    EXPECT_EQ(fade_level, 250);
    // One step in the click plus 50 more take 255 down to 0, yet the mode only changes on the
    // following frame.
    for (int i = 0; i < 50; ++i) frame(grid_x(0), grid_y(0), LEFT);
    EXPECT_EQ(game_mode, MODE_EDITOR);
    EXPECT_EQ(stage_record.cell_grid[0], 0) << "no editing while fading out";
    frame(0, 0, 0);
    EXPECT_EQ(game_mode, MODE_MAIN_MENU);
    // The editor is left ready to fade in again on its next entry.
    EXPECT_EQ(editor_sub_state, EDITOR_FADING_IN);
    EXPECT_EQ(fade_level, 0);
    EXPECT_EQ(menu_fade_level, 0);
    EXPECT_EQ(menu_state, 0);
}
