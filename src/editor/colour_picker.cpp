// The editor's colour picker: a panel over the editor with 42 preset
// colours, 42 custom colours kept in the save record, and red, green and
// blue sliders. Whatever the sliders show is the editor's current colour,
// and the selected custom colour follows the sliders.
#include "core/assets.h"
#include "core/save_record.h"
#include "editor/editor_state.h"
#include "kit/kit.h"

int32_t slider_values[3] = {0, 0, 0};
int32_t slider_drag = 0;
int32_t selected_custom_row = 0;
int32_t selected_custom_column = 0;
int32_t reset_state = RESET_IDLE;

const uint8_t preset_colours[kPresetRows][kPresetColumns][3] = {
    {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255},
     {255, 0, 255}, {128, 0, 0}, {128, 128, 0}, {0, 128, 0}, {0, 128, 128}, {0, 0, 128}, {128, 0, 128}},
    {{128, 128, 128}, {192, 192, 192}, {176, 224, 230}, {0, 206, 209}, {65, 105, 255}, {95, 158, 160},
     {0, 0, 139}, {152, 251, 152}, {50, 205, 50}, {34, 139, 34}, {173, 255, 47}, {107, 142, 35},
     {186, 85, 211}, {147, 112, 219}},
    {{138, 43, 226}, {75, 0, 130}, {216, 191, 216}, {139, 0, 139}, {222, 184, 135}, {244, 164, 96},
     {255, 165, 0}, {255, 69, 0}, {210, 180, 140}, {218, 165, 32}, {184, 134, 11}, {139, 69, 19},
     {160, 82, 45}, {183, 143, 143}},
};

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kKnobY[3] = {328, 360, 392};
constexpr int kKnobLeft = 424;    // knob x is this plus the slider value
constexpr int kKnobMiddle = 432;  // a dragged knob's middle follows the pointer


uint32_t rgb_of(int64_t red, int64_t green, int64_t blue) {
    return kit_rgb(clamp_channel(red), clamp_channel(green), clamp_channel(blue));
}

// Right and bottom edges excluded, as the swatch boxes are drawn.
bool pointer_in_swatch(int left, int top) {
    return editor_mouse_x >= left && editor_mouse_x < left + 30 && editor_mouse_y >= top &&
           editor_mouse_y < top + 30;
}

// The save record comes from a file: a custom colour outside 0..255 is
// taken as the nearest valid value, so the knobs are never placed by it.
void take_colour(int32_t red, int32_t green, int32_t blue) {
    current_colour[0] = slider_values[0] = clamp_channel(red);
    current_colour[1] = slider_values[1] = clamp_channel(green);
    current_colour[2] = slider_values[2] = clamp_channel(blue);
}

void presets(int buttons) {
    for (int row = 0; row < kPresetRows; ++row) {
        for (int column = 0; column < kPresetColumns; ++column) {
            const uint8_t* preset = preset_colours[row][column];
            int left = 295 + 32 * column;
            int top = 199 + 32 * row;
            kit_draw_box(left, top, left + 30, top + 30, kit_rgb(preset[0], preset[1], preset[2]), 1);
            if (pointer_in_swatch(left, top) && (buttons & kLeftButton)) take_colour(preset[0], preset[1], preset[2]);
        }
    }
}

void store_sliders_in_selected() {
    int selected = custom_colour_index(selected_custom_row, selected_custom_column);
    save_record.custom_palette_red[selected] = slider_values[0];
    save_record.custom_palette_green[selected] = slider_values[1];
    save_record.custom_palette_blue[selected] = slider_values[2];
}

// Left click takes a custom colour; right click copies the selected one
// into the clicked swatch (through the sliders) and selects that swatch.
void custom_colours(int buttons) {
    for (int row = 0; row < kPresetRows; ++row) {
        for (int column = 0; column < kPresetColumns; ++column) {
            int index = custom_colour_index(row, column);
            int left = 295 + 32 * column;
            int top = 519 + 32 * row;
            kit_draw_box(left, top, left + 30, top + 30,
                         rgb_of(save_record.custom_palette_red[index], save_record.custom_palette_green[index],
                                save_record.custom_palette_blue[index]),
                         1);
            store_sliders_in_selected();
            if (!pointer_in_swatch(left, top)) continue;
            if (buttons & kLeftButton) {
                take_colour(save_record.custom_palette_red[index], save_record.custom_palette_green[index],
                            save_record.custom_palette_blue[index]);
                selected_custom_row = row;
                selected_custom_column = column;
            }
            if (buttons & kRightButton) {
                int selected = custom_colour_index(selected_custom_row, selected_custom_column);
                take_colour(save_record.custom_palette_red[selected], save_record.custom_palette_green[selected],
                            save_record.custom_palette_blue[selected]);
                selected_custom_row = row;
                selected_custom_column = column;
            }
        }
    }
}

