// The vectorised inner loops, written once over a small set of integer
// vector operations (`V`: SSE2 with 4 pixels, AVX2 with 8) and built once
// per instruction set. Each channel goes through 16-bit lanes with the same
// integer formulas as the scalar helpers in kit_blend.h, so the results are
// the same to the bit.
#pragma once

#include <cstdint>

#include "kit/kit_blend.h"
#include "kit/kit_blit.h"
#include "kit/kit_internal.h"
#include "kit/portable.h"

namespace kit::spans {

// x / 255 rounded down, exact for every 16-bit x: (x * 0x8081) >> 23.
template <class V>
inline typename V::T div255_floor(typename V::T x) {
    return V::srli16_7(V::mulhi16(x, V::set16(int16_t(0x8081))));
}

// round(x / 255) for x <= 255 * 255, as blend_pixel rounds: (x + 127) / 255.
template <class V>
inline typename V::T div255_round(typename V::T x) {
    return div255_floor<V>(V::add16(x, V::set16(127)));
}

template <class V>
struct Kernels {
    using T = typename V::T;
    static constexpr int N = V::N;

    // Runs `step(dst, src, n)` over a row of `width` pixels, a whole vector
    // (n == N) at a time; the last pixels that fill no vector go through a
    // step with fewer (n < N), which reads and writes only those through
    // load() and store().
    template <class Step>
    KIT_ALWAYS_INLINE static inline void row(uint32_t* dst, const uint32_t* src, int width, const Step& step) {
        int i = 0;
        for (; i + N <= width; i += N) step(dst + i, src ? src + i : nullptr, N);
        if (i < width) step(dst + i, src ? src + i : nullptr, width - i);
    }
    // Runs `over(s, d, out)` over a rectangle of the back buffer (and of a
    // source `src_stride` pixels apart, when there is one): for each vector
    // of source pixels s and destination pixels d, it sets the new
    // destination `out` and says whether to write it. `skips(s)` says that
    // source vector s leaves the destination as it is.
    //
    // Rows of the back buffer lie 4 KiB apart, and a read that follows a
    // write to the same column a row up matches the write's address in the
    // low 12 bits the processor compares first: it waits for the write.
    // Rectangles exactly one vector wide (8-pixel break pieces on AVX2)
    // are therefore done in bands of kBand rows, reading all the band's
    // rows before writing any. Wider ones go row by row: by the next row at
    // the same column the writes have had time to leave. (Measured: the
    // effects pass of 8,064 pieces took 15% less time.)
    template <class Skips, class Over>
    KIT_ALWAYS_INLINE static inline void rect(uint32_t* dst, const uint32_t* src, int src_stride, int width,
                                                   int height, const Skips& skips, const Over& over) {
        constexpr int kBand = 8;
        if (width != N) {
            for (; height > 0; --height, dst += kScreenWidth, src += src ? src_stride : 0)
                row(dst, src, width, [&](uint32_t* d_at, const uint32_t* s_at, int n) KIT_ALWAYS_INLINE {
                    const T s = s_at ? load(s_at, n) : V::zero();
                    T out;
                    // Vectors that change nothing leave the destination unread.
                    if (!skips(s) && over(s, load(d_at, n), out)) store(d_at, out, n);
                });
            return;
        }
        for (; height > 0; height -= kBand, dst += kBand * kScreenWidth, src += src ? kBand * src_stride : 0) {
            const int band = height < kBand ? height : kBand;
            T s[kBand], d[kBand];
            for (int y = 0; y < band; ++y) {
                s[y] = src ? V::load(src + size_t(y) * src_stride) : V::zero();
                d[y] = V::load(dst + size_t(y) * kScreenWidth);
            }
            for (int y = 0; y < band; ++y) {
                T out;
                if (over(s[y], d[y], out)) V::store(dst + size_t(y) * kScreenWidth, out);
            }
        }
    }

    KIT_ALWAYS_INLINE static inline T load(const uint32_t* p, int n) {
        return n == N ? V::load(p) : V::load_part(p, n);
    }
    KIT_ALWAYS_INLINE static inline void store(uint32_t* p, T v, int n) {
        if (n == N) V::store(p, v);
        else V::store_part(p, v, n);
    }

    static void copy(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height) {
        const T opaque = V::set32(0xFF000000u);
        for (; height > 0; --height, dst += kScreenWidth, src += src_stride)
            row(dst, src, width, [&](uint32_t* d, const uint32_t* s, int n) KIT_ALWAYS_INLINE {
                store(d, V::or_(load(s, n), opaque), n);
            });
    }

