// The picture generator: every picture the game loads is written, decodes,
// has the size its screen relies on, follows the transparency rules of the
// places it is drawn, and two runs give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "test_support.h"

namespace fs = std::filesystem;
using vrexion_test::bin_path;
using vrexion_test::make_temp_dir;
using vrexion_test::read_bytes;

namespace {

// An RGBA picture (straight alpha), decoded from PNG or JPEG.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

bool decode_png(const std::string& path, Image& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool decode_jpeg(const std::string& path, Image& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
    if (ok) {
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        out.width = int(cinfo.output_width);
        out.height = int(cinfo.output_height);
        out.rgba.assign(size_t(out.width) * out.height * 4, 255);
        std::vector<unsigned char> line(size_t(out.width) * 3);
        while (cinfo.output_scanline < cinfo.output_height) {
            int y = int(cinfo.output_scanline);
            JSAMPROW row = line.data();
            jpeg_read_scanlines(&cinfo, &row, 1);
            for (int x = 0; x < out.width; ++x)
                for (int c = 0; c < 3; ++c) out.rgba[(size_t(y) * out.width + x) * 4 + c] = line[x * 3 + c];
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return ok;
}

bool decode(const std::string& path, Image& out) {
    return path.ends_with(".jpg") ? decode_jpeg(path, out) : decode_png(path, out);
}

// The catalogue: every file the game loads from image/image, with the size
// its screen relies on (0 x 0 where only the picture's content matters).
struct Entry {
    const char* name;
    int width, height;
};
const std::vector<Entry>& catalogue() {
    static std::vector<Entry> list = [] {
        std::vector<Entry> l = {
            // Tile strips at their fixed tile sizes.
            {"menu01.png", 300, 400}, {"suuzi.png", 600, 130}, {"suuzi2.png", 600, 80},
            {"Editor.png", 160, 192}, {"Block.png", 320, 320}, {"bakuhatu.png", 1600, 640},
            {"modo.png", 160, 96}, {"ber.png", 16, 48}, {"ball.png", 13, 26},
            // Pictures whose size is fixed by where they are drawn.
            {"effect08.png", 1024, 768}, {"effect09.png", 1024, 768}, {"effect10.png", 224, 768},
            {"effect11.png", 1024, 768}, {"effect12.png", 1024, 768}, {"effect13.png", 1024, 768},
            {"effect16.png", 768, 32}, {"effect17.png", 32, 672}, {"effect18.png", 768, 1536},
            {"effect20.png", 512, 512}, {"effect23.png", 1024, 768}, {"effect33.png", 168, 100},
            {"Staff.jpg", 800, 3000}, {"Start01.png", 0, 0}, {"Start02.png", 0, 0},
            {"opt_06.png", 300, 80}, {"effect38.png", 800, 130},
        };
        for (int i = 1; i <= 9; ++i) {
            static const char* kNames[9] = {"BACK01.jpg", "BACK02.jpg", "BACK03.png", "BACK04.png", "BACK05.jpg",
                                            "BACK06.jpg", "BACK07.jpg", "BACK08.jpg", "BACK09.jpg"};
            l.push_back({kNames[i - 1], i == 4 ? 0 : 1024, i == 4 ? 0 : 768});
        }
        static std::vector<std::string> names;  // keeps the generated names alive
        names.reserve(100);
        auto add = [&](const std::string& n, int w, int h) {
            names.push_back(n);
            l.push_back({names.back().c_str(), w, h});
        };
        char buf[32];
        for (int i = 1; i <= 14; ++i) std::snprintf(buf, sizeof buf, "T_BACK%02d.png", i), add(buf, 1024, 768);
        for (int i = 1; i <= 7; ++i) std::snprintf(buf, sizeof buf, "dtp_%02d.png", i), add(buf, 0, 0);
        for (int i = 1; i <= 37; ++i) {
            if (i >= 8 && i <= 13) continue;  // listed above with their sizes
            if (i == 16 || i == 17 || i == 18 || i == 20 || i == 23 || i == 33) continue;
            std::snprintf(buf, sizeof buf, "effect%02d.png", i), add(buf, 0, 0);
        }
        for (int i = 1; i <= 3; ++i) std::snprintf(buf, sizeof buf, "BACK_ANIME%02d.png", i), add(buf, 0, 0);
        for (int i = 1; i <= 5; ++i) std::snprintf(buf, sizeof buf, "opt_%02d.jpg", i), add(buf, 300, 80);
        return l;
    }();
    return list;
}

std::string generate(const std::string& root) {
    std::string command = "'" + bin_path("vrexion-assetgen") + "' '" + root + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return root + "/image/image/";
}

// The pictures the build drew into the game directory (drawn again
// whenever the generator changes), as the game loads them.
class AssetgenTest : public ::testing::Test {
protected:
    static Image load(const std::string& name) {
        Image img;
        EXPECT_TRUE(decode(dir_ + name, img)) << name;
        return img;
    }
    inline static const std::string dir_ = std::string(VREXION_GAME_DIR) + "/image/image/";
};

// Fraction of pixels in [x0, x1) x [y0, y1) whose alpha passes `test`;
// positions outside the picture count as failing, so a picture too small
// for its rule fails it instead of being read out of bounds.
template <typename Test>
double fraction(const Image& img, int x0, int y0, int x1, int y1, Test test) {
    int hits = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++total) {
            bool inside = x >= 0 && y >= 0 && x < img.width && y < img.height;
            hits += inside && test(img.at(x, y)[3]) ? 1 : 0;
        }
    return total ? double(hits) / total : 0;
}
bool clear(unsigned char a) { return a == 0; }
bool opaque(unsigned char a) { return a == 255; }

}  // namespace

TEST_F(AssetgenTest, EveryCataloguePictureIsWrittenAndDecodesAtItsSize) {
    ASSERT_EQ(catalogue().size(), 89u);
    for (const Entry& e : catalogue()) {
        Image img;
        ASSERT_TRUE(decode(dir_ + e.name, img)) << e.name << " missing or undecodable";
        if (e.width) {
            EXPECT_EQ(img.width, e.width) << e.name;
            EXPECT_EQ(img.height, e.height) << e.name;
        }
        EXPECT_GT(img.width, 0) << e.name;
    }
}

// A run of its own writes the catalogue and nothing else next to it, with
// the bytes of the build's run.
TEST_F(AssetgenTest, TwoRunsWriteTheSameBytes) {
    std::string other = generate(make_temp_dir());
    int files = 0;
    for (const auto& entry : fs::directory_iterator(other)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 89);
    for (const Entry& e : catalogue())
        EXPECT_TRUE(read_bytes(dir_ + e.name) == read_bytes(other + e.name)) << e.name << " differs";
    fs::remove_all(fs::path(other).parent_path().parent_path().parent_path());
}

// The game skips pure black when it draws with transparency, so a visible
// pixel must never be pure black.
TEST_F(AssetgenTest, NoVisiblePixelIsPureBlack) {
    for (const Entry& e : catalogue()) {
        if (!std::string(e.name).ends_with(".png")) continue;
        Image img = load(e.name);
        int black = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const unsigned char* p = img.at(x, y);
                black += (p[3] > 0 && p[0] == 0 && p[1] == 0 && p[2] == 0) ? 1 : 0;
            }
        EXPECT_EQ(black, 0) << e.name;
    }
}

// Overlays leave clear what the game shows through them; pictures drawn
// without transparency cover their whole rectangle.
TEST_F(AssetgenTest, OverlaysAndOpaquePicturesFollowTheirDrawingRules) {
    struct Rule {
        const char* name;
        int x0, y0, x1, y1;
        bool want_clear;
        double min_fraction;
    };
    const Rule rules[] = {
        {"effect13.png", 600, 9, 800, 22, true, 1.0},     // power gauge window in the frame
        {"effect13.png", 40, 40, 790, 768, true, 1.0},    // the field itself
        {"effect08.png", 40, 40, 790, 280, true, 1.0},    // banner leaves the field above it
        {"effect09.png", 40, 470, 790, 768, true, 1.0},   // and below it
        {"effect12.png", 800, 0, 1024, 768, true, 1.0},   // pause menu keeps the side panel
        {"Block.png", 66 % 10 * 32 + 8, 66 / 10 * 32 + 8, 66 % 10 * 32 + 24, 66 / 10 * 32 + 24, true, 0.9},
        {"Editor.png", 32, 128, 160, 192, true, 1.0},     // cell highlights only on their 32 x 32
        {"Editor.png", 80, 0, 160, 64, true, 1.0},        // button highlights only on their 80 x 32
        {"effect22.png", 70, 6, 150, 26, true, 1.0},      // the colour shows through the frame
        {"effect20.png", 0, 0, 512, 512, false, 1.0},     // drawn opaque
        {"effect03.png", 0, 0, 1024, 110, false, 1.0},
        {"effect04.png", 0, 0, 1024, 110, false, 1.0},
        {"effect05.png", 0, 0, 1024, 110, false, 1.0},
        {"effect06.png", 0, 0, 1024, 110, false, 1.0},
        {"effect33.png", 0, 0, 168, 100, false, 1.0},
        {"effect10.png", 0, 0, 224, 768, false, 1.0},     // the panel hides the backdrop behind it
        {"BACK04.png", 260, 22, 380, 132, false, 1.0},    // the banner hides the far drum slots
    };
    for (const Rule& r : rules) {
        Image img = load(r.name);
        double f = r.want_clear ? fraction(img, r.x0, r.y0, r.x1, r.y1, clear)
                                : fraction(img, r.x0, r.y0, r.x1, r.y1, opaque);
        EXPECT_GE(f, r.min_fraction) << r.name << " (" << r.x0 << ", " << r.y0 << ")-(" << r.x1 << ", " << r.y1
                                     << ") should be " << (r.want_clear ? "clear" : "opaque");
    }
    // Every other block tile is mostly covered: tiles tell kinds apart.
    Image blocks = load("Block.png");
    for (int t = 0; t < 100; ++t) {
        if (t == 66) continue;
        double covered = 1.0 - fraction(blocks, t % 10 * 32, t / 10 * 32, t % 10 * 32 + 32, t / 10 * 32 + 32, clear);
        EXPECT_GT(covered, 0.45) << "block tile " << t;
    }
}

// Tiles are cut at their edges: digits must not spill into the next tile,
// the bar body (drawn at every pixel of the bar) must be the same in every
// column, and the curtain must repeat every 254 rows, its scroll period.
TEST_F(AssetgenTest, TilesAndScrollingPicturesJoinWithoutSeams) {
    for (const char* name : {"suuzi.png", "suuzi2.png"}) {
        Image img = load(name);
        for (int d = 0; d < 10; ++d) {
            EXPECT_EQ(fraction(img, d * 60, 0, d * 60 + 2, img.height, clear), 1.0) << name << " digit " << d;
            EXPECT_EQ(fraction(img, d * 60 + 58, 0, d * 60 + 60, img.height, clear), 1.0) << name << " digit " << d;
            EXPECT_LT(fraction(img, d * 60, 0, d * 60 + 60, img.height, clear), 0.9) << name << " digit " << d << " empty";
        }
    }
    // The small digits also stand 50 pixels apart (four-digit read-outs):
    // the widest glyph must leave a few clear columns before the next one.
    Image small = load("suuzi2.png");
    int first = 60, last = -1;
    for (int d = 0; d < 10; ++d)
        for (int x = 0; x < 60; ++x)
            if (fraction(small, d * 60 + x, 0, d * 60 + x + 1, small.height, clear) < 1.0)
                first = std::min(first, x), last = std::max(last, x);
    EXPECT_LE(last - first + 1, 50 - 4) << "suuzi2.png glyphs span columns " << first << ".." << last;
    Image bar = load("ber.png");
    for (int y = 24; y < 48; ++y)
        for (int x = 1; x < 16; ++x)
            ASSERT_EQ(std::memcmp(bar.at(x, y), bar.at(0, y), 4), 0) << "bar body column " << x << " row " << y;
    Image curtain = load("effect18.png");
    for (int y = 0; y + 254 < curtain.height; ++y)
        ASSERT_EQ(std::memcmp(curtain.at(0, y), curtain.at(0, y + 254), size_t(curtain.width) * 4), 0) << "row " << y;
}

// A generator that cannot write must fail the build, not leave a partial
// picture set behind a zero exit status.
TEST(AssetgenFailure, ExitsNonZeroWhenTheOutputCannotBeWritten) {
    std::string root = make_temp_dir();
    std::string blocker = root + "/not_a_dir";
    vrexion_test::write_bytes(blocker, {'x'});
    std::string command = "'" + bin_path("vrexion-assetgen") + "' '" + blocker + "/game' > /dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    command = "'" + bin_path("vrexion-assetgen") + "' > /dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0) << "no output directory given";
    fs::remove_all(root);
}