void selection_preview_and_knobs() {
    kit_draw_image(294 + 32 * selected_custom_column, 518 + 32 * selected_custom_row, tile_editor[4], 1);
    kit_draw_box(295, 327, 357, 421, rgb_of(current_colour[0], current_colour[1], current_colour[2]), 1);
    kit_draw_text(392, 334, kit_rgb(255, 0, 0), "%d", current_colour[0]);
    kit_draw_text(392, 366, kit_rgb(0, 255, 0), "%d", current_colour[1]);
    kit_draw_text(392, 398, kit_rgb(0, 0, 255), "%d", current_colour[2]);
    for (int slider = 0; slider < 3; ++slider)
        kit_draw_image(kKnobLeft + slider_values[slider], kKnobY[slider], img_effect[21], 1);
}

void sliders(int buttons) {
    bool left_down = (buttons & kLeftButton) != 0;
    if (left_down && slider_drag == 0) {
        for (int slider = 0; slider < 3; ++slider) {
            int knob_x = kKnobLeft + slider_values[slider];
            if (editor_mouse_x >= knob_x && editor_mouse_x <= knob_x + 16 && editor_mouse_y >= kKnobY[slider] &&
                editor_mouse_y <= kKnobY[slider] + 27) {
                slider_drag = slider + 1;
                if (slider == 2) slider_values[2] = editor_mouse_x - kKnobMiddle;
            }
        }
    }
    if (left_down && slider_drag >= 1 && slider_drag <= 3) slider_values[slider_drag - 1] = editor_mouse_x - kKnobMiddle;
    if (!left_down) slider_drag = 0;
    for (int slider = 0; slider < 3; ++slider) {
        slider_values[slider] = clamp_channel(slider_values[slider]);
        current_colour[slider] = slider_values[slider];
    }
}

bool pointer_in(int x1, int x2, int y1, int y2) {
    return editor_mouse_x >= x1 && editor_mouse_x <= x2 && editor_mouse_y >= y1 && editor_mouse_y <= y2;
}

// OK closes on the press; the editor then keeps the grid inert for its
// cool-down so the same press paints nothing.
void ok_button(int buttons) {
    if (!pointer_in(614, 677, 454, 485)) return;
    kit_draw_image(614, 454, tile_editor[1], 1);
    if (buttons & kLeftButton) {
        colour_picker_state = PICKER_CLOSING;
        play_button_sound();
    }
}

// Reset to white in two steps: a press over the button arms it, the button
// seen up over it makes it pending, and the reset happens in the next frame
// the pointer is over it.
void reset_button(int buttons) {
    if (!pointer_in(614, 677, 166, 197)) return;
    kit_draw_image(614, 166, tile_editor[0], 1);
    if (reset_state == RESET_PENDING) {
        reset_state = RESET_IDLE;
        for (int index = 0; index < kPresetRows * kPresetColumns; ++index) {
            save_record.custom_palette_red[index] = 255;
            save_record.custom_palette_green[index] = 255;
            save_record.custom_palette_blue[index] = 255;
        }
        play_button_sound();
    }
    if (buttons & kLeftButton) {
        kit_draw_image(614, 166, tile_editor[1], 1);
        reset_state = RESET_ARMED;
    } else if (reset_state == RESET_ARMED) {
        reset_state = RESET_PENDING;
    }
}

}  // namespace

void colour_picker_step() {
    if (colour_picker_state != PICKER_OPEN) return;
    int buttons = kit_mouse_buttons();
    kit_draw_image(262, 134, img_effect[20], 0);
    presets(buttons);
    custom_colours(buttons);
    selection_preview_and_knobs();
    sliders(buttons);
    if (editor_mouse_x < 614) return;
    ok_button(buttons);
    reset_button(buttons);
}
