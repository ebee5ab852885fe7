// The read-back of frames for the script runner and tests.
#include <cstring>
#include <string>

#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

using namespace kit;

namespace {

// Compares the last strlen(ending) characters of text, folding only ASCII A-Z to lower case. A
// text shorter than the ending never matches, so "SHOT.BMP" matches ".bmp" and "P" does not.
bool ends_with_ignoring_case(const char* text, size_t length, const char* ending) {
    const size_t ending_length = std::strlen(ending);
    if (length < ending_length) return false;
    for (size_t i = 0; i < ending_length; ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(text[length - ending_length + i]) != lower(ending[i])) return false;
    }
    return true;
}

}  // namespace

// Fails without a path, before any frame has been presented, when encoding yields nothing, or when
// the write fails. A ".bmp" ending in any case picks BMP, and any other path picks PNG.
bool kit_sim_write_last_frame(const char* path) {
    const uint32_t* frame = presented_frame();
    if (!path || !frame) return false;
    size_t length = std::strlen(path);
    bool bmp = length >= 4 && ends_with_ignoring_case(path, length, ".bmp");
    std::vector<uint8_t> file = bmp ? encode_bmp24(frame, kScreenWidth, kScreenHeight, kScreenWidth)
                                    : encode_png24(frame, kScreenWidth, kScreenHeight, kScreenWidth);
    return !file.empty() && kit_write_file_atomic(path, file.data(), file.size());
}

// Reads the back buffer being drawn, not the presented frame, after settle_back_buffer.
// Out-of-range points or a missing buffer give 0, and the top byte is masked off.
uint32_t kit_sim_pixel(int x, int y) {
    if (!back_pixels || x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
    settle_back_buffer();
    return back_pixels[y * kScreenWidth + x] & 0xFFFFFFu;
}

uint32_t kit_sim_frame_pixel(int x, int y) {
    const uint32_t* frame = presented_frame();
    if (!frame || x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
    return frame[size_t(y) * kScreenWidth + x] & 0xFFFFFFu;
}
