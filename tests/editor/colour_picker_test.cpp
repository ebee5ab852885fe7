// The colour picker over the editor: presets, custom colours, sliders, OK
// with the editor's cool-down, and the two-step reset.
#include "editor_harness.h"

namespace {

// Swatches sit 32 pixels apart from x 295, preset rows from y 199; the +5 aims a few pixels inside
// a swatch, clear of its edges.
int preset_x(int column) { return 295 + 32 * column + 5; }
int preset_y(int row) { return 199 + 32 * row + 5; }
// Custom swatches share the preset columns, but their three rows start at y 519.
int custom_x(int column) { return 295 + 32 * column + 5; }
int custom_y(int row) { return 519 + 32 * row + 5; }
// Top y of the red, green and blue slider knobs, indexed by slider; tests add an offset to aim
// inside the grab area.
constexpr int kKnobY[3] = {328, 360, 392};

// Reads one custom colour's three channels out of the save record, so a single EXPECT_EQ compares
// them all.
std::vector<int> custom(int row, int column) {
    int index = custom_colour_index(row, column);
    return {save_record.custom_palette_red[index], save_record.custom_palette_green[index],
            save_record.custom_palette_blue[index]};
}
std::vector<int> current() { return {current_colour[0], current_colour[1], current_colour[2]}; }

// Opens the picker after the editor's own set-up, so every frame goes to the picker; the knob test
// calls SetUp again to reset between its cases.
class PickerTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        colour_picker_state = PICKER_OPEN;
    }
};

}  // namespace

// With custom swatch (1, 4) selected, a preset click sets the current colour and writes it into
// that swatch; other swatches such as (0, 0) keep their white.
TEST_F(PickerTest, PresetClickTakesTheColourAndOverwritesTheSelectedCustomColour) {
    selected_custom_row = 1, selected_custom_column = 4;
    frame(preset_x(7), preset_y(2), LEFT);  // 255, 69, 0
    EXPECT_EQ(current(), (std::vector<int>{255, 69, 0}));
    EXPECT_EQ(custom(1, 4), (std::vector<int>{255, 69, 0}));
    EXPECT_EQ(custom(0, 0), (std::vector<int>{255, 255, 255}));
    // The edges: x 295 + 32k up to 324 + 32k.
    frame(324, 199, LEFT);
    // x 324 is the last pixel of the first swatch of row 0, so the click still takes that swatch,
    // here black.
    EXPECT_EQ(current(), (std::vector<int>{0, 0, 0}));
    // x 741 is one past 740, the right edge of swatch 13 (295 + 32 * 13 + 29), so the click takes
    // nothing and the colour stays black.
    frame(325 + 32 * 13, 199 + 30, LEFT);  // just beside the last swatch of row 0
    EXPECT_EQ(current(), (std::vector<int>{0, 0, 0}));
}

// A left click takes the colour of the swatch and selects it; a right click on a different swatch
// selects that one and, by its release frame, holds a copy of the previously selected colour.
TEST_F(PickerTest, LeftClickSelectsACustomColourRightClickCopiesTheSelectedOne) {
    int index = custom_colour_index(2, 9);
    save_record.custom_palette_red[index] = 11;
    save_record.custom_palette_green[index] = 22;
    save_record.custom_palette_blue[index] = 33;
    frame(custom_x(9), custom_y(2), LEFT);
    EXPECT_EQ(current(), (std::vector<int>{11, 22, 33}));
    EXPECT_EQ(selected_custom_row, 2);
    EXPECT_EQ(selected_custom_column, 9);
    frame(custom_x(9), custom_y(2), 0);

    frame(custom_x(0), custom_y(1), RIGHT);
    EXPECT_EQ(selected_custom_row, 1);
    EXPECT_EQ(selected_custom_column, 0);
    frame(custom_x(0), custom_y(1), 0);
    EXPECT_EQ(custom(1, 0), (std::vector<int>{11, 22, 33}));
    EXPECT_EQ(custom(2, 9), (std::vector<int>{11, 22, 33}));
    EXPECT_EQ(current(), (std::vector<int>{11, 22, 33}));
}

