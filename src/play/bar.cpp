// The player's bar: keyboard or mouse control, smooth width, drawing.
#include <algorithm>

#include "core/assets.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/play_run.h"

int32_t bar_centre = 0;
int32_t bar_half_width = 45;
int32_t target_half_width = 45;
int32_t bar_y = kBarY;
int32_t control_mode = 0;
int32_t last_mouse_x = 0;

namespace {

// Each press moves the bar 7 pixels, but never so far that its centre drops below half its width
// plus 48; with the starting half width of 45 the centre stops at 93.
void move_left() { bar_centre = std::max(bar_centre - 7, bar_half_width + 48); }
// The right bound is 784 minus the half width, so a half width of 45 stops the centre at 739; a
// wider bar has a narrower range on both sides.
void move_right() { bar_centre = std::min(bar_centre + 7, 784 - bar_half_width); }

void draw_bar() {
    // The width is bounded so a damaged stage file cannot stall the frame.
    int half_width = std::min(bar_half_width, kMaxBarHalfWidth);
    // Each offset i draws the middle tile on both sides of the centre. On the last offset the end
    // caps go on top, the left one 16 pixels further out than the right.
    for (int i = 0; i < half_width; ++i) {
        kit_draw_image(bar_centre + i, bar_y, tile_ber[1], 1);
        kit_draw_image(bar_centre - i, bar_y, tile_ber[1], 1);
        if (i == half_width - 1) {
            kit_draw_image(bar_centre + i, bar_y, tile_ber[0], 1);
            kit_draw_image(bar_centre - i - 16, bar_y, tile_ber[0], 1);
        }
    }
}

}  // namespace

void update_and_draw_bar() {
    int mouse_x = 0, mouse_y = 0;
    kit_mouse_position(&mouse_x, &mouse_y);
    // The width moves one pixel a frame toward its target, so a change of 10 takes 10 frames to
    // show in full.
    if (bar_half_width > target_half_width) bar_half_width -= 1;
    else if (bar_half_width < target_half_width) bar_half_width += 1;

    if (control_mode == 0 && play_phase == PHASE_RUNNING) {
        // In keyboard mode, any sideways mouse move since the last frame hands control to the
        // mouse. last_mouse_x is only updated here, so mouse moves made in mouse mode are not
        // counted.
        if (mouse_x != last_mouse_x) control_mode = 1;
        if (mirror_flag == 0) {
            if (kit_key_down(KEY_LEFT)) move_left();
            if (kit_key_down(KEY_RIGHT)) move_right();
        } else {
            if (kit_key_down(KEY_RIGHT)) move_left();
            if (kit_key_down(KEY_LEFT)) move_right();
        }
        last_mouse_x = mouse_x;
    }
    if (control_mode == 1 && play_phase == PHASE_RUNNING) {
        // Mirroring reflects the mouse about x 800: a mouse at 300 puts the centre at 500. The
        // clamps below keep the same range the keys have.
        bar_centre = mirror_flag == 1 ? 800 - mouse_x : mouse_x;
        // An arrow key takes control back to the keys, but this frame the bar still follows the
        // mouse.
        if (kit_key_down(KEY_LEFT) || kit_key_down(KEY_RIGHT)) control_mode = 0;
        if (bar_centre < bar_half_width + 48) bar_centre = bar_half_width + 48;
        if (bar_centre > 784 - bar_half_width) bar_centre = 784 - bar_half_width;
    }
    if (play_drawing && bar_half_width > 0) draw_bar();
}
