// Screenshots that show which small digits a screen drew: a stand-in
// digit strip whose tile d has its own colour, and reading it back.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace modes_test {

inline uint8_t digit_red(int d) { return uint8_t(20 + 20 * d); }

// image/image/suuzi2.png: 10 tiles of 60 x 80, tile d filled with
// (20 + 20 d, 200, 90).
inline bool write_digit_strip(const std::string& path) {
    return vrexion_test::write_rgba_png(path, 600, 80, [](int x, int, uint8_t* p) {
        p[0] = digit_red(x / 60);
        p[1] = 200;
        p[2] = 90;
        p[3] = 255;
    });
}

// The digits shown in a 1024 x 768 screenshot by four small-digit tiles
// whose top-left corners stand 50 pixels apart from (left, top); -1 where
// no digit tile is seen.
inline std::vector<int> digits_on_screen(const std::string& shot, int left, int top) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<int> digits;
    if (!png_image_begin_read_from_file(&image, shot.c_str())) return digits;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return digits;
    for (int k = 0; k < 4; ++k) {
        const int x = left + 50 * k + 25;  // inside the tile, left of the next one
        const int y = top + 40;
        const uint8_t* p = &pixels[(size_t(y) * image.width + x) * 3];
        int found = -1;
        for (int d = 0; d < 10; ++d)
            if (p[0] == digit_red(d) && p[1] == 200 && p[2] == 90) found = d;
        digits.push_back(found);
    }
    return digits;
}

}  // namespace modes_test
