// The editor's rules that do not draw: the click latch, which palette
// entries can be chosen, what the mouse buttons do to a grid cell, and the
// ranges of the bar half-width and ball speed.
#include "core/assets.h"
#include "editor/editor_state.h"
#include "kit/kit.h"
#include "stage/stage_record.h"

int32_t editor_sub_state = EDITOR_FADING_IN;
int32_t palette_page = 0;
int32_t selected_block = 0;
int32_t editor_tool = TOOL_PEN;
int32_t current_colour[3] = {0, 0, 0};
int32_t click_latch = 0;
int32_t colour_picker_state = PICKER_CLOSED;
int32_t cool_down_counter = 0;
int32_t editor_mouse_x = 0;
int32_t editor_mouse_y = 0;
int32_t editor_button_sounds = 0;

namespace {
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

// Stage files are untrusted: a colour component outside 0..255 is taken
// as the nearest valid value.
int32_t colour_component(uint32_t value) { return value > 255 ? 255 : int32_t(value); }
}  // namespace

int editor_click_test() {
    if (kit_mouse_buttons() & kLeftButton) {
        if (click_latch == 0) click_latch = 1;
        return 0;
    }
    if (click_latch == 1) {
        click_latch = 0;
        return 1;
    }
    return -1;
}

void follow_click_latch(bool left_down) {
    if (left_down) {
        if (click_latch == 0) click_latch = 1;
    } else if (click_latch == 1) {
        click_latch = 0;
    }
}

bool palette_index_choosable(int index) {
    return index >= 0 && index < kSelectableBlocks && !block_has(index + 1, BLOCK_NOT_PLACEABLE);
}

void place_block(int cell) {
    stage_record.cell_grid[cell] = selected_block + 1;
    for (int channel = 0; channel < 3; ++channel)
        stage_record.cell_colours[cell][channel] = uint32_t(current_colour[channel]);
}

static void erase_block(int cell) { stage_record.cell_grid[cell] = 0; }

// The tool's action of the left, then the right button on one cell.
static void apply_tool(int cell, int buttons) {
    if (buttons & kLeftButton) {
        if (editor_tool == TOOL_PEN) place_block(cell);
        else if (editor_tool == TOOL_EMPTY_CELL_PEN) { if (stage_record.cell_grid[cell] == 0) place_block(cell); }
        else if (editor_tool == TOOL_ERASER) erase_block(cell);
    }
    if (buttons & kRightButton) {
        if (editor_tool == TOOL_ERASER) place_block(cell);
        else if (editor_tool == TOOL_PEN || editor_tool == TOOL_EMPTY_CELL_PEN) erase_block(cell);
    }
}

void apply_grid_buttons(int cell, int buttons) {
    if (cell < 0 || cell >= kGridCells) return;
    apply_tool(cell, buttons);
    // The mirrored column never is the cell's own: 24 columns have no middle one.
    if (mirror_pen != 0) apply_tool(mirrored_cell(cell), buttons);
    if ((buttons & kMiddleButton) && stage_record.cell_grid[cell] != 0) {
        for (int channel = 0; channel < 3; ++channel)
            current_colour[channel] = colour_component(stage_record.cell_colours[cell][channel]);
    }
}

void keep_bar_and_speed_in_range() {
    if (stage_record.bar_half_width <= 0) stage_record.bar_half_width = 1;
    if (stage_record.bar_half_width >= kMaxBarHalfWidth) stage_record.bar_half_width = kMaxBarHalfWidth;
    if (stage_record.ball_speed >= kMaxBallSpeed) stage_record.ball_speed = kMaxBallSpeed;
    if (stage_record.ball_speed <= 0) stage_record.ball_speed = 1;
}

void play_button_sound() {
    kit_play_sound(snd_se[3], KIT_PLAY_ONCE, 1);
    ++editor_button_sounds;
}
