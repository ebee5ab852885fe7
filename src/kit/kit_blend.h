// Per-pixel helpers of the software blitters (kit-internal). They have
// internal linkage: the AVX2 inner loops include them too, and no copy
// built for AVX2 may stand in for the one other code calls.
#pragma once

#include <cstdint>

namespace kit {

// bright_lut[channel][v] = v * brightness[channel] / 255, rounded.
extern uint8_t bright_lut[3][256];
void rebuild_bright_lut();

// `src` (0xRRGGBB) over `dst` with alpha 0..255; the result is opaque.
// Red and blue are blended together in one 32-bit word; each channel is
// (s * a + d * (255 - a) + 127) / 255, computed exactly without a division.
static inline uint32_t blend_pixel(uint32_t dst, uint32_t src, int alpha) {
    const uint32_t a = uint32_t(alpha), inv = 255 - a;
    uint32_t rb = (src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * inv + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    uint32_t g = ((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * inv + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    return 0xFF000000u | rb | (g << 8);
}

// The colour of `p` under the draw brightness (alpha byte dropped).
static inline uint32_t brighten(uint32_t p) {
    return (uint32_t(bright_lut[0][(p >> 16) & 255]) << 16) |
           (uint32_t(bright_lut[1][(p >> 8) & 255]) << 8) | bright_lut[2][p & 255];
}

// Writes source pixel `p` at `dst` under the drawing state: with
// `transparent`, black is skipped and the pixel's alpha applies. At full
// brightness (`kPlain`) the colour is taken as it is, without the tables.
template <bool kPlain>
static inline void put_pixel(uint32_t* dst, uint32_t p, bool transparent, int opacity) {
    int alpha = opacity;
    if (transparent) {
        if ((p & 0xFFFFFFu) == 0) return;
        uint32_t a = p >> 24;
        if (a != 255) alpha = int((a * uint32_t(opacity) + 127) / 255);
    }
    if (alpha == 0) return;
    uint32_t colour = kPlain ? (p & 0xFFFFFFu) : brighten(p);
    *dst = alpha >= 255 ? (colour | 0xFF000000u) : blend_pixel(*dst, colour, alpha);
}

}  // namespace kit
