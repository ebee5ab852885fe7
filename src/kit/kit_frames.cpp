// The back buffer, the last presented frame and the drawing calls not yet
// carried out.
//
// Drawing is deferred in every backend: each drawing call is kept, with the
// drawing state it was made under, in the list of the frame it draws into,
// and the list is carried out only when something reads that frame (a
// pixel, a screenshot, the script runner's `shot`, the window showing it at
// present). A headless pass whose frame nobody reads costs no drawing. The
// pixels are exactly those of drawing at once: the same blitters run in the
// same order under the same state, and a clear drops the calls it would
// have painted over.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit_blend.h"
#include "kit/kit_internal.h"

namespace kit {

uint32_t* back_pixels = nullptr;

namespace {

struct DrawCall {
    enum Kind : uint8_t { kImage, kRotated, kBox, kLine, kText, kList };
    Kind kind;
    bool transparent;  // pictures and lists; for boxes: filled
    bool mirror;
    DrawState state;
    int handle;        // pictures; for lines: the thickness
    int x1, y1, x2, y2;
    uint32_t colour;
    double cx, cy, scale, angle;
    uint32_t data_begin, data_length;  // the text of a text call, the items of a list
};

struct Frame {
    std::vector<uint32_t> pixels;
    // To be black, but not filled yet: the first drawing may cover it whole
    // (the play screen's backdrop does, every pass).
    bool clear_pending = false;
    std::vector<DrawCall> calls;  // not yet carried out, in order
    std::string text;             // the strings of the text calls
    std::vector<KitDrawItem> items;  // the items of the lists
    void drop_calls() {
        calls.clear();
        text.clear();
        items.clear();
    }
};

// `back` is what the game draws into; `last` is the last presented frame
// once it has left the back buffer (`frame_in_back` while the back buffer
// still is that frame, unchanged).
Frame back, last;
bool frame_in_back = false;
bool deferral_on = true;
Frame* replay_frame = nullptr;  // the frame whose calls are being carried out

void fill_clear(Frame& frame) {
    if (!frame.clear_pending) return;
    frame.clear_pending = false;
    uint32_t* p = frame.pixels.data();
    size_t n = frame.pixels.size(), i = 0;
#if defined(__SSE2__)
    // Streaming stores: the 3 MB of black go to memory without first
    // reading each line into the cache and pushing other data out of it.
    for (; i < n && (reinterpret_cast<uintptr_t>(p + i) & 15); ++i) p[i] = 0xFF000000u;
    const __m128i black = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(p + i), black);
    _mm_sfence();
#endif
    for (; i < n; ++i) p[i] = 0xFF000000u;
}

void run_call(const DrawCall& call, const Frame& frame) {
    switch (call.kind) {
    case DrawCall::kImage: draw_image_now(call.x1, call.y1, call.handle, call.transparent); break;
    case DrawCall::kRotated:
        draw_image_rotated_now(call.cx, call.cy, call.scale, call.angle, call.handle, call.transparent, call.mirror);
        break;
    case DrawCall::kBox: draw_box_now(call.x1, call.y1, call.x2, call.y2, call.colour, call.transparent); break;
    case DrawCall::kLine: draw_line_now(call.x1, call.y1, call.x2, call.y2, call.colour, call.handle); break;
    case DrawCall::kText:
        draw_text_now(call.x1, call.y1, call.colour, std::string_view(frame.text).substr(call.data_begin, call.data_length));
        break;
    case DrawCall::kList:
        draw_list_now(frame.items.data() + call.data_begin, int(call.data_length), call.transparent);
        break;
    }
}

// Carries out the frame's deferred calls (and its clear) in its pixels.
void carry_out(Frame& frame) {
    // Drawing at once calls this before every picture: nothing to do.
    if (frame.calls.empty() && !frame.clear_pending) return;
    if (frame.calls.empty() || frame.pixels.empty()) {
        frame.drop_calls();
        if (!frame.pixels.empty()) fill_clear(frame);
        return;
    }
    uint32_t* const target = back_pixels;
    const DrawState state = draw_state;
    const bool drawing_was_off = sim_drawing_off;  // the calls were made while drawing was on
    sim_drawing_off = false;
    back_pixels = frame.pixels.data();
    replay_frame = &frame;
    for (const DrawCall& call : frame.calls) {
        draw_state = call.state;
        refresh_bright_lut();
        run_call(call, frame);
    }
    replay_frame = nullptr;
    frame.drop_calls();
    fill_clear(frame);  // when no call drew
    back_pixels = target;
    sim_drawing_off = drawing_was_off;
    draw_state = state;
    refresh_bright_lut();
}

// Drawing goes on after a present without a clear: the presented frame is
// finished and copied aside first.
void move_presented_frame_aside() {
    if (!frame_in_back) return;
    carry_out(back);
    last.pixels = back.pixels;
    last.clear_pending = false;
    last.drop_calls();
    frame_in_back = false;
}

// Drawing that goes on and on without a clear or a read (a benchmark, a
// test) is carried out in batches, so the lists stay small.
constexpr size_t kMaxDeferredCalls = 1 << 16;
constexpr size_t kMaxDeferredText = size_t(4) << 20;
constexpr size_t kMaxDeferredItems = size_t(1) << 18;

DrawCall& new_call(DrawCall::Kind kind) {
    move_presented_frame_aside();
    if (back.calls.size() >= kMaxDeferredCalls || back.text.size() >= kMaxDeferredText ||
        back.items.size() >= kMaxDeferredItems)
        carry_out(back);
    DrawCall& call = back.calls.emplace_back();
    call.kind = kind;
    call.state = draw_state;
    return call;
}

}  // namespace