    KIT_ALWAYS_INLINE static inline void copy_skip_black(uint32_t* dst, const uint32_t* src, int src_stride,
                                                              int width, int height) {
        const T colour_bits = V::set32(0x00FFFFFFu), zero = V::zero();
        for (; height > 0; --height, dst += kScreenWidth, src += src_stride)
            row(dst, src, width, [&](uint32_t* d, const uint32_t* s, int n) KIT_ALWAYS_INLINE {
                const T pixels = load(s, n);
                const T black = V::cmpeq32(V::and_(pixels, colour_bits), zero);
                store(d, V::select(black, load(d, n), pixels), n);
            });
    }

    // One half (the low or high pixels) of a vector in 16-bit lanes: the
    // colour under the brightness (`kPlain`: as it is), the alpha of each
    // pixel in all four of its lanes, and the blend over the destination.
    template <bool kPlain>
    KIT_ALWAYS_INLINE static inline T blend_half(T s16, T d16, T alpha16, const T& levels) {
        const T colour = kPlain ? s16 : div255_round<V>(V::mullo16(s16, levels));
        const T inv = V::sub16(V::set16(255), alpha16);
        return div255_round<V>(V::add16(V::mullo16(colour, alpha16), V::mullo16(d16, inv)));
    }

    // Each pixel's own alpha a over the destination at full brightness,
    // for instruction sets that multiply byte pairs (V::kBytePairs): one
    // multiply-add per channel gives s * a + d * (255 - a). The bytes are
    // taken as signed (the multiply-add's second operand), so s and d are
    // moved down by 128: a * (s - 128) + (255 - a) * (d - 128) lies within
    // +-128 * 255 (no saturation), and adding 128 * 255 + 127 back in
    // 16-bit lanes wraps to s * a + d * (255 - a) + 127 <= 65152, the
    // blend_pixel numerator. The result's alpha byte is to be set.
    KIT_ALWAYS_INLINE static inline T blend_own_alpha(T s, T d) {
        const T weights_flip = V::set32(0xFF00FF00u);
        // [a, 255 - a] in every byte pair of the pixel (a ^ 0xFF is 255 - a).
        const T w_lo = V::xor_(V::alpha_pairs_lo(s), weights_flip), w_hi = V::xor_(V::alpha_pairs_hi(s), weights_flip);
        return blend_byte_pairs(s, d, w_lo, w_hi);
    }
    // The same with the weights [a, 255 - a] of the low and high pixels
    // given: one alpha for every pixel (a blend opacity) gives both halves
    // the same weights.
    KIT_ALWAYS_INLINE static inline T blend_byte_pairs(T s, T d, T w_lo, T w_hi) {
        const T flip = V::set32(0x80808080u);
        const T s_signed = V::xor_(s, flip), d_signed = V::xor_(d, flip);
        const T bias = V::set16(int16_t(0x7FFF));  // 128 * 255 + 127
        const T r_lo = div255_floor<V>(V::add16(V::madd_bytes(w_lo, V::unpacklo8(s_signed, d_signed)), bias));
        const T r_hi = div255_floor<V>(V::add16(V::madd_bytes(w_hi, V::unpackhi8(s_signed, d_signed)), bias));
        return V::packus16(r_lo, r_hi);
    }

    KIT_ALWAYS_INLINE static inline T alpha_half(T s16, const T& opacity16) {
        return div255_round<V>(V::mullo16(V::broadcast_alpha16(s16), opacity16));
    }