TEST_F(PickerTest, RightClickOnTheSelectedCustomColourChangesNothing) {
    for (int i = 0; i < 42; ++i) save_record.custom_palette_red[i] = i;
    selected_custom_row = 2, selected_custom_column = 3;
    slider_values[0] = 11, slider_values[1] = 255, slider_values[2] = 255;  // what the selected one holds
    SaveRecord before = save_record;
    frame(custom_x(3), custom_y(2), RIGHT);
    frame(custom_x(3), custom_y(2), RIGHT);
    EXPECT_EQ(std::memcmp(&before, &save_record, sizeof before), 0);
    EXPECT_EQ(current(), (std::vector<int>{11, 255, 255}));
    EXPECT_EQ(selected_custom_row, 2);
    EXPECT_EQ(selected_custom_column, 3);
}

// The knob's left edge sits at 424 + value, so 424 + start + 8 is its middle; while held the value
// follows x - 432 clamped to 0..255, e.g. 2000 gives 255 and -300 gives 0, at any y. slider_drag
// is the slider number plus one, 0 when nothing is held.
TEST_F(PickerTest, KnobsAreGrabbedAndDraggedWithinZeroTo255) {
    struct Case {
        int slider, start, drag_to_x, value;
    };
    const Case cases[] = {
        {0, 100, 432 + 150, 150}, {0, 100, 2000, 255}, {1, 0, -300, 0},
        {1, 10, 432 + 255, 255},  {2, 255, 0, 0},      {2, 40, 432 + 41, 41},
    };
    for (const Case& c : cases) {
        SetUp();
        slider_values[c.slider] = c.start;
        int grab_x = 424 + c.start + 8;
        frame(grab_x, kKnobY[c.slider] + 20, LEFT);
        EXPECT_EQ(slider_drag, c.slider + 1);
        // The knob follows the pointer anywhere while the button is held.
        frame(c.drag_to_x, 745, LEFT);
        EXPECT_EQ(slider_values[c.slider], c.value) << "slider " << c.slider << " to x " << c.drag_to_x;
        EXPECT_EQ(current_colour[c.slider], c.value);
        frame(c.drag_to_x, 745, 0);
        EXPECT_EQ(slider_drag, 0);
        frame(432 + 77, 745, LEFT);  // a later press away from the knob drags nothing
        EXPECT_EQ(slider_values[c.slider], c.value);
    }
}

// The grab area runs from 424 + value to 16 pixels right and from kKnobY to 27 pixels down, both
// inclusive: 17 and 28 miss, 16 and 27 hit, and the grab at x 490 at once sets the value to 490 -
// 432 = 58.
TEST_F(PickerTest, KnobGrabAreaIsSixteenWideAndTwentySevenHigh) {
    slider_values[1] = 50;
    frame(424 + 50 + 17, kKnobY[1] + 5, LEFT);
    EXPECT_EQ(slider_drag, 0);
    frame(424 + 50 + 17, kKnobY[1] + 5, 0);
    frame(424 + 50, kKnobY[1] + 28, LEFT);
    EXPECT_EQ(slider_drag, 0);
    frame(424 + 50, kKnobY[1] + 28, 0);
    frame(424 + 50 + 16, kKnobY[1] + 27, LEFT);
    EXPECT_EQ(slider_drag, 2);
    EXPECT_EQ(slider_values[1], 424 + 50 + 16 - 432);
}

// The press closes the picker with one sound; the held button then spends one closing frame and
// ten cool-down frames without painting the cell under OK, and paints on the twelfth.
TEST_F(PickerTest, OkClickPaintsNothingDuringTheCoolDown) {
    // OK (614..677, 454..485) lies over grid cell (18, 13).
    const int x = 620, y = 460;
    const int cell = cell_index(18, 13);
    int sounds = editor_button_sounds;
    frame(x, y, LEFT);
    EXPECT_EQ(colour_picker_state, PICKER_CLOSING);
    EXPECT_EQ(editor_button_sounds, sounds + 1) << "OK acts on the press";
    // Closing, then ten frames of cool-down: the held button paints nothing.
    for (int i = 0; i < 11; ++i) {
        frame(x, y, LEFT);
        ASSERT_EQ(stage_record.cell_grid[cell], 0) << "frame " << i;
    }
    EXPECT_EQ(colour_picker_state, PICKER_CLOSED);
    frame(x, y, LEFT);
    EXPECT_EQ(stage_record.cell_grid[cell], 1) << "still held after the cool-down: paints again";
}

