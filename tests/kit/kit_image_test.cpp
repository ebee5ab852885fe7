// Picture decoding: PNG colour types, JPEG, pixel images, and damaged or
// hostile files failing cleanly.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"
#include "kit_fixtures.h"
#include "test_support.h"

namespace {

using ImageTest = KitTest;

TEST_F(ImageTest, PngOfEveryColourTypeLoadsAsRgba) {
    const int types[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_PALETTE,
                         PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    for (int type : types) {
        write_file("p.png", png_bytes_of_type(type, 5, 3, 0x42));
        int handle = kit_load_pixel_image("p.png");
        ASSERT_GE(handle, 0) << "type " << type;
        int w = 0, h = 0;
        EXPECT_EQ(kit_pixel_image_size(handle, &w, &h), 0);
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 3);
        int r, g, b, a;
        ASSERT_EQ(kit_read_pixel(handle, 4, 2, &r, &g, &b, &a), 0);
        EXPECT_EQ(r, 0x42) << "type " << type;
        EXPECT_EQ(g, 0x42);
        EXPECT_EQ(b, 0x42);
        EXPECT_EQ(a, 255);
        EXPECT_EQ(kit_read_pixel(handle, 5, 0, &r, &g, &b, &a), -1);
        EXPECT_EQ(kit_read_pixel(handle, 0, -1, &r, &g, &b, &a), -1);
        kit_free_pixel_image(handle);
        EXPECT_EQ(kit_pixel_image_size(handle, &w, &h), -1);
    }
}

TEST_F(ImageTest, PixelImageKeepsAlphaAndJpegLoads) {
    write_png("a.png", 2, 1, {0x80102030, 0xFFFFFFFF});
    int handle = kit_load_pixel_image("a.png");
    int r, g, b, a;
    ASSERT_EQ(kit_read_pixel(handle, 0, 0, &r, &g, &b, &a), 0);
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{0x10, 0x20, 0x30, 0x80}));

    write_file("b.jpg", jpeg_bytes(24, 21, 200, 40, 90));
    int jpeg = kit_load_pixel_image("b.jpg");
    ASSERT_GE(jpeg, 0);
    int w = 0, h = 0;
    kit_pixel_image_size(jpeg, &w, &h);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 21);
    ASSERT_EQ(kit_read_pixel(jpeg, 10, 10, &r, &g, &b, &a), 0);
    EXPECT_NEAR(r, 200, 4);
    EXPECT_NEAR(g, 40, 4);
    EXPECT_NEAR(b, 90, 4);
    int image = kit_load_image("b.jpg");
    kit_image_size(image, &w, &h);
    EXPECT_EQ(w, 24);
}

// The background decoding takes a picture a few rows a step: every step
// size gives the pixels of the whole decode, interlaced files too, and a
// file that breaks off fails in a later step with the picture emptied.
TEST(PictureDecodeTest, StepsOfRowsGiveTheWholeDecodesPixels) {
    for (bool interlaced : {false, true}) {
        const std::vector<uint8_t> file = patterned_png(37, 29, interlaced);
        ASSERT_FALSE(file.empty());
        kit::Pixels whole;
        ASSERT_TRUE(kit::decode_picture(file.data(), file.size(), whole));
        for (int rows : {1, 5, 29, 1000}) {
            kit::Pixels stepped;
            kit::PictureDecoder decode = kit::start_picture_decode(file.data(), file.size(), stepped);
            int steps = 1;
            while (kit::continue_picture_decode(*decode, rows)) ++steps;
            EXPECT_TRUE(kit::picture_decoded(*decode)) << interlaced << " " << rows;
            EXPECT_EQ(stepped.width, 37);
            EXPECT_EQ(stepped.height, 29);
            EXPECT_TRUE(std::equal(stepped.data.begin(), stepped.data.end(), whole.data.begin(), whole.data.end()))
                << "interlaced " << interlaced << ", " << rows << " rows a step";
            // Adam7 reads each row once per pass it has pixels in: 7 passes.
            const int row_reads = interlaced ? 7 * 29 : 29;
            EXPECT_EQ(steps, (row_reads + rows - 1) / rows) << interlaced << " " << rows;
        }
        const std::vector<uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(file.size() / 2));
        kit::Pixels broken;
        kit::PictureDecoder decode = kit::start_picture_decode(cut.data(), cut.size(), broken);
        EXPECT_EQ(broken.width, 37);  // the header was whole
        int steps = 0;
        while (kit::continue_picture_decode(*decode, 2) && steps < 10000) ++steps;
        EXPECT_FALSE(kit::picture_decoded(*decode));
        EXPECT_TRUE(broken.data.empty());
        // Given up half way: the reader is let go with the decoder.
        kit::Pixels half;
        kit::PictureDecoder dropped = kit::start_picture_decode(file.data(), file.size(), half);
        EXPECT_TRUE(kit::continue_picture_decode(*dropped, 3));
        dropped.reset();
    }
}

