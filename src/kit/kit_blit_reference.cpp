// The scalar reference blitters: one pixel at a time, the plainest form of
// the drawing rules. The fast blitters must give exactly these pixels.
#include <algorithm>
#include <cmath>

#include "kit/kit_blend.h"
#include "kit/kit_blit.h"
#include "kit/kit_internal.h"

namespace kit {

bool rotated_box(const BlitSource& source, double cx, double cy, double scale, double angle, RotatedBox& box) {
    // Sines and cosines of right angles snap to exact values, so a picture
    // turned by a quarter turn maps pixel centres exactly.
    auto snap_unit = [](double v) {
        if (std::fabs(v) < 1e-12) return 0.0;
        if (std::fabs(v - 1.0) < 1e-12) return 1.0;
        if (std::fabs(v + 1.0) < 1e-12) return -1.0;
        return v;
    };
    box.c = snap_unit(std::cos(angle));
    box.s = snap_unit(std::sin(angle));
    box.half_w = source.width / 2.0;
    box.half_h = source.height / 2.0;
    box.inv = 1.0 / scale;
    // A scale so small that its inverse overflows maps every pixel outside.
    if (!std::isfinite(box.inv)) return false;
    // Bounding box of the turned, scaled rectangle on screen.
    const double ext_x = (std::fabs(box.c) * box.half_w + std::fabs(box.s) * box.half_h) * scale;
    const double ext_y = (std::fabs(box.s) * box.half_w + std::fabs(box.c) * box.half_h) * scale;
    if (!std::isfinite(ext_x) || !std::isfinite(ext_y)) return false;
    // Clamped in floating point first: a huge scale covers at most the clip.
    auto clamp_to = [](double v, int low, int high) { return int(std::clamp(v, double(low), double(high))); };
    box.x1 = clamp_to(std::floor(cx - ext_x) - 1, draw_state.clip_x1, draw_state.clip_x2);
    box.x2 = clamp_to(std::ceil(cx + ext_x) + 1, draw_state.clip_x1, draw_state.clip_x2);
    box.y1 = clamp_to(std::floor(cy - ext_y) - 1, draw_state.clip_y1, draw_state.clip_y2);
    box.y2 = clamp_to(std::ceil(cy + ext_y) + 1, draw_state.clip_y1, draw_state.clip_y2);
    return box.x1 < box.x2 && box.y1 < box.y2;
}

namespace {

bool bright_is_plain() {
    return draw_state.bright_r == 255 && draw_state.bright_g == 255 && draw_state.bright_b == 255;
}

void blit(const BlitSource& source, int x, int y, bool transparent) {
    const int opacity = current_opacity();
    int x1 = std::max(x, draw_state.clip_x1);
    int x2 = int(std::min<int64_t>(int64_t(x) + source.width, draw_state.clip_x2));
    int y1 = std::max(y, draw_state.clip_y1);
    int y2 = int(std::min<int64_t>(int64_t(y) + source.height, draw_state.clip_y2));
    if (x1 >= x2 || y1 >= y2) return;
    const bool bright_plain = bright_is_plain();
    const bool plain = opacity == 255 && bright_plain;
    const bool straight_copy = plain && !transparent;
    // Opaque picture drawn with the flag: only black is skipped.
    const bool skip_black_copy = plain && transparent && !source.has_alpha;
    for (int dy = y1; dy < y2; ++dy) {
        const uint32_t* src = source.pixels + size_t(dy - y) * source.stride + (x1 - x);
        uint32_t* dst = back_pixels + dy * kScreenWidth + x1;
        const int count = x2 - x1;
        if (straight_copy) {
            for (int i = 0; i < count; ++i) dst[i] = src[i] | 0xFF000000u;
        } else if (skip_black_copy) {
            for (int i = 0; i < count; ++i)
                if (src[i] & 0xFFFFFFu) dst[i] = src[i];
        } else if (bright_plain) {
            for (int i = 0; i < count; ++i) put_pixel<true>(dst + i, src[i], transparent, opacity);
        } else {
            for (int i = 0; i < count; ++i) put_pixel<false>(dst + i, src[i], transparent, opacity);
        }
    }
}

void blit_over_black(const BlitSource& source, int x, int y, bool transparent) {
    std::fill(back_pixels, back_pixels + kScreenWidth * kScreenHeight, 0xFF000000u);
    blit(source, x, y, transparent);
}

void blit_rotated(const BlitSource& source, double cx, double cy, double scale, double angle,
                  bool transparent, bool mirror) {
    const int opacity = current_opacity();
    RotatedBox box;
    if (!rotated_box(source, cx, cy, scale, angle, box)) return;
    const double c = box.c, s = box.s, inv = box.inv;
    // Screen offsets turned back (clockwise angle on a y-down screen): the
    // source position moves by (c, -s) / scale for each step to the right.
    const double step_u = c * inv, step_v = -s * inv;
    for (int py = box.y1; py < box.y2; ++py) {
        const double dy = py + 0.5 - cy;
        const double dx0 = box.x1 + 0.5 - cx;
        double u = (dx0 * c + dy * s) * inv + box.half_w;
        double v = (-dx0 * s + dy * c) * inv + box.half_h;
        uint32_t* row = back_pixels + py * kScreenWidth;
        for (int px = box.x1; px < box.x2; ++px, u += step_u, v += step_v) {
            if (!(u >= 0 && v >= 0 && u < source.width && v < source.height)) continue;
            int sx = int(u), sy = int(v);
            if (mirror) sx = source.width - 1 - sx;
            put_pixel<false>(row + px, source.pixels[size_t(sy) * source.stride + sx], transparent, opacity);
        }
    }
}

void fill(int x1, int y1, int x2, int y2, uint32_t colour, int opacity) {
    for (int y = y1; y < y2; ++y) {
        uint32_t* row = back_pixels + y * kScreenWidth;
        if (opacity >= 255) {
            std::fill(row + x1, row + x2, colour | 0xFF000000u);
            continue;
        }
        for (int x = x1; x < x2; ++x) row[x] = blend_pixel(row[x], colour, opacity);
    }
}

// The reference draws every picture through blit().
RectPut whole_put(const BlitSource&, bool) { return nullptr; }

}  // namespace

const Blitters reference_blitters = {blit, blit_over_black, blit_rotated, fill, whole_put};

}  // namespace kit