    // kAlpha: the picture has pixels that are not fully opaque (only read
    // with kTransparent; without it every pixel takes the opacity).
    // kFull: the opacity is 255, so a pixel's alpha applies as it is
    // ((a * 255 + 127) / 255 is a).
    // kOverBlack: the destination is to be black first; it is not read,
    // and every pixel is written (black where the picture leaves it).
    //
    // `shape.each(put)` calls put(dst, src, src_stride, width, height) for
    // each rectangle to draw (Rect: one; Runs: a picture's runs, row by row).
    template <bool kTransparent, bool kAlpha, bool kPlain, bool kFull = false, bool kOverBlack = false, class Shape>
    static void put_shape(const Shape& shape, int opacity) {
        const T zero = V::zero(), colour_bits = V::set32(0x00FFFFFFu), alpha_bits = V::set32(0xFF000000u);
        const T opacity16 = V::set16(int16_t(opacity));
        // [opacity, 255 - opacity] in every byte pair.
        const T opacity_pairs = V::set16(int16_t(opacity | (255 - opacity) << 8));
        // Brightness per lane: blue, green, red, then 0 for the alpha byte.
        const T levels = V::set64(uint64_t(draw_state.bright_b) | uint64_t(draw_state.bright_g) << 16 |
                                  uint64_t(draw_state.bright_r) << 32);
        const bool opaque_plain = kPlain && opacity == 255;
        // In a picture with alpha every black pixel has alpha 0
        // (BlitSource::has_alpha), and alpha 0 blends to the destination
        // itself ((d * 255 + 127) / 255 is d): there the alpha alone
        // decides, with no test for black. At full strength its own alpha
        // is blended by byte pairs.
        constexpr bool kOwnAlpha = V::kBytePairs && kTransparent && kAlpha && kPlain && kFull;
        auto all_black = [&](T s) KIT_ALWAYS_INLINE {
            if (!kTransparent || kOwnAlpha) return false;
            if (kAlpha) return V::all_ones(V::cmpeq32(V::and_(s, alpha_bits), zero));
            return V::all_ones(V::cmpeq32(V::and_(s, colour_bits), zero));
        };
        auto over = [&](T s, T d, T& out) KIT_ALWAYS_INLINE {
            if constexpr (kOwnAlpha) {
                out = V::or_(blend_own_alpha(s, d), alpha_bits);
                return true;
            }
            T skip = zero;            // black pixels, skipped (pictures without alpha)
            bool own_alphas = false;  // some alpha below 255: each pixel works its own out
            if constexpr (kTransparent && kAlpha) {
                const T alpha = V::and_(s, alpha_bits);
                if (!V::all_ones(V::cmpeq32(alpha, alpha_bits))) {
                    if (V::all_ones(V::cmpeq32(alpha, zero))) return false;
                    own_alphas = true;
                } else if (opaque_plain) {
                    // Fully opaque pixels at full strength are copied.
                    out = s;
                    return true;
                }
            } else if constexpr (kTransparent) {
                skip = V::cmpeq32(V::and_(s, colour_bits), zero);
                if (V::all_ones(skip)) return false;
                if (opaque_plain) {
                    out = V::select(skip, d, s);
                    return true;
                }
            }
            constexpr bool kSkipsBlack = kTransparent && !kAlpha;
            if constexpr (V::kBytePairs && kPlain) {
                // One alpha for all: blended by byte pairs.
                if (!own_alphas) {
                    out = V::or_(blend_byte_pairs(s, d, opacity_pairs, opacity_pairs), alpha_bits);
                    if (kSkipsBlack) out = V::select(skip, d, out);
                    return true;
                }
            }
            const T s_lo = V::unpacklo8(s, zero), s_hi = V::unpackhi8(s, zero);
            // Pixels of alpha 255 take the opacity as it is; only vectors
            // with other alphas work theirs out.
            T a_lo = opacity16, a_hi = opacity16;
            if (own_alphas) {
                a_lo = kFull ? V::broadcast_alpha16(s_lo) : alpha_half(s_lo, opacity16);
                a_hi = kFull ? V::broadcast_alpha16(s_hi) : alpha_half(s_hi, opacity16);
            }
            const T r_lo = blend_half<kPlain>(s_lo, V::unpacklo8(d, zero), a_lo, levels);
            const T r_hi = blend_half<kPlain>(s_hi, V::unpackhi8(d, zero), a_hi, levels);
            out = V::or_(V::packus16(r_lo, r_hi), alpha_bits);
            if (kSkipsBlack) out = V::select(skip, d, out);
            return true;
        };
        shape.each([&](uint32_t* dst, const uint32_t* src, int src_stride, int width, int height)
                       KIT_ALWAYS_INLINE {
            if (kOverBlack) {
                // Blended over zero rather than opaque black: the alpha
                // byte, the only difference, is set afterwards, and the
                // blend then has no destination term to add.
                const T black = alpha_bits;
                for (; height > 0; --height, dst += kScreenWidth, src += src_stride)
                    row(dst, src, width, [&](uint32_t* d_at, const uint32_t* s_at, int n) KIT_ALWAYS_INLINE {
                        const T s = load(s_at, n);
                        T out = black;
                        if (!all_black(s) && over(s, zero, out)) out = V::or_(out, alpha_bits);
                        store(d_at, out, n);
                    });
                return;
            }
            rect(dst, src, src_stride, width, height, all_black, over);
        });
    }

