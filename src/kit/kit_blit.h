// The software blitters behind the drawing calls (kit-internal). Two sets
// give the same pixels: the plain scalar reference and the vectorised fast
// set (SSE2, or AVX2 where the processor has it). The kit draws with the
// fast set; tests and benchmarks switch to the reference to compare.
#pragma once

#include <cstdint>

namespace kit {

// A rectangle of a decoded picture: `pixels` is its top-left pixel, rows
// are `stride` pixels apart.
struct BlitSource {
    const uint32_t* pixels;
    int stride, width, height;
    bool has_alpha;  // some pixel of the picture is not fully opaque; its black pixels then have alpha 0
    // The pixels are a copy already under the current draw brightness: the
    // fast set puts them down as at full brightness.
    bool brightened = false;
    // Optional: for each row of the rectangle, runs[row_runs[row] ..
    // row_runs[row + 1]) are [start, end) column pairs of the picture
    // (whose column run_x is the rectangle's first) outside which every
    // pixel is skipped by a transparent draw.
    const uint32_t* row_runs = nullptr;
    const uint16_t* runs = nullptr;
    int run_x = 0;
};

// A loop chosen once for many draws alike: puts a rectangle of `width` x
// `height` pixels from `src` (rows `src_stride` apart) at `dst` on the
// back buffer, at `opacity`.
using RectPut = void (*)(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height, int opacity);

// Callers have checked the back buffer, the clip rectangle and a non-zero
// opacity; the blitters read the rest of the drawing state.
struct Blitters {
    // `source` with its top-left pixel at (x, y).
    void (*blit)(const BlitSource& source, int x, int y, bool transparent);
    // The same onto a screen that is to be black first (a pending clear),
    // for a picture that covers the whole screen and clip.
    void (*blit_over_black)(const BlitSource& source, int x, int y, bool transparent);
    // `source` centred on (cx, cy), scaled and turned clockwise by `angle`
    // radians (scale positive and finite, angle finite, centre within 1e7).
    void (*blit_rotated)(const BlitSource& source, double cx, double cy, double scale, double angle,
                         bool transparent, bool mirror);
    // The rectangle x1..x2-1 by y1..y2-1 (already clipped, not empty) in
    // `colour` (0xRRGGBB, brightness applied) at `opacity` 1..255.
    void (*fill)(int x1, int y1, int x2, int y2, uint32_t colour, int opacity);
    // The loop that draws `source`, or pictures like it (the same alpha,
    // brightness copy and runs), under the current drawing state where it
    // lies whole inside the clip, as blit() would, at the current opacity;
    // null where blit() is to be called.
    RectPut (*whole_put)(const BlitSource& source, bool transparent);
};

extern const Blitters reference_blitters;

// `source` under the current draw brightness,
// alpha kept, into `dst` (width x height pixels, rows packed), with the
// fast inner loops. True when a pixel that was not black became black.
bool brighten_picture(uint32_t* dst, const BlitSource& source);

// Where a rotated draw lands: the screen box it may touch (clipped, x1..x2-1
// by y1..y2-1), the turn's cosine and sine (right angles exact) and the
// inverse scale. False when nothing can be drawn.
struct RotatedBox {
    double c, s, inv, half_w, half_h;
    int x1, y1, x2, y2;
};
bool rotated_box(const BlitSource& source, double cx, double cy, double scale, double angle, RotatedBox& box);

// Which inner loops the fast set uses.
enum class BlitterKind { reference, sse2, avx2 };
// Whether the kit can draw with a set here: false for a set of vector loops
// this build leaves out (SSE2 and AVX2 off x86) or the processor lacks
// (AVX2).
bool blitters_available(BlitterKind kind);
// Chooses the blitters the kit draws with; false (nothing changed) for a
// set that is not available. The default is the fastest available.
bool use_blitters(BlitterKind kind);
BlitterKind fastest_blitters();
extern const Blitters* blitters;

// Inner loops over rectangles of the back buffer (rows kScreenWidth apart)
// from source rows `src_stride` apart. One set per instruction set.
struct PutMode {
    bool transparent;  // black skipped, the picture's alpha applies
    bool plain;        // full brightness: colours as they are
    int opacity;       // 1..255
    bool has_alpha;    // the picture has pixels that are not fully opaque (and black ones of alpha 0)
    // The destination is to be black first (put only): it is not read, and
    // every pixel of the rectangle is written.
    bool over_black = false;
};
// A transparent draw of a picture's runs (BlitSource::runs): for each of
// `height` rows, the runs runs[row_runs[y] .. row_runs[y + 1]) cut to the
// picture columns [first, last); picture column c of row y is src[c] of
// the source row and lands on dst[shift + c] of the screen row (rows
// src_stride and kScreenWidth apart, from y = 0).
struct RunRows {
    uint32_t* dst;
    const uint32_t* src;
    int src_stride;
    const uint32_t* row_runs;
    const uint16_t* runs;
    int first, last, height;
    int64_t shift;
};
struct SpanKernels {
    // Every pixel copied, made opaque.
    void (*copy)(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height);
    // Pure black skipped, the rest copied as it is (opaque pictures only).
    void (*copy_skip_black)(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height);
    // Every pixel put down as put_pixel does.
    void (*put)(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height, const PutMode& mode);
    // `room` is the number of pixels from dst to the end of its row: a
    // translucent fill narrower than a vector may read and write back the
    // pixels after it up to a whole vector when they fit.
    void (*fill)(uint32_t* dst, int width, int height, uint32_t colour, int opacity, int room);
    // The runs, each put down as put_rect would put it (transparent).
    void (*put_runs)(const RunRows& rows, const PutMode& mode);
    // The source under the draw brightness into `dst` (rows `width` apart,
    // alpha kept); true when a pixel that was not black became black.
    bool (*brighten)(uint32_t* dst, const uint32_t* src, int src_stride, int width, int height);
    // The loop put() runs for the mode (not over black).
    RectPut (*choose)(const PutMode& mode);
};
extern const SpanKernels sse2_kernels;
extern const SpanKernels avx2_kernels;

}  // namespace kit
