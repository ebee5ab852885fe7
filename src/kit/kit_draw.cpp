// Drawing into the software back buffer: clip rectangle, draw brightness,
// blend mode, boxes and lines. Pictures are drawn in kit_images.cpp
// through the blitters of kit_blit_*.cpp.
#include <algorithm>
#include <cmath>

#include "kit/kit.h"
#include "kit/kit_blend.h"
#include "kit/kit_backend.h"
#include "kit/kit_blit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

namespace kit {

DrawState draw_state;
uint8_t bright_lut[3][256];
static int lut_levels[3] = {-1, -1, -1};  // the brightness bright_lut holds

void rebuild_bright_lut() {
    const int levels[3] = {draw_state.bright_r, draw_state.bright_g, draw_state.bright_b};
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) bright_lut[c][v] = uint8_t((v * levels[c] + 127) / 255);
        lut_levels[c] = levels[c];
    }
}

void refresh_bright_lut() {
    if (lut_levels[0] != draw_state.bright_r || lut_levels[1] != draw_state.bright_g ||
        lut_levels[2] != draw_state.bright_b)
        rebuild_bright_lut();
}

void reset_draw_state() {
    draw_state = DrawState();
    rebuild_bright_lut();
}

namespace {

// Blends one colour (already brightness-multiplied, 0xRRGGBB) over the
// clipped span [x1, x2) of row y.
void fill_span(int y, int x1, int x2, uint32_t colour, int opacity) {
    uint32_t* row = back_pixels + y * kScreenWidth;
    if (opacity >= 255) {
        std::fill(row + x1, row + x2, colour | 0xFF000000u);
        return;
    }
    for (int x = x1; x < x2; ++x) row[x] = blend_pixel(row[x], colour, opacity);
}

uint32_t bright_colour(uint32_t colour) { return brighten(colour); }

}  // namespace

void fill_rect(int x1, int y1, int x2, int y2, uint32_t colour, int opacity) {
    x1 = std::max(x1, draw_state.clip_x1);
    y1 = std::max(y1, draw_state.clip_y1);
    x2 = std::min(x2, draw_state.clip_x2);
    y2 = std::min(y2, draw_state.clip_y2);
    if (x1 >= x2 || y1 >= y2) return;
    blitters->fill(x1, y1, x2, y2, colour, opacity);
}

bool sim_drawing_off = false;

}  // namespace kit

using namespace kit;

void kit_sim_set_drawing(bool on) { sim_drawing_off = headless() && !on; }

void kit_clear_screen() {
    if (!sim_drawing_off) clear_back_buffer();
}

void kit_set_clip_rect(int x1, int y1, int x2, int y2) {
    draw_state.clip_x1 = std::clamp(x1, 0, kScreenWidth);
    draw_state.clip_y1 = std::clamp(y1, 0, kScreenHeight);
    draw_state.clip_x2 = std::clamp(x2, 0, kScreenWidth);
    draw_state.clip_y2 = std::clamp(y2, 0, kScreenHeight);
}

uint32_t kit_rgb(int red, int green, int blue) {
    return (uint32_t(std::clamp(red, 0, 255)) << 16) | (uint32_t(std::clamp(green, 0, 255)) << 8) |
           uint32_t(std::clamp(blue, 0, 255));
}

void kit_set_draw_brightness(int red, int green, int blue) {
    draw_state.bright_r = std::clamp(red, 0, 255);
    draw_state.bright_g = std::clamp(green, 0, 255);
    draw_state.bright_b = std::clamp(blue, 0, 255);
    // A deferred call keeps the brightness it was made under and brings the
    // table up to date when it is carried out; a fade that sets a new
    // brightness every pass builds no table for passes nobody reads.
    if (!drawing_deferred()) refresh_bright_lut();
}

void kit_draw_brightness(int rgb[3]) {
    rgb[0] = draw_state.bright_r;
    rgb[1] = draw_state.bright_g;
    rgb[2] = draw_state.bright_b;
}

void kit_set_blend_mode(int mode, int param) {
    draw_state.blend_mode = mode == 1 ? 1 : 0;
    draw_state.blend_param = std::clamp(param, 0, 255);
}

void kit_draw_box(int x1, int y1, int x2, int y2, uint32_t colour, int fill) {
    if (drawing_deferred())
        defer_box(x1, y1, x2, y2, colour, fill != 0);
    else
        draw_box_now(x1, y1, x2, y2, colour, fill != 0);
}

void kit_draw_line(int x1, int y1, int x2, int y2, uint32_t colour, int thickness) {
    if (drawing_deferred())
        defer_line(x1, y1, x2, y2, colour, thickness);
    else
        draw_line_now(x1, y1, x2, y2, colour, thickness);
}

