// Simulation-mode switches and the read-back of frames for the script
// runner and tests.
#include <cstring>
#include <strings.h>
#include <string>

#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

using namespace kit;

void kit_sim_enable() {
    if (!started) sim_mode = true;
}

bool kit_sim_enabled() { return sim_mode; }

bool kit_sim_write_last_frame(const char* path) {
    const uint32_t* frame = presented_frame();
    if (!path || !frame) return false;
    size_t length = std::strlen(path);
    bool bmp = length >= 4 && strcasecmp(path + length - 4, ".bmp") == 0;
    std::vector<uint8_t> file = bmp ? encode_bmp24(frame, kScreenWidth, kScreenHeight, kScreenWidth)
                                    : encode_png24(frame, kScreenWidth, kScreenHeight, kScreenWidth);
    return !file.empty() && kit_write_file_atomic(path, file.data(), file.size());
}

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
