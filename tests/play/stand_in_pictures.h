// Stand-in pictures whose tiles each have their own flat colour, so a
// screenshot tells which tile was drawn where.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace play_test {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
        return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
    }
};

// A strip of `columns` x `rows` tiles of `width` x `height`, numbered row by
// row; tile t is filled with colour_of(t), fully opaque.
template <typename ColourOf>
bool write_tile_strip(const std::string& path, int columns, int rows, int width, int height, ColourOf colour_of) {
    return vrexion_test::write_rgba_png(path, columns * width, rows * height, [&](int x, int y, uint8_t* p) {
        const Rgb c = colour_of((y / height) * columns + x / width);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    });
}

// The pixels of a screenshot, row by row; empty when it cannot be read.
struct Shot {
    int width = 0;
    std::vector<uint8_t> rgb;
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

inline Shot read_shot(const std::string& path) {
    Shot shot;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return shot;
    image.format = PNG_FORMAT_RGB;
    shot.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) {
        shot.rgb.clear();
        return shot;
    }
    shot.width = int(image.width);
    return shot;
}

}  // namespace play_test