// OK's area is inclusive: x 614..677 and y 454..485, so 613 and 678 miss while the corner (677,
// 485) hits.
TEST_F(PickerTest, OkWorksOnlyInsideItsArea) {
    frame(613, 460, LEFT);
    EXPECT_EQ(colour_picker_state, PICKER_OPEN);
    frame(678, 460, LEFT);
    EXPECT_EQ(colour_picker_state, PICKER_OPEN);
    frame(677, 485, LEFT);
    EXPECT_EQ(colour_picker_state, PICKER_CLOSING);
}

// Press arms the reset, release over the button makes it pending with the palette still untouched,
// and the next frame whitens all 42 swatches with one sound; a frame later the selected swatch (0,
// 5) takes the slider values 10, 20, 30 while its neighbours stay white.
TEST_F(PickerTest, ResetTurnsThePaletteWhiteButTheSelectedSwatchNextFrame) {
    for (int i = 0; i < 42; ++i) save_record.custom_palette_green[i] = 7;
    selected_custom_row = 0, selected_custom_column = 5;
    slider_values[0] = 10, slider_values[1] = 20, slider_values[2] = 30;
    int sounds = editor_button_sounds;
    frame(620, 170, LEFT);
    EXPECT_EQ(reset_state, RESET_ARMED);
    frame(620, 170, 0);
    EXPECT_EQ(reset_state, RESET_PENDING);
    EXPECT_EQ(custom(1, 1), (std::vector<int>{255, 7, 255}));
    frame(620, 170, 0);
    EXPECT_EQ(reset_state, RESET_IDLE);
    EXPECT_EQ(editor_button_sounds, sounds + 1);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 14; ++column)
            ASSERT_EQ(custom(row, column), (std::vector<int>{255, 255, 255})) << row << "," << column;
    frame(620, 170, 0);
    EXPECT_EQ(custom(0, 5), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(custom(0, 4), (std::vector<int>{255, 255, 255}));
}

// A release away from the button does not cancel: the reset waits armed until the pointer is back
// over the button with the button up.
TEST_F(PickerTest, ResetReleasedElsewhereStaysArmed) {
    for (int i = 0; i < 42; ++i) save_record.custom_palette_green[i] = 7;
    frame(620, 170, LEFT);
    frame(500, 300, 0);  // released away from the button
    frame(500, 300, 0);
    EXPECT_EQ(reset_state, RESET_ARMED);
    EXPECT_EQ(custom(2, 2)[1], 7);
    frame(620, 170, 0);  // back over it with the button up: pending
    EXPECT_EQ(reset_state, RESET_PENDING);
    frame(620, 170, 0);
    EXPECT_EQ(custom(2, 2)[1], 255);
}

// Values from the save file are clamped to 0..255 when taken, and the clamped colour is written
// back into the swatch.
TEST_F(PickerTest, OutOfRangeCustomColoursFromTheSaveFileAreTakenClamped) {
    int index = custom_colour_index(1, 1);
    save_record.custom_palette_red[index] = -5;
    save_record.custom_palette_green[index] = 2147483647;
    save_record.custom_palette_blue[index] = 300;
    frame(custom_x(1), custom_y(1), LEFT);
    EXPECT_EQ(current(), (std::vector<int>{0, 255, 255}));
    EXPECT_EQ(custom(1, 1), (std::vector<int>{0, 255, 255}));
}

// Editor buttons outside the panel still respond, but a grid click with the eraser leaves the cell
// and the open picker as they were.
TEST_F(PickerTest, TheEditorsControlsKeepWorkingButTheGridIsInert) {
    click(920, 680);  // eraser button, below the panel
    EXPECT_EQ(editor_tool, TOOL_ERASER);
    stage_record.cell_grid[cell_index(1, 1)] = 5;
    frame(grid_x(1), grid_y(1), LEFT);
    EXPECT_EQ(stage_record.cell_grid[cell_index(1, 1)], 5);
    EXPECT_EQ(colour_picker_state, PICKER_OPEN);
}
