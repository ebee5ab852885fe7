// The vectorised inner loops, written once over a small set of integer
// vector operations (`V`: SSE2 with 4 pixels, AVX2 with 8) and built once
// per instruction set. Each channel goes through 16-bit lanes with the same
// integer formulas as the scalar helpers in kit_blend.h, so the results are
// the same to the bit; the last few pixels of a row that fill no vector go
// through those helpers themselves.
#pragma once

#include <cstdint>

#include "kit/kit_blend.h"
#include "kit/kit_blit.h"
#include "kit/kit_internal.h"

namespace kit::spans {

// x / 255 rounded down, exact for x <= 255 * 255 + 127 in 16-bit lanes.
template <class V>
inline typename V::T div255_floor(typename V::T x) {
    return V::srli16_8(V::add16(V::add16(x, V::set16(1)), V::srli16_8(x)));
}

// round(x / 255) for x <= 255 * 255: the formula of blend_pixel.
template <class V>
inline typename V::T div255_round(typename V::T x) {
    x = V::add16(x, V::set16(128));
    return V::srli16_8(V::add16(x, V::srli16_8(x)));
}

template <class V>
struct Kernels {
    using T = typename V::T;
    static constexpr int N = V::N;

    static void copy(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height) {
        const T opaque = V::set32(0xFF000000u);
        for (; height > 0; --height, dst += kScreenWidth, src += src_stride) {
            int i = 0;
            for (; i + N <= width; i += N) V::store(dst + i, V::or_(V::load(src + i), opaque));
            for (; i < width; ++i) dst[i] = src[i] | 0xFF000000u;
        }
    }

    static void copy_skip_black(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height) {
        const T colour_bits = V::set32(0x00FFFFFFu), zero = V::zero();
        for (; height > 0; --height, dst += kScreenWidth, src += src_stride) {
            int i = 0;
            for (; i + N <= width; i += N) {
                const T s = V::load(src + i);
                const T black = V::cmpeq32(V::and_(s, colour_bits), zero);
                V::store(dst + i, V::select(black, V::load(dst + i), s));
            }
            for (; i < width; ++i)
                if (src[i] & 0xFFFFFFu) dst[i] = src[i];
        }
    }

    // One half (the low or high pixels) of a vector in 16-bit lanes: the
    // colour under the brightness, the alpha of each pixel in all four of
    // its lanes, and the blend over the destination.
    static T blend_half(T s16, T d16, T alpha16, const T& levels, bool plain) {
        T colour = plain ? s16 : div255_floor<V>(V::add16(V::mullo16(s16, levels), V::set16(127)));
        const T inv = V::sub16(V::set16(255), alpha16);
        return div255_round<V>(V::add16(V::mullo16(colour, alpha16), V::mullo16(d16, inv)));
    }

    static T alpha_half(T s16, const T& opacity16) {
        return div255_floor<V>(V::add16(V::mullo16(V::broadcast_alpha16(s16), opacity16), V::set16(127)));
    }

    template <bool kTransparent, bool kPlain>
    static void put_rows(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height, int opacity) {
        const T zero = V::zero(), colour_bits = V::set32(0x00FFFFFFu), alpha_bits = V::set32(0xFF000000u);
        const T opacity16 = V::set16(int16_t(opacity));
        // Brightness per lane: blue, green, red, then 0 for the alpha byte.
        const T levels = V::set64(uint64_t(draw_state.bright_b) | uint64_t(draw_state.bright_g) << 16 |
                                  uint64_t(draw_state.bright_r) << 32);
        const bool opaque_plain = kPlain && opacity == 255;
        for (; height > 0; --height, dst += kScreenWidth, src += src_stride) {
            int i = 0;
            for (; i + N <= width; i += N) {
                const T s = V::load(src + i);
                T skip = zero;
                if (kTransparent) {
                    skip = V::cmpeq32(V::and_(s, colour_bits), zero);
                    if (V::all_ones(skip)) continue;
                    // Fully opaque pixels at full strength are copied.
                    if (opaque_plain && V::all_ones(V::cmpeq32(V::and_(s, alpha_bits), alpha_bits))) {
                        V::store(dst + i, V::select(skip, V::load(dst + i), s));
                        continue;
                    }
                }
                const T d = V::load(dst + i);
                const T s_lo = V::unpacklo8(s, zero), s_hi = V::unpackhi8(s, zero);
                const T a_lo = kTransparent ? alpha_half(s_lo, opacity16) : opacity16;
                const T a_hi = kTransparent ? alpha_half(s_hi, opacity16) : opacity16;
                if (kTransparent) {
                    // An alpha of 0 leaves the destination as it is.
                    skip = V::or_(skip, V::packs16(V::cmpeq16(a_lo, zero), V::cmpeq16(a_hi, zero)));
                }
                const T r_lo = blend_half(s_lo, V::unpacklo8(d, zero), a_lo, levels, kPlain);
                const T r_hi = blend_half(s_hi, V::unpackhi8(d, zero), a_hi, levels, kPlain);
                const T out = V::or_(V::packus16(r_lo, r_hi), alpha_bits);
                V::store(dst + i, kTransparent ? V::select(skip, d, out) : out);
            }
            for (; i < width; ++i) put_pixel<kPlain>(dst + i, src[i], kTransparent, opacity);
        }
    }

    static void put(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height, const PutMode& mode) {
        if (mode.transparent) {
            if (mode.plain) put_rows<true, true>(dst, src, src_stride, width, height, mode.opacity);
            else put_rows<true, false>(dst, src, src_stride, width, height, mode.opacity);
        } else {
            if (mode.plain) put_rows<false, true>(dst, src, src_stride, width, height, mode.opacity);
            else put_rows<false, false>(dst, src, src_stride, width, height, mode.opacity);
        }
    }

    static void fill(uint32_t* dst, int width, int height, uint32_t colour, int opacity) {
        const T zero = V::zero();
        if (opacity >= 255) {
            const T c = V::set32(colour | 0xFF000000u);
            for (; height > 0; --height, dst += kScreenWidth) {
                int i = 0;
                for (; i + N <= width; i += N) V::store(dst + i, c);
                for (; i < width; ++i) dst[i] = colour | 0xFF000000u;
            }
            return;
        }
        // colour * alpha is the same for every pixel.
        const T scaled = V::mullo16(V::unpacklo8(V::set32(colour), zero), V::set16(int16_t(opacity)));
        const T inv = V::set16(int16_t(255 - opacity)), alpha_bits = V::set32(0xFF000000u);
        for (; height > 0; --height, dst += kScreenWidth) {
            int i = 0;
            for (; i + N <= width; i += N) {
                const T d = V::load(dst + i);
                const T r_lo = div255_round<V>(V::add16(scaled, V::mullo16(V::unpacklo8(d, zero), inv)));
                const T r_hi = div255_round<V>(V::add16(scaled, V::mullo16(V::unpackhi8(d, zero), inv)));
                V::store(dst + i, V::or_(V::packus16(r_lo, r_hi), alpha_bits));
            }
            for (; i < width; ++i) dst[i] = blend_pixel(dst[i], colour, opacity);
        }
    }

    static constexpr SpanKernels table() { return SpanKernels{copy, copy_skip_black, put, fill}; }
};

}  // namespace kit::spans
