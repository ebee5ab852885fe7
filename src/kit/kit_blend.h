// Per-pixel helpers of the software blitters (kit-internal).
#pragma once

#include <cstdint>

namespace kit {

// bright_lut[channel][v] = v * brightness[channel] / 255, rounded.
extern uint8_t bright_lut[3][256];
void rebuild_bright_lut();
// Opacity 0..255 of the current blend mode (255 for mode 0).
int current_opacity();
bool clip_empty();

// `src` (0xRRGGBB) over `dst` with alpha 0..255; the result is opaque.
inline uint32_t blend_pixel(uint32_t dst, uint32_t src, int alpha) {
    int inv = 255 - alpha;
    uint32_t r = (((src >> 16) & 255) * alpha + ((dst >> 16) & 255) * inv + 127) / 255;
    uint32_t g = (((src >> 8) & 255) * alpha + ((dst >> 8) & 255) * inv + 127) / 255;
    uint32_t b = ((src & 255) * alpha + (dst & 255) * inv + 127) / 255;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace kit