    struct Rect {
        uint32_t* dst;
        const uint32_t* src;
        int src_stride, width, height;
        template <class Put>
        KIT_ALWAYS_INLINE void each(const Put& put) const { put(dst, src, src_stride, width, height); }
    };
    template <bool kTransparent, bool kAlpha, bool kPlain, bool kFull = false, bool kOverBlack = false>
    static void put_rows(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height, int opacity) {
        put_shape<kTransparent, kAlpha, kPlain, kFull, kOverBlack>(Rect{dst, src, src_stride, width, height}, opacity);
    }

    // The runs of RunRows, cut to its columns, each a rectangle one row high.
    struct Runs {
        const RunRows& rows;
        template <class Put>
        KIT_ALWAYS_INLINE void each(const Put& put) const {
            uint32_t* dst = rows.dst;
            const uint32_t* src = rows.src;
            for (int y = 0; y < rows.height; ++y, dst += kScreenWidth, src += rows.src_stride) {
                const uint16_t* run = rows.runs + rows.row_runs[y];
                const uint16_t* const end = rows.runs + rows.row_runs[y + 1];
                // The runs are in order: skip those left of the columns,
                // stop at the first right of them.
                while (run < end && run[1] <= rows.first) run += 2;
                for (; run < end && run[0] < rows.last; run += 2) {
                    const int start = run[0] > rows.first ? run[0] : rows.first;
                    const int stop = run[1] < rows.last ? run[1] : rows.last;
                    put(dst + (rows.shift + start), src + start, 0, stop - start, 1);
                }
            }
        }
    };

    // A transparent draw of a picture's runs (put_rect's choice of loop,
    // made once for all of them).
    static void put_runs(const RunRows& rows, const PutMode& mode) {
        const Runs runs{rows};
        const int opacity = mode.opacity;
        if (mode.plain && opacity == 255 && !mode.has_alpha) {
            runs.each([&](uint32_t* dst, const uint32_t* src, int, int width, int) KIT_ALWAYS_INLINE {
                copy_skip_black(dst, src, 0, width, 1);
            });
        } else if (mode.has_alpha) {
            if (mode.plain && opacity == 255) put_shape<true, true, true, true>(runs, opacity);
            else if (mode.plain) put_shape<true, true, true, false>(runs, opacity);
            else if (opacity == 255) put_shape<true, true, false, true>(runs, opacity);
            else put_shape<true, true, false, false>(runs, opacity);
        } else {
            if (mode.plain) put_shape<true, false, true, false>(runs, opacity);
            else put_shape<true, false, false, false>(runs, opacity);
        }
    }

    static void put(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height, const PutMode& mode) {
        if (mode.over_black) put_over_black(dst, src, src_stride, width, height, mode);
        else choose(mode)(dst, src, src_stride, width, height, mode.opacity);
    }

    static void copy_rows(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height, int) {
        copy(dst, src, src_stride, width, height);
    }
    static void copy_skip_black_rows(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height, int) {
        copy_skip_black(dst, src, src_stride, width, height);
    }

    // The cheapest loop that puts a rectangle down under `mode` (not over
    // black) as put_pixel would: a copy where nothing blends, else the
    // put_rows variant for the mode.
    static RectPut choose(const PutMode& mode) {
        const bool full = mode.opacity == 255;
        if (mode.plain && full && !mode.transparent) return copy_rows;
        if (mode.plain && full && !mode.has_alpha) return copy_skip_black_rows;
        if (mode.transparent && mode.has_alpha) {
            if (mode.plain) return full ? put_rows<true, true, true, true> : put_rows<true, true, true, false>;
            return full ? put_rows<true, true, false, true> : put_rows<true, true, false, false>;
        }
        if (mode.transparent) return mode.plain ? put_rows<true, false, true, false> : put_rows<true, false, false, false>;
        return mode.plain ? put_rows<false, false, true, false> : put_rows<false, false, false, false>;
    }

