// Drawing rules the screens depend on: box and clip edges, brightness,
// blend opacity, transparency, rotation, mirror, tiles, text.
#include <cmath>
#include <limits>
#include <string>

#include "kit/kit.h"
#include "kit/sim.h"
#include "kit_fixtures.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

using DrawTest = KitTest;

TEST_F(DrawTest, FilledBoxCoversExclusiveEdgesAndOutlineOnlyBorder) {
    kit_draw_box(10, 10, 20, 15, kWhite, 1);
    EXPECT_EQ(pixel(10, 10), kWhite);
    EXPECT_EQ(pixel(19, 14), kWhite);
    EXPECT_EQ(pixel(20, 14), 0u);
    EXPECT_EQ(pixel(19, 15), 0u);
    EXPECT_EQ(pixel(9, 10), 0u);

    kit_draw_box(100, 100, 110, 106, kWhite, 0);
    for (auto [x, y] : {std::pair{100, 100}, {109, 100}, {100, 105}, {109, 105}, {104, 100}, {100, 103}})
        EXPECT_EQ(pixel(x, y), kWhite) << x << "," << y;
    EXPECT_EQ(pixel(104, 103), 0u);
    EXPECT_EQ(pixel(110, 103), 0u);
    EXPECT_EQ(pixel(104, 106), 0u);

    // An inverted or empty box draws nothing.
    kit_draw_box(300, 300, 290, 310, kWhite, 1);
    kit_draw_box(300, 300, 300, 310, kWhite, 1);
    EXPECT_EQ(pixel(295, 305), 0u);
    EXPECT_EQ(pixel(300, 305), 0u);
}

