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
// Red and blue are blended together in one 32-bit word; each channel is
// (s * a + d * (255 - a) + 127) / 255, computed exactly without a division.
inline uint32_t blend_pixel(uint32_t dst, uint32_t src, int alpha) {
    const uint32_t a = uint32_t(alpha), inv = 255 - a;
    uint32_t rb = (src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * inv + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    uint32_t g = ((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * inv + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    return 0xFF000000u | rb | (g << 8);
}

}  // namespace kit