void frames_start() {
    back.pixels.assign(size_t(kScreenWidth) * kScreenHeight, 0xFF000000u);
    back_pixels = back.pixels.data();
}

void frames_stop() {
    back = Frame();
    last = Frame();
    back_pixels = nullptr;
    frame_in_back = false;
    replay_frame = nullptr;
}

bool drawing_deferred() { return deferral_on && !replay_frame; }

void set_drawing_deferred(bool on) {
    carry_out(back);
    deferral_on = on;
    refresh_bright_lut();  // not kept up to date while calls are deferred
}

// A call is kept only when drawing it now could change a pixel.
static bool worth_keeping() { return back_pixels && !clip_empty() && current_opacity() != 0; }

void defer_image(int x, int y, int handle, bool transparent) {
    if (!worth_keeping()) return;
    DrawCall& call = new_call(DrawCall::kImage);
    call.x1 = x, call.y1 = y, call.handle = handle, call.transparent = transparent;
}

void defer_image_rotated(double cx, double cy, double scale, double angle, int handle, bool transparent,
                         bool mirror) {
    if (!worth_keeping()) return;
    DrawCall& call = new_call(DrawCall::kRotated);
    call.cx = cx, call.cy = cy, call.scale = scale, call.angle = angle;
    call.handle = handle, call.transparent = transparent, call.mirror = mirror;
}

void defer_box(int x1, int y1, int x2, int y2, uint32_t colour, bool fill) {
    if (!worth_keeping()) return;
    DrawCall& call = new_call(DrawCall::kBox);
    call.x1 = x1, call.y1 = y1, call.x2 = x2, call.y2 = y2, call.colour = colour, call.transparent = fill;
}

void defer_line(int x1, int y1, int x2, int y2, uint32_t colour, int thickness) {
    if (!worth_keeping()) return;
    DrawCall& call = new_call(DrawCall::kLine);
    call.x1 = x1, call.y1 = y1, call.x2 = x2, call.y2 = y2, call.colour = colour, call.handle = thickness;
}

void defer_text(int x, int y, uint32_t colour, std::string_view text) {
    if (!worth_keeping()) return;
    DrawCall& call = new_call(DrawCall::kText);
    call.x1 = x, call.y1 = y, call.colour = colour;
    call.data_begin = uint32_t(back.text.size());
    call.data_length = uint32_t(text.size());
    back.text.append(text);
}

void defer_list(const KitDrawItem* items, int count, bool transparent) {
    if (!worth_keeping()) return;
    DrawCall& call = new_call(DrawCall::kList);
    call.transparent = transparent;
    call.data_begin = uint32_t(back.items.size());
    call.data_length = uint32_t(count);
    back.items.insert(back.items.end(), items, items + count);
}

const uint32_t* presented_frame() {
    if (frame_in_back) {
        carry_out(back);
        return back.pixels.data();
    }
    if (last.pixels.empty()) return nullptr;
    carry_out(last);
    return last.pixels.data();
}

void present_back_buffer() {
    // Kept where it is: copied aside only if drawing goes on without a
    // clear, finished only when something reads it (the window backend
    // does at once, to show it).
    if (!sim_drawing_off) frame_in_back = true;
}

void settle_back_buffer() {
    if (replay_frame) return;
    carry_out(back);
}

void before_drawing() {
    if (replay_frame) {
        fill_clear(*replay_frame);
        return;
    }
    move_presented_frame_aside();
    carry_out(back);
}

bool take_pending_clear() {
    Frame& frame = replay_frame ? *replay_frame : back;
    if (!frame.clear_pending || (!replay_frame && (frame_in_back || !back.calls.empty()))) return false;
    frame.clear_pending = false;
    return true;
}

void clear_back_buffer() {
    if (!back_pixels || replay_frame) return;
    if (frame_in_back) {
        // The presented frame, with its calls still to carry out, becomes
        // the last frame; the back buffer takes the older one's memory.
        last.pixels.resize(back.pixels.size());
        std::swap(last, back);
        back_pixels = back.pixels.data();
        frame_in_back = false;
    }
    back.drop_calls();
    back.clear_pending = true;
}

}  // namespace kit