TEST_F(DrawTest, ClipRectangleIsExclusiveClampedAndEmptySuppressesAll) {
    kit_set_clip_rect(100, 100, 200, 150);
    kit_draw_box(0, 0, 1024, 768, kWhite, 1);
    EXPECT_EQ(pixel(100, 100), kWhite);
    EXPECT_EQ(pixel(199, 149), kWhite);
    EXPECT_EQ(pixel(200, 120), 0u);
    EXPECT_EQ(pixel(150, 150), 0u);
    EXPECT_EQ(pixel(99, 120), 0u);

    kit_clear_screen();
    kit_set_clip_rect(-50, -50, 5000, 5000);  // clamped to the screen
    kit_draw_box(-10, -10, 2000, 2000, kWhite, 1);
    EXPECT_EQ(pixel(0, 0), kWhite);
    EXPECT_EQ(pixel(1023, 767), kWhite);

    kit_clear_screen();
    kit_set_clip_rect(50, 50, 50, 80);  // empty
    write_png("p.png", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    int image = kit_load_image("p.png");
    ASSERT_GE(image, 0);
    kit_draw_box(0, 0, 1024, 768, kWhite, 1);
    kit_draw_image(49, 60, image, 0);
    kit_draw_line(0, 60, 100, 60, kWhite, 1);
    kit_draw_text(40, 55, kWhite, "AAAA");
    for (int x = 0; x < 100; ++x) ASSERT_EQ(pixel(x, 60), 0u) << x;
}

// With drawing off, a pass costs no pixels: clearing, drawing and
// presenting leave the back buffer and the last frame as they were.
TEST_F(DrawTest, DrawingOffLeavesBufferAndLastFrameAlone) {
    write_png("p.png", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    const int image = kit_load_image("p.png");
    ASSERT_GE(image, 0);
    kit_draw_box(0, 0, 10, 10, kWhite, 1);
    kit_present();
    kit_sim_set_drawing(false);
    kit_clear_screen();
    kit_draw_box(20, 20, 30, 30, kWhite, 1);
    kit_draw_image(40, 40, image, 0);
    kit_draw_image_rotated(60.0, 60.0, 2.0, 0.5, image, 0);
    kit_draw_line(0, 80, 100, 80, kWhite, 1);
    kit_draw_text(0, 90, kWhite, "AAAA");
    kit_present();
    EXPECT_EQ(pixel(5, 5), kWhite);  // not cleared
    for (int at : {25, 40, 60, 80}) EXPECT_EQ(pixel(at, at), 0u) << at;
    for (int x = 0; x < 40; ++x) EXPECT_EQ(pixel(x, 95), 0u) << x;
    EXPECT_EQ(kit_sim_frame_pixel(5, 5), kWhite);
    EXPECT_EQ(kit_sim_frame_pixel(25, 25), 0u);
    kit_sim_set_drawing(true);
    kit_draw_box(20, 20, 30, 30, kWhite, 1);
    kit_present();
    EXPECT_EQ(kit_sim_frame_pixel(25, 25), kWhite);
}

TEST_F(DrawTest, BrightnessMultipliesBoxesImagesAndText) {
    write_png("p.png", 1, 1, {0xFF8040FF});
    int image = kit_load_image("p.png");
    ASSERT_GE(image, 0);
    kit_set_draw_brightness(128, 255, 0);
    kit_draw_box(0, 0, 1, 1, kWhite, 1);
    kit_draw_image(1, 0, image, 0);
    kit_draw_image(2, 0, image, 1);
    EXPECT_EQ(pixel(0, 0), 0x80FF00u);
    EXPECT_EQ(pixel(1, 0), 0x404000u);  // 0x80*128/255 = 0x40, 0x40, 0xFF*0
    EXPECT_EQ(pixel(2, 0), 0x404000u);
    int rgb[3];
    kit_draw_brightness(rgb);
    EXPECT_EQ(rgb[0], 128);
    EXPECT_EQ(rgb[2], 0);

    kit_set_draw_brightness(0, 0, 0);
    kit_draw_text(100, 100, kWhite, "WWWW");
    for (int y = 100; y < 120; ++y)
        for (int x = 100; x < 170; ++x) ASSERT_EQ(pixel(x, y), 0u);
}

TEST_F(DrawTest, BlendModeOneAppliesOpacityModeZeroIsOpaque) {
    kit_draw_box(0, 0, 10, 10, 0x0000FF, 1);
    kit_set_blend_mode(1, 128);
    kit_draw_box(0, 0, 5, 10, 0xFF0000, 1);
    // 255 * 128 / 255 red over blue at 127/255.
    EXPECT_EQ(pixel(2, 2), 0x80007Fu);
    kit_set_blend_mode(1, 0);
    kit_draw_box(5, 0, 10, 10, 0xFF0000, 1);
    EXPECT_EQ(pixel(7, 2), 0x0000FFu);
    kit_set_blend_mode(0, 0);  // opaque whatever the parameter
    kit_draw_box(5, 0, 10, 10, 0xFF0000, 1);
    EXPECT_EQ(pixel(7, 2), 0xFF0000u);

    // Pictures: the opacity applies with and without the transparency flag.
    write_png("p.png", 1, 1, {0xFFFFFFFF});
    int image = kit_load_image("p.png");
    kit_clear_screen();
    kit_set_blend_mode(1, 51);
    kit_draw_image(0, 0, image, 0);
    kit_draw_image(1, 0, image, 1);
    EXPECT_EQ(pixel(0, 0), 0x333333u);
    EXPECT_EQ(pixel(1, 0), 0x333333u);
}

TEST_F(DrawTest, TransparencyFlagSkipsBlackAndAppliesAlpha) {
    // black opaque, white at alpha 128, green opaque, red fully transparent
    write_png("t.png", 4, 1, {0xFF000000, 0x80FFFFFF, 0xFF00FF00, 0x00FF0000});
    int image = kit_load_image("t.png");
    ASSERT_GE(image, 0);
    kit_draw_box(0, 0, 20, 2, 0x0000FF, 1);
    kit_draw_image(0, 0, image, 1);
    EXPECT_EQ(pixel(0, 0), 0x0000FFu);  // black skipped
    EXPECT_EQ(pixel(1, 0), 0x8080FFu);  // half white over blue
    EXPECT_EQ(pixel(2, 0), 0x00FF00u);
    EXPECT_EQ(pixel(3, 0), 0x0000FFu);  // alpha 0

    // A picture without any alpha takes a faster path; black is still skipped.
    write_png("opaque.png", 2, 1, {0xFF000000, 0xFF00FF00});
    int opaque = kit_load_image("opaque.png");
    kit_draw_image(0, 1, opaque, 1);
    EXPECT_EQ(pixel(0, 1), 0x0000FFu);
    EXPECT_EQ(pixel(1, 1), 0x00FF00u);

    kit_draw_image(10, 0, image, 0);  // without the flag: opaque as stored
    EXPECT_EQ(pixel(10, 0), 0x000000u);
    EXPECT_EQ(pixel(11, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(13, 0), 0xFF0000u);
}

// A 4 x 2 picture, red in its top-left corner, grey elsewhere.
int corner_picture() {
    std::vector<uint32_t> pixels(8, 0xFF808080);
    pixels[0] = 0xFFFF0000;
    write_png("corner.png", 4, 2, pixels);
    return kit_load_image("corner.png");
}

TEST_F(DrawTest, RotatedDrawCentresTurnsClockwiseAndMirrors) {
    int image = corner_picture();
    ASSERT_GE(image, 0);
    // Unturned: covers 98..101 x 99..100 around (100, 100).
    kit_draw_image_rotated(100, 100, 1.0, 0.0, image, 0);
    EXPECT_EQ(pixel(98, 99), 0xFF0000u);
    EXPECT_EQ(pixel(101, 100), 0x808080u);
    EXPECT_EQ(pixel(97, 99), 0u);
    EXPECT_EQ(pixel(102, 99), 0u);

    // A quarter turn clockwise: 2 wide, 4 high; the top-left corner goes to
    // the top-right.
    kit_clear_screen();
    kit_draw_image_rotated(100, 100, 1.0, M_PI / 2, image, 0);
    EXPECT_EQ(pixel(100, 98), 0xFF0000u);
    EXPECT_EQ(pixel(99, 98), 0x808080u);
    EXPECT_EQ(pixel(99, 101), 0x808080u);
    EXPECT_EQ(pixel(98, 100), 0u);
    EXPECT_EQ(pixel(100, 102), 0u);

    // Mirror: the top-left corner goes to the top-right.
    kit_clear_screen();
    kit_draw_image_rotated(100, 100, 1.0, 0.0, image, 0, 1);
    EXPECT_EQ(pixel(101, 99), 0xFF0000u);
    EXPECT_EQ(pixel(98, 99), 0x808080u);

    // Scale 2 doubles the covered area around the same centre.
    kit_clear_screen();
    kit_draw_image_rotated(100, 100, 2.0, 0.0, image, 0);
    EXPECT_EQ(pixel(96, 98), 0xFF0000u);
    EXPECT_EQ(pixel(97, 99), 0xFF0000u);
    EXPECT_EQ(pixel(98, 98), 0x808080u);
    EXPECT_EQ(pixel(103, 101), 0x808080u);
    EXPECT_EQ(pixel(104, 101), 0u);
}

TEST_F(DrawTest, TileStripNumbersRowByRowAndCutImagesSharePixels) {
    // 3 x 2 tiles of 4 x 4; tile k is filled with blue level 10 * (k + 1),
    // and its pixel (1, 2) carries red level 100 + k.
    const int columns = 3, rows = 2, size = 4;
    std::vector<uint32_t> pixels(size_t(columns * size) * rows * size);
    for (int y = 0; y < rows * size; ++y)
        for (int x = 0; x < columns * size; ++x) {
            int k = (y / size) * columns + x / size;
            uint32_t p = 0xFF000000u | uint32_t(10 * (k + 1));
            if (x % size == 1 && y % size == 2) p |= uint32_t(100 + k) << 16;
            pixels[size_t(y) * columns * size + x] = p;
        }
    write_png("strip.png", columns * size, rows * size, pixels);
    int tiles[6];
    ASSERT_EQ(kit_load_tile_strip("strip.png", 6, columns, rows, size, size, tiles), 0);
    for (int k = 0; k < 6; ++k) {
        int w = 0, h = 0;
        kit_image_size(tiles[k], &w, &h);
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
        kit_draw_image(k * 10, 0, tiles[k], 0);
        EXPECT_EQ(pixel(k * 10, 0), uint32_t(10 * (k + 1))) << "tile " << k;
        EXPECT_EQ(pixel(k * 10 + 1, 2), (uint32_t(100 + k) << 16) | uint32_t(10 * (k + 1)));
    }
    // A 2 x 2 cut at (1, 1) of tile 4 starts one pixel above its marked pixel.
    int piece = kit_cut_image(1, 1, 2, 2, tiles[4]);
    ASSERT_GE(piece, 0);
    kit_draw_image(200, 0, piece, 0);
    EXPECT_EQ(pixel(200, 1), (104u << 16) | 50u);
    EXPECT_EQ(pixel(202, 1), 0u);
    // A cut reaching outside its source fails.
    EXPECT_EQ(kit_cut_image(3, 3, 2, 2, tiles[4]), -1);
    EXPECT_EQ(kit_cut_image(0, 0, 1, 1, -1), -1);
}

TEST_F(DrawTest, FailedTileStripLeavesEveryHandleMinusOne) {
    write_png("small.png", 8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF));
    struct Case {
        const char* path;
        int total, columns, rows, width, height;
    } cases[] = {
        {"missing.png", 4, 2, 2, 4, 4},
        {"small.png", 4, 2, 2, 8, 8},   // tiles reach past the picture
        {"small.png", 5, 2, 2, 4, 4},   // more tiles than the grid holds
        {"small.png", 4, 2, 2, 0, 4},
    };
    for (const Case& c : cases) {
        int out[5] = {7, 7, 7, 7, 7};
        EXPECT_EQ(kit_load_tile_strip(c.path, c.total, c.columns, c.rows, c.width, c.height, out), -1);
        for (int i = 0; i < c.total; ++i) EXPECT_EQ(out[i], -1) << c.path << " " << i;
    }
}

TEST_F(DrawTest, InvalidHandlesDrawNothing) {
    kit_draw_image(0, 0, -1, 1);
    kit_draw_image(0, 0, 12345, 0);
    kit_draw_image_rotated(10, 10, 1.0, 1.0, -1, 1);
    int w = 5, h = 5;
    kit_image_size(-1, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(pixel(0, 0), 0u);
}

TEST_F(DrawTest, TextDrawsSolidPixelsInsideItsLine) {
    kit_draw_text(10, 10, 0xFF0000, "%s %d", "Score", 42);
    int drawn = 0, other = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x) {
            uint32_t p = pixel(x, y);
            if (p == 0) continue;
            // Drawn without anti-aliasing: only the text colour appears.
            if (p == 0xFF0000u && y >= 10 && y < 10 + 24 && x >= 10) ++drawn;
            else ++other;
        }
    EXPECT_GT(drawn, 40);
    EXPECT_EQ(other, 0);

    // Japanese text renders too.
    kit_clear_screen();
    kit_draw_text(0, 0, kWhite, "ファイル");
    int japanese = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x) japanese += pixel(x, y) == kWhite;
    EXPECT_GT(japanese, 20);
}

// A lowercase "m" keeps the two gaps between its three stems (the bold
// face alone fills them), alone and among other letters.
TEST_F(DrawTest, LowercaseMKeepsTheGapsBetweenItsStems) {
    for (const char* text : {"m", "mm", "Item name"}) {
        SCOPED_TRACE(text);
        kit_clear_screen();
        kit_draw_text(0, 0, kWhite, "%s", text);
        const int first_m = int(std::string(text).find('m')) * 8;
        // Rows where the stems stand apart show two gaps inside the cell.
        int rows_with_two_gaps = 0;
        for (int y = 0; y < 24; ++y) {
            int gaps = 0;
            bool seen = false, in_gap = false;
            for (int x = first_m; x < first_m + 8; ++x) {
                const bool on = pixel(x, y) == kWhite;
                if (on && in_gap) ++gaps;
                if (on) seen = true, in_gap = false;
                else if (seen) in_gap = true;
            }
            rows_with_two_gaps += gaps >= 2;
        }
        EXPECT_GE(rows_with_two_gaps, 3) << "the stems run together";
    }
}

TEST_F(DrawTest, LinesExcludeTheirEndAndHaveThickness) {
    kit_draw_line(0, 5, 10, 5, kWhite);
    EXPECT_EQ(pixel(0, 5), kWhite);
    EXPECT_EQ(pixel(9, 5), kWhite);
    EXPECT_EQ(pixel(10, 5), 0u);
    kit_draw_line(0, 20, 10, 20, kWhite, 3);
    for (int y : {19, 20, 21}) EXPECT_EQ(pixel(5, y), kWhite) << y;
    EXPECT_EQ(pixel(5, 18), 0u);
    EXPECT_EQ(pixel(5, 22), 0u);
    kit_draw_line(50, 50, 60, 60, kWhite);
    EXPECT_EQ(pixel(55, 55), kWhite);
}

TEST_F(DrawTest, PresentKeepsTheFrameForReadBack) {
    kit_draw_box(0, 0, 1, 1, 0x123456, 1);
    kit_present();
    kit_clear_screen();
    EXPECT_EQ(kit_sim_frame_pixel(0, 0), 0x123456u);
    EXPECT_EQ(kit_sim_pixel(0, 0), 0u);
}

}  // namespace