    // The put_rows variant for the mode over black. Alpha pictures keep the
    // general formula there (the full-opacity shortcut is for the blend).
    static void put_over_black(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height,
                               const PutMode& mode) {
        const int opacity = mode.opacity;
        if (mode.transparent && mode.has_alpha) {
            if (mode.plain) put_rows<true, true, true, false, true>(dst, src, src_stride, width, height, opacity);
            else put_rows<true, true, false, false, true>(dst, src, src_stride, width, height, opacity);
        } else if (mode.transparent) {
            if (mode.plain) put_rows<true, false, true, false, true>(dst, src, src_stride, width, height, opacity);
            else put_rows<true, false, false, false, true>(dst, src, src_stride, width, height, opacity);
        } else {
            if (mode.plain) put_rows<false, false, true, false, true>(dst, src, src_stride, width, height, opacity);
            else put_rows<false, false, false, false, true>(dst, src, src_stride, width, height, opacity);
        }
    }

    static void fill(uint32_t* dst, int width, int height, uint32_t colour, int opacity, int room) {
        const T zero = V::zero();
        if (opacity >= 255) {
            const T c = V::set32(colour | 0xFF000000u);
            for (; height > 0; --height, dst += kScreenWidth)
                row(dst, nullptr, width,
                    [&](uint32_t* d, const uint32_t*, int n) KIT_ALWAYS_INLINE { store(d, c, n); });
            return;
        }
        // colour * alpha is the same for every pixel.
        const T scaled = V::mullo16(V::unpacklo8(V::set32(colour), zero), V::set16(int16_t(opacity)));
        const T inv = V::set16(int16_t(255 - opacity)), alpha_bits = V::set32(0xFF000000u);
        auto never = [](T) KIT_ALWAYS_INLINE { return false; };
        auto blend = [&](T d) KIT_ALWAYS_INLINE {
            const T r_lo = div255_round<V>(V::add16(scaled, V::mullo16(V::unpacklo8(d, zero), inv)));
            const T r_hi = div255_round<V>(V::add16(scaled, V::mullo16(V::unpackhi8(d, zero), inv)));
            return V::or_(V::packus16(r_lo, r_hi), alpha_bits);
        };
        if (width < N && room >= N) {
            // Narrower than a vector (the 7 x 7 boxes under break pieces):
            // whole vectors are read and written, the pixels past the box
            // written back as they were read, so the rows go through the
            // banded loop instead of piecemeal partial loads and stores.
            // Lanes 0..width-1 of the vector at kFirst + 8 - width are set
            // (N is 8 at most).
            static constexpr uint32_t kFirst[16] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, 0, 0, 0, 0, 0, 0, 0, 0};
            const T inside = V::load(kFirst + (8 - width));
            rect(dst, nullptr, 0, N, height, never, [&](T, T d, T& out) KIT_ALWAYS_INLINE {
                out = V::select(inside, blend(d), d);
                return true;
            });
            return;
        }
        rect(dst, nullptr, 0, width, height, never, [&](T, T d, T& out) KIT_ALWAYS_INLINE {
            out = blend(d);
            return true;
        });
    }

    // The picture under the draw brightness, alpha kept (its lane scaled by
    // 255, which leaves it as it is), into rows `width` apart. True when
    // some pixel that is not black came out black.
    static bool brighten(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height) {
        const T zero = V::zero(), colour_bits = V::set32(0x00FFFFFFu);
        const T levels = V::set64(uint64_t(draw_state.bright_b) | uint64_t(draw_state.bright_g) << 16 |
                                  uint64_t(draw_state.bright_r) << 32 | uint64_t(255) << 48);
        T blackened = zero;
        for (; height > 0; --height, dst += width, src += src_stride)
            row(dst, src, width, [&](uint32_t* d, const uint32_t* s_at, int n) KIT_ALWAYS_INLINE {
                const T s = load(s_at, n);
                const T lo = div255_round<V>(V::mullo16(V::unpacklo8(s, zero), levels));
                const T hi = div255_round<V>(V::mullo16(V::unpackhi8(s, zero), levels));
                const T out = V::packus16(lo, hi);
                const T was_black = V::cmpeq32(V::and_(s, colour_bits), zero);
                const T is_black = V::cmpeq32(V::and_(out, colour_bits), zero);
                blackened = V::or_(blackened, V::select(was_black, zero, is_black));
                store(d, out, n);
            });
        return !V::all_ones(V::cmpeq32(blackened, zero));
    }

    static constexpr SpanKernels table() {
        return SpanKernels{copy, copy_skip_black, put, fill, put_runs, brighten, choose};
    }
};

}  // namespace kit::spans
