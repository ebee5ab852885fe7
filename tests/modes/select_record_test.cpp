// The select's record read-out, seen on screen: a digit strip whose tile d
// has its own colour shows which digit stands in each of the four places.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using vrexion_test::make_game_dir;
using vrexion_test::run_script;

uint8_t digit_red(int d) { return uint8_t(20 + 20 * d); }

// image/image/suuzi2.png: 10 tiles of 60 x 80, tile d filled with
// (20 + 20 d, 200, 90).
bool write_digit_strip(const std::string& path) {
    const int width = 600;
    const int height = 80;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            p[0] = digit_red(x / 60);
            p[1] = 200;
            p[2] = 90;
            p[3] = 255;
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// The digit shown at each of the four places of a 1024 x 768 screenshot,
// or -1 where no digit tile is seen.
std::vector<int> digits_on_screen(const std::string& shot) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<int> digits;
    if (!png_image_begin_read_from_file(&image, shot.c_str())) return digits;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return digits;
    for (int k = 0; k < 4; ++k) {
        const int x = 410 + 50 * k + 25;  // inside the tile, left of the next one
        const int y = 320;
        const uint8_t* p = &pixels[(size_t(y) * image.width + x) * 3];
        int found = -1;
        for (int d = 0; d < 10; ++d)
            if (p[0] == digit_red(d) && p[1] == 200 && p[2] == 90) found = d;
        digits.push_back(found);
    }
    return digits;
}

TEST(SelectRecord, FourDigitsOfTheChosenGamesRecord) {
    const std::string dir = make_game_dir(false);
    std::filesystem::create_directories(dir + "/image/image");
    ASSERT_TRUE(write_digit_strip(dir + "/image/image/suuzi2.png"));
    const auto result = run_script(dir, R"(set save.random_run_best_stage 12345
set menu_fade_level 255
mode 5
run 1
shot target.png
tap RIGHT
run 1
shot random.png
set save.random_run_best_stage 407
run 1
shot random407.png
)");
    ASSERT_EQ(result.status, 0) << result.output;
    // No target game record yet: four zeros.
    EXPECT_EQ(digits_on_screen(dir + "/target.png"), (std::vector<int>{0, 0, 0, 0}));
    // The thousands place is taken modulo 10 like the others.
    EXPECT_EQ(digits_on_screen(dir + "/random.png"), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(digits_on_screen(dir + "/random407.png"), (std::vector<int>{0, 4, 0, 7}));
}

}  // namespace