namespace {

TEST_F(DrawTest, DrawsReachingFarPastTheScreenStayInsideAndFinish) {
    write_png("p.png", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    int image = kit_load_image("p.png");
    ASSERT_GE(image, 0);
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    kit_draw_image(-2, -2, image, 1);
    kit_draw_image(1022, 766, image, 0);
    kit_draw_image(big, big, image, 0);
    kit_draw_image(small, small, image, 1);
    kit_draw_image_f(1e30f, -1e30f, image, 0);
    kit_draw_image_rotated(1e300, 0, 1, 0, image, 0);
    kit_draw_image_rotated(512, 384, 1e12, 0.3, image, 0);  // covers the screen
    EXPECT_EQ(pixel(0, 0), kWhite);
    EXPECT_EQ(pixel(1023, 767), kWhite);

    kit_clear_screen();
    kit_draw_box(small, small, big, big, 0x0000FF, 0);  // outline entirely off screen
    EXPECT_EQ(pixel(500, 500), 0u);
    kit_draw_box(small, 10, big, 11, 0x0000FF, 1);
    EXPECT_EQ(pixel(0, 10), 0x0000FFu);
    EXPECT_EQ(pixel(1023, 10), 0x0000FFu);
    // A line across the whole int range must not take billions of steps,
    // and the visible part is the same as for a short line on that course.
    kit_draw_line(small, 100, big, 100, kWhite);
    EXPECT_EQ(pixel(0, 100), kWhite);
    EXPECT_EQ(pixel(1023, 100), kWhite);
    kit_draw_line(-1000, -1000, 2000, 2000, kWhite);
    EXPECT_EQ(pixel(300, 300), kWhite);
    EXPECT_EQ(pixel(301, 300), 0u);
    kit_draw_line(small, small, big, big, kWhite, big);
    kit_draw_text(big - 5, 0, kWhite, "edge");
    kit_draw_text(-30, -5, kWhite, "edge");
}

}  // namespace