// A screen-sized picture handed to the background decoding ahead draws as
// one decoded at its first draw; a handle that names nothing is let be.
TEST_F(ImageTest, APictureDecodedAheadDrawsAsAtItsFirstDraw) {
    std::vector<uint32_t> pixels(size_t(1024) * 768);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    write_png("big.png", 1024, 768, pixels);
    const int ahead = kit_load_image("big.png");
    const int at_draw = kit_load_image("big.png");
    ASSERT_GE(ahead, 0);
    kit_decode_image_soon(ahead);
    kit_decode_image_soon(ahead);  // once is enough: nothing changes
    kit_decode_image_soon(-1);
    kit_decode_image_soon(1 << 20);
    for (int handle : {ahead, at_draw}) {
        kit_clear_screen();
        kit_draw_image(0, 0, handle, 0);
        for (int at : {0, 1023, 1024 * 400 + 517, 1024 * 768 - 1})
            EXPECT_EQ(kit_sim_pixel(at % 1024, at / 1024), pixels[size_t(at)] & 0xFFFFFFu) << handle << " " << at;
    }
}

// Sets a big-endian 32-bit value.
void put_be32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (24 - 8 * i));
}

TEST_F(ImageTest, DamagedAndHostileFilesFailCleanly) {
    const std::vector<uint8_t> good_png = png_bytes(16, 16, std::vector<uint32_t>(256, 0xFF336699));
    const std::vector<uint8_t> good_jpeg = jpeg_bytes(16, 16, 10, 20, 30);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    files.push_back({"empty", {}});
    files.push_back({"random bytes", std::vector<uint8_t>(300, 0x5A)});
    files.push_back({"png signature only", {good_png.begin(), good_png.begin() + 8}});
    files.push_back({"png cut in its header", {good_png.begin(), good_png.begin() + 20}});
    {
        // Width of 100000 x 100000 with a recomputed-or-not CRC: rejected
        // before any allocation either way.
        auto huge = good_png;
        put_be32(huge, 16, 100000);
        put_be32(huge, 20, 100000);
        files.push_back({"png huge", huge});
        auto zero = good_png;
        put_be32(zero, 16, 0);
        files.push_back({"png zero width", zero});
    }
    files.push_back({"jpeg header only", {good_jpeg.begin(), good_jpeg.begin() + 4}});
    files.push_back({"jpeg cut in headers", {good_jpeg.begin(), good_jpeg.begin() + 100}});
    {
        // The frame header (SOF0) claims 60000 x 60000.
        auto huge = good_jpeg;
        for (size_t i = 2; i + 9 < huge.size(); ++i)
            if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
                huge[i + 5] = 0xEA; huge[i + 6] = 0x60;
                huge[i + 7] = 0xEA; huge[i + 8] = 0x60;
                break;
            }
        files.push_back({"jpeg huge", huge});
    }
    for (const auto& [name, bytes] : files) {
        write_file("bad.img", bytes);
        EXPECT_EQ(kit_load_image("bad.img"), -1) << name;
        EXPECT_EQ(kit_load_pixel_image("bad.img"), -1) << name;
        int tiles[2] = {3, 3};
        EXPECT_EQ(kit_load_tile_strip("bad.img", 2, 2, 1, 1, 1, tiles), -1) << name;
        EXPECT_EQ(tiles[0], -1);
    }
    // Pictures are decoded after loading: a file whose header is sound but
    // whose data is damaged loads, then draws nothing (a pixel image, read
    // at once, still fails).
    std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged;
    for (size_t cut : {33u, 50u, unsigned(good_png.size() - 20)})
        damaged.push_back({"png cut at " + std::to_string(cut), {good_png.begin(), good_png.begin() + cut}});
    {
        auto broken = good_png;
        for (size_t i = 41; i < broken.size() - 12 && i < 60; ++i) broken[i] ^= 0xFF;
        damaged.push_back({"png damaged data", broken});
    }
    for (const auto& [name, bytes] : damaged) {
        write_file("bad.img", bytes);
        EXPECT_EQ(kit_load_pixel_image("bad.img"), -1) << name;
        int handle = kit_load_image("bad.img");
        kit_set_draw_brightness(255, 255, 255);
        kit_set_blend_mode(0, 0);
        kit_clear_screen();
        kit_draw_image(0, 0, handle, 0);
        kit_draw_image_rotated(100, 100, 2.0, 0.5, handle, 1);
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < 200; x += 7) ASSERT_EQ(kit_sim_pixel(x, y), 0u) << name;
    }
    // Whatever happened before, good files still load.
    write_file("ok.png", good_png);
    EXPECT_GE(kit_load_image("ok.png"), 0);
}

TEST_F(ImageTest, TruncatedJpegDataGivesAPictureOfTheRightSizeOrFails) {
    // libjpeg fills missing scan data with grey and warns; either way the
    // result is a whole picture or nothing.
    const std::vector<uint8_t> good = jpeg_bytes(64, 64, 10, 200, 30);
    write_file("cut.jpg", {good.begin(), good.begin() + good.size() / 2});
    int handle = kit_load_pixel_image("cut.jpg");
    if (handle >= 0) {
        int w = 0, h = 0;
        kit_pixel_image_size(handle, &w, &h);
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 64);
    }
}

}  // namespace

// A program may end without kit_shutdown (a tool, a benchmark, an early
// return): the picture decoding worker must not keep the exit waiting.
TEST(ImageDeathTest, ExitWithoutShutdownEndsWhileTheDecoderWaits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = vrexion_test::make_temp_dir();
    EXPECT_EXIT(
        {
            alarm(20);  // a hanging exit ends by the alarm signal instead
            if (chdir(dir.c_str()) != 0) std::_Exit(3);
            kit_sim_enable();
            if (kit_startup() != 0) std::_Exit(4);
            write_png("a.png", 4, 4, std::vector<uint32_t>(16, 0xFF336699));
            if (kit_load_image("a.png") < 0) std::_Exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