void kit::draw_box_now(int x1, int y1, int x2, int y2, uint32_t colour, bool fill) {
    if (!back_pixels || clip_empty() || x1 >= x2 || y1 >= y2) return;
    int opacity = current_opacity();
    if (opacity == 0) return;
    before_drawing();
    uint32_t c = bright_colour(colour);
    if (fill) {
        fill_rect(x1, y1, x2, y2, c, opacity);
        return;
    }
    // Outline: each border pixel exactly once, so a translucent outline has
    // no darker corners.
    fill_rect(x1, y1, x2, y1 + 1, c, opacity);
    if (y2 - 1 > y1) fill_rect(x1, y2 - 1, x2, y2, c, opacity);
    if (int64_t(y2) - y1 > 2) {
        fill_rect(x1, y1 + 1, x1 + 1, y2 - 1, c, opacity);
        if (x2 - 1 > x1) fill_rect(x2 - 1, y1 + 1, x2, y2 - 1, c, opacity);
    }
}

// A line from (x1, y1) towards (x2, y2), the end point itself excluded.
// A thin line steps along its major axis, the other coordinate rounded;
// only the steps inside the clip rectangle are visited, so a line reaching
// far off screen costs no more than one across it. A thick line is a band
// `thickness` pixels wide: every pixel whose centre lies in it is drawn once.
void kit::draw_line_now(int x1, int y1, int x2, int y2, uint32_t colour, int thickness) {
    if (!back_pixels || clip_empty()) return;
    int opacity = current_opacity();
    if (opacity == 0) return;
    before_drawing();
    uint32_t c = bright_colour(colour);
    thickness = std::clamp(thickness, 1, 2048);
    if (x1 == x2 && y1 == y2) return;
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    const DrawState& clip = draw_state;
    if (thickness == 1) {
        const bool x_major = std::abs(dx) >= std::abs(dy);
        const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
        const int64_t steps = std::abs(major), step = major > 0 ? 1 : -1;
        const int64_t start = x_major ? x1 : y1, minor_start = x_major ? y1 : x1;
        // Steps i whose major coordinate start + i * step lies in the clip.
        const int64_t low = x_major ? clip.clip_x1 : clip.clip_y1;
        const int64_t high = (x_major ? clip.clip_x2 : clip.clip_y2) - 1;
        int64_t first = step > 0 ? low - start : start - high;
        int64_t last = step > 0 ? high - start : start - low;
        first = std::max<int64_t>(first, 0);
        last = std::min<int64_t>(last, steps - 1);
        for (int64_t i = first; i <= last; ++i) {
            // minor offset = round(i * minor / steps), halves rounded up
            // (128-bit: i * minor can exceed 64 bits for lines across the int range)
            const __int128 numerator = __int128(2) * i * minor + steps;
            const __int128 denominator = __int128(2) * steps;
            __int128 quotient = numerator / denominator;
            if (numerator % denominator != 0 && numerator < 0) --quotient;
            const int64_t offset = int64_t(quotient);
            const int64_t along = start + i * step, across = minor_start + offset;
            const int64_t x = x_major ? along : across, y = x_major ? across : along;
            if (x >= clip.clip_x1 && x < clip.clip_x2 && y >= clip.clip_y1 && y < clip.clip_y2)
                fill_span(int(y), int(x), int(x) + 1, c, opacity);
        }
        return;
    }
    const double ax = x1 + 0.5, ay = y1 + 0.5;
    const double vx = double(dx), vy = double(dy);
    const double length = std::sqrt(vx * vx + vy * vy);
    const double ux = vx / length, uy = vy / length;
    const double half = thickness / 2.0;
    auto clamp_to = [](double v, int low, int high) { return int(std::clamp(v, double(low), double(high))); };
    const int bx1 = clamp_to(std::floor(std::min(x1, x2) - half - 1), clip.clip_x1, clip.clip_x2);
    const int by1 = clamp_to(std::floor(std::min(y1, y2) - half - 1), clip.clip_y1, clip.clip_y2);
    const int bx2 = clamp_to(std::ceil(std::max(x1, x2) + half + 2), clip.clip_x1, clip.clip_x2);
    const int by2 = clamp_to(std::ceil(std::max(y1, y2) + half + 2), clip.clip_y1, clip.clip_y2);
    for (int y = by1; y < by2; ++y) {
        for (int x = bx1; x < bx2; ++x) {
            const double px = x + 0.5 - ax, py = y + 0.5 - ay;
            const double along = px * ux + py * uy;
            const double across = -px * uy + py * ux;
            if (along >= 0 && along < length && across >= -half && across < half)
                fill_span(y, x, x + 1, c, opacity);
        }
    }
}
