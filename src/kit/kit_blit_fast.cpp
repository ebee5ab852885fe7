// The fast blitters: the same pixels as the reference, with the inner loops
// vectorised (kit_span_kernels.h) and the rotated draw split into a scalar
// walk that finds each row's source pixels and a vectorised put.
#include <algorithm>
#include <cmath>

#include "kit/kit_blend.h"
#include "kit/kit_blit.h"
#include "kit/kit_internal.h"

#ifndef KIT_HAVE_SSE2
#define KIT_HAVE_SSE2 0
#endif

namespace kit {
namespace {

// The vector loops this build has (see src/kit/CMakeLists.txt): SSE2 and
// AVX2 on x86, neither elsewhere (then only the reference blitters draw).
#if KIT_HAVE_SSE2
const SpanKernels* kernels = &sse2_kernels;
#else
const SpanKernels* kernels = nullptr;
#endif

bool processor_has_avx2() {
#if KIT_HAVE_AVX2
    __builtin_cpu_init();  // may run in a static initialiser, before the library's own
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

KIT_ALWAYS_INLINE inline PutMode put_mode(const BlitSource& source, bool transparent) {
    const bool plain = source.brightened ||
                       (draw_state.bright_r == 255 && draw_state.bright_g == 255 && draw_state.bright_b == 255);
    return PutMode{transparent, plain, current_opacity(), source.has_alpha};
}

// Draws a rectangle at `dst` from `src` under `mode`, choosing the
// cheapest loop that gives the same pixels as put_pixel.
void put_rect(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height, const PutMode& mode) {
    kernels->choose(mode)(dst, src, src_stride, width, height, mode.opacity);
}

// Rows y1..y2-1 (inside the clip) of the picture at (x, y).
void blit_rows(const BlitSource& source, int x, int y, int y1, int y2, bool transparent, const PutMode& mode) {
    const int x1 = std::max(x, draw_state.clip_x1);
    const int x2 = int(std::min<int64_t>(int64_t(x) + source.width, draw_state.clip_x2));
    if (x1 >= x2 || y1 >= y2) return;
    if (transparent && source.runs) {
        // Only the runs that can show, cut to the clipped columns.
        const int row = y1 - y;
        const RunRows rows{back_pixels + y1 * kScreenWidth,
                           source.pixels + size_t(row) * source.stride - source.run_x,
                           source.stride,
                           source.row_runs + row,
                           source.runs,
                           source.run_x + (x1 - x),
                           source.run_x + (x2 - x),
                           y2 - y1,
                           int64_t(x) - source.run_x};  // screen column of picture column 0
        kernels->put_runs(rows, mode);
        return;
    }
    const uint32_t* src = source.pixels + size_t(y1 - y) * source.stride + (x1 - x);
    put_rect(back_pixels + y1 * kScreenWidth + x1, src, source.stride, x2 - x1, y2 - y1, mode);
}

void blit(const BlitSource& source, int x, int y, bool transparent) {
    const int y1 = std::max(y, draw_state.clip_y1);
    const int y2 = int(std::min<int64_t>(int64_t(y) + source.height, draw_state.clip_y2));
    blit_rows(source, x, y, y1, y2, transparent, put_mode(source, transparent));
}

// The screen is to be black first. The picture covers it: the vectorised
// put blends over black without reading or filling the screen. Drawn run
// by run, the picture leaves pixels alone: each band of rows is then
// filled just before the picture goes over it, while it is in the cache.
void blit_over_black(const BlitSource& source, int x, int y, bool transparent) {
    PutMode mode = put_mode(source, transparent);
    if (!(transparent && source.runs) && !(mode.plain && mode.opacity == 255 && (!transparent || !mode.has_alpha))) {
        mode.over_black = true;
        const uint32_t* src = source.pixels + size_t(-y) * source.stride - x;
        kernels->put(back_pixels, src, source.stride, kScreenWidth, kScreenHeight, mode);
        return;
    }
    constexpr int kBand = 8;
    for (int band = 0; band < kScreenHeight; band += kBand) {
        const int end = std::min(band + kBand, kScreenHeight);
        kernels->fill(back_pixels + band * kScreenWidth, kScreenWidth, end - band, 0, 255, kScreenWidth);
        const int y1 = std::max({y, draw_state.clip_y1, band});
        const int y2 = int(std::min<int64_t>({int64_t(y) + source.height, draw_state.clip_y2, end}));
        blit_rows(source, x, y, y1, y2, transparent, mode);
    }
}

// The rotated draw walks each row of its box as the reference does (the
// same floating-point steps, so the same source pixels), collects the
// source pixels of the row's inside run (one run: both coordinates move
// monotonically) and puts the run down with the vectorised loop.
void blit_rotated(const BlitSource& source, double cx, double cy, double scale, double angle,
                  bool transparent, bool mirror) {
    RotatedBox box;
    if (!rotated_box(source, cx, cy, scale, angle, box)) return;
    const PutMode mode = put_mode(source, transparent);
    const double c = box.c, s = box.s, inv = box.inv;
    const double step_u = c * inv, step_v = -s * inv;
    const double width = source.width, height = source.height;
    const int box_width = box.x2 - box.x1;
    uint32_t gathered[kScreenWidth];
    // Without a turn (sine 0) every row meets the same source columns and
    // each row one source row: the columns are found once.
    int columns[kScreenWidth];
    int first = 0, last = 0;  // the inside run of columns, [first, last)
    bool straight = false;    // columns[first..last) are consecutive source columns
    if (s == 0) {
        const double dy = box.y1 + 0.5 - cy;
        const double dx0 = box.x1 + 0.5 - cx;
        double u = (dx0 * c + dy * s) * inv + box.half_w;
        first = box_width;
        for (int i = 0; i < box_width; ++i, u += step_u) {
            if (!(u >= 0 && u < width)) continue;
            int sx = int(u);
            if (mirror) sx = source.width - 1 - sx;
            columns[i] = sx;
            first = std::min(first, i);
            last = i + 1;
        }
        if (first >= last) return;
        straight = true;
        for (int i = first + 1; i < last && straight; ++i) straight = columns[i] == columns[i - 1] + 1;
    }
    // The source position of the start of row py.
    auto start_of = [&](int py, double& u, double& v) {
        const double dy = py + 0.5 - cy;
        const double dx0 = box.x1 + 0.5 - cx;
        u = (dx0 * c + dy * s) * inv + box.half_w;
        v = (-dx0 * s + dy * c) * inv + box.half_h;
    };
    for (int py = box.y1; py < box.y2; ++py) {
        double u, v;
        start_of(py, u, v);
        uint32_t* row = back_pixels + py * kScreenWidth + box.x1;
        if (s == 0) {
            // v does not move along the row (its step is zero).
            if (!(v >= 0 && v < height)) continue;
            const int sy = int(v);
            const uint32_t* line = source.pixels + size_t(sy) * source.stride;
            if (straight) {
                // The rows that follow on the next source rows (a picture
                // at scale 1: all of them) go down in one rectangle.
                int rows = 1;
                for (double u_next, v_next; py + rows < box.y2; ++rows) {
                    start_of(py + rows, u_next, v_next);
                    if (!(v_next >= 0 && v_next < height) || int(v_next) != sy + rows) break;
                }
                put_rect(row + first, line + columns[first], source.stride, last - first, rows, mode);
                py += rows - 1;
                continue;
            }
            for (int i = first; i < last; ++i) gathered[i] = line[columns[i]];
            put_rect(row + first, gathered + first, 0, last - first, 1, mode);
            continue;
        }
        int run_first = box_width, run_last = 0;
        for (int i = 0; i < box_width; ++i, u += step_u, v += step_v) {
            if (!(u >= 0 && v >= 0 && u < width && v < height)) continue;
            int sx = int(u), sy = int(v);
            if (mirror) sx = source.width - 1 - sx;
            gathered[i] = source.pixels[size_t(sy) * source.stride + sx];
            run_first = std::min(run_first, i);
            run_last = i + 1;
        }
        if (run_first < run_last)
            put_rect(row + run_first, gathered + run_first, 0, run_last - run_first, 1, mode);
    }
}

void fill(int x1, int y1, int x2, int y2, uint32_t colour, int opacity) {
    kernels->fill(back_pixels + y1 * kScreenWidth + x1, x2 - x1, y2 - y1, colour, opacity, kScreenWidth - x1);
}

RectPut whole_put(const BlitSource& source, bool transparent) {
    if (transparent && source.runs) return nullptr;  // blit() draws only the runs
    return kernels->choose(put_mode(source, transparent));
}

const Blitters fast = {blit, blit_over_black, blit_rotated, fill, whole_put};

}  // namespace

const Blitters* blitters = &fast;

bool brighten_picture(uint32_t* dst, const BlitSource& source) {
    return kernels->brighten(dst, source.pixels, source.stride, source.width, source.height);
}

BlitterKind fastest_blitters() {
    if (processor_has_avx2()) return BlitterKind::avx2;
    return KIT_HAVE_SSE2 ? BlitterKind::sse2 : BlitterKind::reference;
}

bool blitters_available(BlitterKind kind) {
    if (kind == BlitterKind::avx2) return processor_has_avx2();
    if (kind == BlitterKind::sse2) return KIT_HAVE_SSE2;
    return true;
}

bool use_blitters(BlitterKind kind) {
    if (!blitters_available(kind)) return false;
    blitters = kind == BlitterKind::reference ? &reference_blitters : &fast;
#if KIT_HAVE_SSE2
    kernels = &sse2_kernels;
#endif
#if KIT_HAVE_AVX2
    if (kind == BlitterKind::avx2) kernels = &avx2_kernels;
#endif
    return true;
}

// The fastest inner loops from the start.
[[maybe_unused]] const bool chosen = use_blitters(fastest_blitters());

}  // namespace kit
