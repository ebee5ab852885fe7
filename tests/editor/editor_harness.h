// Drives the editor screen one frame at a time with simulated mouse input.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "stage/stage_record.h"

enum : int { LEFT = 1, RIGHT = 2, MIDDLE = 4 };

inline void set_buttons(int buttons) {
    for (int bit = 0; bit < 3; ++bit) kit_sim_set_button(bit, (buttons >> bit) & 1);
}

// One editor frame with the pointer at (x, y) and these buttons down.
inline void frame(int x, int y, int buttons = 0) {
    kit_sim_set_mouse(x, y);
    set_buttons(buttons);
    stage_editor_screen();
}

// Press and release the left button at (x, y): two frames.
inline void click(int x, int y) {
    frame(x, y, LEFT);
    frame(x, y, 0);
}

// Pointer position of grid cell (c, r) and palette cell (k, j).
inline int grid_x(int column) { return 32 + 32 * column + 10; }
inline int grid_y(int row) { return 32 + 32 * row + 10; }
inline int palette_x(int column) { return 800 + 32 * column + 10; }
inline int palette_y(int row) { return 224 + 32 * row + 10; }

// The editor in its editing state with an empty stage, picker closed.
class EditorTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(&stage_record, 0, sizeof stage_record);
        stage_record.bar_half_width = 40;
        stage_record.ball_speed = 5;
        for (int i = 0; i < 42; ++i)
            save_record.custom_palette_red[i] = save_record.custom_palette_green[i] =
                save_record.custom_palette_blue[i] = 255;
        editor_sub_state = EDITOR_EDITING;
        palette_page = 0;
        selected_block = 0;
        editor_tool = TOOL_PEN;
        current_colour[0] = current_colour[1] = current_colour[2] = 0;
        click_latch = 0;
        colour_picker_state = PICKER_CLOSED;
        cool_down_counter = 0;
        slider_values[0] = slider_values[1] = slider_values[2] = 0;
        slider_drag = 0;
        selected_custom_row = selected_custom_column = 0;
        reset_state = RESET_IDLE;
        game_mode = MODE_EDITOR;
        fade_level = 255;
        kit_sim_set_key(57, false);
        set_buttons(0);
        // As the editor's entry does: this stage is the saved one and the
        // start of the undo history.
        editor_question = QUESTION_NONE;
        mirror_pen = 0;
        history_reset();
    }
    void TearDown() override { set_buttons(0); }
};
