// The vectorised blitters against the scalar reference: the same drawing
// done with each set must leave the same back buffer, bit for bit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <variant>

#include "kit/kit.h"
#include "kit/kit_blit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"
#include "kit_fixtures.h"

namespace {

using kit::BlitterKind;

// One drawing call with its state.
struct Draw {
    enum Kind { image, image_f, rotated, box, line, clip, bright, blend, text } kind;
    int handle = 0, transparent = 0, mirror = 0, fill = 0;
    int a = 0, b = 0, c = 0, d = 0;
    double x = 0, y = 0, scale = 1, angle = 0;
    uint32_t colour = 0;
};

class BlitTest : public KitTest {
protected:
    void TearDown() override {
        kit::use_blitters(kit::fastest_blitters());
        kit::set_drawing_deferred(true);
        KitTest::TearDown();
        // A test that passed without comparing the AVX2 set says so
        // (a failure still counts as one).
        if (avx2_left_out_) GTEST_SKIP() << "the AVX2 set was not compared: this build or processor has none";
    }

    // Every set this build and processor can run, the reference first.
    std::vector<BlitterKind> kinds() {
        std::vector<BlitterKind> all = {BlitterKind::reference};
        for (BlitterKind kind : {BlitterKind::sse2, BlitterKind::avx2})
            if (kit::blitters_available(kind)) all.push_back(kind);
        if (!kit::blitters_available(BlitterKind::avx2)) avx2_left_out_ = true;
        return all;
    }
    bool avx2_left_out_ = false;

    int load(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) {
        write_png(name, width, height, pixels);
        int handle = kit_load_image(name.c_str());
        EXPECT_GE(handle, 0) << name;
        return handle;
    }

    // Random pixels, a share of them pure black; with `alpha`, alphas of
    // 0, 255 and everything between.
    std::vector<uint32_t> random_pixels(std::mt19937& rng, int count, bool alpha) {
        std::vector<uint32_t> pixels(static_cast<size_t>(count));
        for (uint32_t& p : pixels) {
            uint32_t colour = rng() % 5 == 0 ? 0 : rng() & 0xFFFFFF;
            uint32_t a = 255;
            if (alpha) {
                int pick = int(rng() % 4);
                a = pick == 0 ? 0 : pick == 1 ? 255 : rng() & 255;
            }
            p = a << 24 | colour;
        }
        return pixels;
    }

    // Pictures of odd and even sizes, with and without alpha, cut ones and
    // mostly empty ones.
    std::vector<int> make_pictures(std::mt19937& rng) {
        // Odd and even sizes, with and without alpha.
        const int sizes[][2] = {{1, 1}, {3, 5}, {7, 7}, {8, 8}, {9, 4}, {17, 9}, {32, 32}, {33, 31}, {64, 3}, {101, 47}};
        std::vector<int> handles;
        for (int i = 0; i < int(std::size(sizes)); ++i)
            for (bool alpha : {false, true}) {
                const int w = sizes[i][0], h = sizes[i][1];
                int handle = load("p" + std::to_string(i) + (alpha ? "a" : "o") + ".png", w, h,
                                  random_pixels(rng, w * h, alpha));
                handles.push_back(handle);
                if (w > 4 && h > 4) handles.push_back(kit_cut_image(1, 2, w - 3, h - 4, handle));  // inside a picture
            }
        // Mostly empty pictures (a frame, scattered dots), drawn run by run.
        for (bool alpha : {false, true}) {
            const int w = 61, h = 45;
            std::vector<uint32_t> sparse = random_pixels(rng, w * h, alpha);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool border = x < 4 || y < 3 || x >= w - 5 || y >= h - 2 || (x == 30 && y % 3 == 0);
                    if (!border) sparse[size_t(y) * w + x] = alpha && rng() % 2 ? 0x00FFFFFFu : 0xFF000000u;
                }
            const int handle = load(std::string("sparse") + (alpha ? "a" : "o") + ".png", w, h, sparse);
            handles.push_back(handle);
            handles.push_back(kit_cut_image(2, 1, w - 9, h - 3, handle));
        }
        // A strip of sparse frames side by side (like explosion frames):
        // six short runs a row with wide gaps, drawn whole and as tiles.
        // Most runs have a hole of 1-3 pixels, so that runs rounded out to
        // whole vectors meet and are joined; the last frame's runs reach
        // the strip's right edge.
        for (bool alpha : {false, true}) {
            const int w = 420, h = 30;
            std::vector<uint32_t> strip = random_pixels(rng, w * h, alpha);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (x % 70 < 20 + y % 7 || (x % 70 >= 32 + y % 5 && x < 406) ||
                        (x % 70 >= 24 + y % 3 && x % 70 < 25 + y % 4))
                        strip[size_t(y) * w + x] = alpha && rng() % 2 ? 0x00FFFFFFu : 0xFF000000u;
                    else
                        strip[size_t(y) * w + x] |= 0x01000001u;  // shows: neither black nor of alpha 0
            const int handle = load(std::string("strip") + (alpha ? "a" : "o") + ".png", w, h, strip);
            handles.push_back(handle);
            for (int tile = 0; tile < 6; ++tile) handles.push_back(kit_cut_image(tile * 70, 0, 70, h, handle));
        }
        return handles;
    }

    // `count` random drawing calls and state changes over `handles`.
    std::vector<Draw> random_draws(std::mt19937& rng, const std::vector<int>& handles, int count) {
        auto pick = [&](int low, int high) { return low + int(rng() % uint32_t(high - low + 1)); };
        const double right_angles[] = {0, M_PI / 2, M_PI, 3 * M_PI / 2, -M_PI / 2, 2 * M_PI};
        std::vector<Draw> draws;
        for (int i = 0; i < count; ++i) {
            Draw draw;
            draw.handle = handles[rng() % handles.size()];
            draw.transparent = int(rng() % 3 != 0);
            const int kind = pick(0, 19);
            if (kind < 6) {
                draw.kind = Draw::image;
                draw.a = pick(-120, 1100);
                draw.b = pick(-60, 800);
            } else if (kind < 8) {
                draw.kind = Draw::image_f;
                draw.x = pick(-5000, 105000) / 100.0;
                draw.y = pick(-5000, 80000) / 100.0;
            } else if (kind < 12) {
                draw.kind = Draw::rotated;
                draw.x = pick(-8000, 110000) / 100.0;
                draw.y = pick(-8000, 85000) / 100.0;
                const double scales[] = {1.0, 1.0, 0.3, 2.5, pick(1, 400) / 100.0};
                draw.scale = scales[rng() % 5];
                draw.angle = rng() % 2 ? right_angles[rng() % 6] : pick(-700, 700) / 100.0;
                draw.mirror = int(rng() % 3 == 0);
            } else if (kind < 15) {
                draw.kind = kind == 14 ? Draw::line : Draw::box;
                draw.a = pick(-50, 1050);
                draw.b = pick(-50, 800);
                draw.c = draw.a + pick(-20, 300);
                draw.d = draw.b + pick(-20, 200);
                draw.colour = rng() & 0xFFFFFF;
                draw.fill = kind == 14 ? pick(1, 5) : int(rng() % 4 != 0);
            } else if (kind < 16) {
                draw.kind = Draw::clip;
                if (rng() % 3 == 0) {
                    draw.a = draw.b = 0, draw.c = 1024, draw.d = 768;
                } else {
                    draw.a = pick(-10, 600), draw.b = pick(-10, 500);
                    draw.c = draw.a + pick(0, 500), draw.d = draw.b + pick(0, 400);
                }
            } else if (kind < 18) {
                draw.kind = Draw::bright;
                const bool full = rng() % 2;
                draw.a = full ? 255 : pick(0, 255), draw.b = full ? 255 : pick(0, 255), draw.c = full ? 255 : pick(0, 255);
            } else {
                draw.kind = Draw::blend;
                draw.a = int(rng() % 2);
                draw.b = rng() % 4 == 0 ? 255 : pick(0, 255);
            }
            draws.push_back(draw);
        }
        return draws;
    }

    // The draws that set brightness r, g, b (setting[0..2]) and blend mode
    // setting[3] with parameter setting[4].
    static std::vector<Draw> state_draws(const int (&setting)[5]) {
        Draw bright{Draw::bright}, blend{Draw::blend};
        bright.a = setting[0], bright.b = setting[1], bright.c = setting[2];
        blend.a = setting[3], blend.b = setting[4];
        return {bright, blend};
    }

    static void run(const Draw& draw) {
        switch (draw.kind) {
            case Draw::image: kit_draw_image(draw.a, draw.b, draw.handle, draw.transparent); break;
            case Draw::image_f: kit_draw_image_f(float(draw.x), float(draw.y), draw.handle, draw.transparent); break;
            case Draw::rotated:
                kit_draw_image_rotated(draw.x, draw.y, draw.scale, draw.angle, draw.handle, draw.transparent,
                                       draw.mirror);
                break;
            case Draw::box: kit_draw_box(draw.a, draw.b, draw.c, draw.d, draw.colour, draw.fill); break;
            case Draw::line: kit_draw_line(draw.a, draw.b, draw.c, draw.d, draw.colour, draw.fill); break;
            case Draw::clip: kit_set_clip_rect(draw.a, draw.b, draw.c, draw.d); break;
            case Draw::bright: kit_set_draw_brightness(draw.a, draw.b, draw.c); break;
            case Draw::blend: kit_set_blend_mode(draw.a, draw.b); break;
            case Draw::text: kit_draw_text(draw.a, draw.b, draw.colour, "SCORE %08d", draw.c); break;
        }
    }

    // The back buffer after `draws` from a noisy background, with `kind`.
    std::vector<uint32_t> render(BlitterKind kind, int background, const std::vector<Draw>& draws) {
        EXPECT_TRUE(kit::use_blitters(kind));
        kit_set_clip_rect(0, 0, 1024, 768);
        kit_set_draw_brightness(255, 255, 255);
        kit_set_blend_mode(0, 0);
        kit_clear_screen();
        if (background >= 0) kit_draw_image(0, 0, background, 0);
        for (const Draw& draw : draws) run(draw);
        kit::settle_back_buffer();
        return std::vector<uint32_t>(kit::back_pixels, kit::back_pixels + 1024 * 768);
    }

    // Renders with every set and reports the first pixel that differs.
    void expect_same_pixels(int background, const std::vector<Draw>& draws, const std::string& what) {
        std::vector<uint32_t> reference;
        for (BlitterKind kind : kinds()) {
            std::vector<uint32_t> frame = render(kind, background, draws);
            if (kind == BlitterKind::reference) {
                reference = std::move(frame);
                continue;
            }
            for (size_t i = 0; i < frame.size(); ++i)
                if (frame[i] != reference[i]) {
                    ADD_FAILURE() << what << ": set " << int(kind) << " differs at (" << i % 1024 << ", "
                                  << i / 1024 << "): " << std::hex << frame[i] << " instead of " << reference[i];
                    break;
                }
        }
    }
};

TEST_F(BlitTest, RandomDrawsInEveryModeMatchTheReference) {
    std::mt19937 rng(12345);
    const int background = load("back.png", 1024, 768, random_pixels(rng, 1024 * 768, false));
    const std::vector<int> handles = make_pictures(rng);
    for (int round = 0; round < 12; ++round) {
        std::vector<Draw> draws = random_draws(rng, handles, 400);
        expect_same_pixels(background, draws, "round " + std::to_string(round));
    }
}

// Headless drawing is deferred until a frame is read. Frames drawn, read
// and left unread in every order must come out as drawing at once gives
// them: the back buffer read in mid-frame, the presented frame read before
// and after the next frame's clear, drawing on after a present without a
// clear, drawing switched off and on, text, and a screen-covering picture
// after a clear.
TEST_F(BlitTest, DeferredDrawingGivesThePixelsOfDrawingAtOnce) {
    std::mt19937 setup(777);
    const int background = load("back.png", 1024, 768, random_pixels(setup, 1024 * 768, true));
    const std::vector<int> handles = make_pictures(setup);
    auto frame_now = [] {
        const uint32_t* frame = kit::presented_frame();
        return frame ? std::vector<uint32_t>(frame, frame + 1024 * 768) : std::vector<uint32_t>();
    };
    auto run_frames = [&](bool deferred) {
        kit::set_drawing_deferred(deferred);
        std::mt19937 rng(4242);
        std::vector<std::vector<uint32_t>> seen;
        kit_set_clip_rect(0, 0, 1024, 768);
        kit_set_draw_brightness(255, 255, 255);
        kit_set_blend_mode(0, 0);
        for (int frame = 0; frame < 24; ++frame) {
            const int plan = int(rng() % 6);
            if (plan != 0) kit_clear_screen();  // plan 0 draws on over the presented frame
            if (plan == 1) kit_draw_image(0, 0, background, int(rng() % 2));
            kit_sim_set_drawing(plan != 2 || frame % 2 == 0);  // some frames drawn with drawing off
            std::vector<Draw> draws = random_draws(rng, handles, 60);
            for (int i = 0; i < 4; ++i) {
                Draw text;
                text.kind = Draw::text;
                text.a = int(rng() % 1100) - 40, text.b = int(rng() % 800) - 20, text.c = int(rng() % 100000);
                text.colour = rng() & 0xFFFFFF;
                draws.insert(draws.begin() + rng() % draws.size(), text);
            }
            for (size_t i = 0; i < draws.size(); ++i) {
                run(draws[i]);
                if (plan == 3 && i == draws.size() / 2) seen.push_back({kit_sim_pixel(int(i), 100), kit_sim_pixel(700, 500)});
            }
            if (plan == 4) seen.push_back(frame_now());  // the frame before this one, read after its clear
            kit_present();
            kit_sim_set_drawing(true);
            if (plan == 5) seen.push_back(frame_now());
        }
        seen.push_back(frame_now());
        kit::settle_back_buffer();
        seen.emplace_back(kit::back_pixels, kit::back_pixels + 1024 * 768);
        return seen;
    };
    const std::vector<std::vector<uint32_t>> at_once = run_frames(false);
    const std::vector<std::vector<uint32_t>> deferred = run_frames(true);
    ASSERT_EQ(at_once.size(), deferred.size());
    for (size_t i = 0; i < at_once.size(); ++i) {
        ASSERT_EQ(at_once[i].size(), deferred[i].size()) << "read " << i;
        for (size_t p = 0; p < at_once[i].size(); ++p)
            if (at_once[i][p] != deferred[i][p]) {
                ADD_FAILURE() << "read " << i << " differs at pixel " << p << ": " << std::hex << deferred[i][p]
                              << " instead of " << at_once[i][p];
                break;
            }
    }
}

// Every source colour and alpha over a few backgrounds, under brightness
// and opacity: all the 16-bit lane arithmetic against the scalar formulas.
TEST_F(BlitTest, EveryChannelValueAndAlphaMatchesTheReference) {
    std::vector<uint32_t> pixels(256 * 256);
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t v = 0; v < 256; ++v) pixels[a * 256 + v] = a << 24 | v << 16 | (255 - v) << 8 | (v * 7 & 255);
    const int picture = load("all.png", 256, 256, pixels);
    std::vector<uint32_t> backs(1024 * 768);
    for (size_t i = 0; i < backs.size(); ++i) backs[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    const int background = load("back.png", 1024, 768, backs);
    const int settings[][5] = {// brightness r g b, blend mode, param
                               {255, 255, 255, 0, 0}, {255, 255, 255, 1, 1},   {255, 255, 255, 1, 254},
                               {0, 128, 255, 0, 0},   {77, 200, 13, 1, 160},  {254, 1, 255, 1, 255}};
    for (const auto& setting : settings) {
        std::vector<Draw> draws = state_draws(setting);
        for (int i = 0; i < 8; ++i) {
            Draw draw{Draw::image};
            draw.handle = picture;
            draw.transparent = i % 2;
            draw.a = (i % 4) * 256 + i / 4;
            draw.b = (i / 4) * 300;
            draws.push_back(draw);
        }
        Draw box{Draw::box};
        box.a = 3, box.b = 600, box.c = 1021, box.d = 700, box.colour = 0x7F80FE, box.fill = 1;
        draws.push_back(box);
        expect_same_pixels(background, draws, "setting " + std::to_string(&setting - settings));
    }
}

// Narrow pictures and boxes, where the fast loops read several rows before
// writing them: every width from 1 to 17 (one vector and its neighbours on
// both instruction sets) and heights across the row bands, each drawn with
// and without transparency over its own earlier drawing, under plain,
// translucent, dimmed and faded settings.
TEST_F(BlitTest, NarrowPicturesAndBoxesOfEveryWidthMatchTheReference) {
    std::mt19937 rng(99);
    std::vector<int> pictures;
    for (int width = 1; width <= 17; ++width)
        for (bool alpha : {false, true}) {
            const int height = 1 + int(rng() % 23);
            pictures.push_back(load("n" + std::to_string(width) + (alpha ? "a" : "o") + ".png", width, height,
                                    random_pixels(rng, width * height, alpha)));
        }
    const int settings[][5] = {{255, 255, 255, 0, 0}, {255, 255, 255, 1, 100}, {90, 200, 255, 0, 0}, {128, 128, 128, 1, 160}};
    for (const auto& setting : settings) {
        std::vector<Draw> draws = state_draws(setting);
        for (int i = 0; i < 600; ++i) {
            Draw draw{Draw::image};
            // Overlapping positions, some at the screen's edges.
            draw.a = int(rng() % 60) - 8 + (i % 3 == 0 ? 1000 : 0);
            draw.b = int(rng() % 60) - 8 + (i % 5 == 0 ? 740 : 0);
            if (i % 4 == 3) {
                draw.kind = Draw::box;
                draw.c = draw.a + 1 + int(rng() % 17);
                draw.d = draw.b + 1 + int(rng() % 23);
                draw.colour = rng() & 0xFFFFFF;
                draw.fill = 1;
            } else {
                draw.handle = pictures[rng() % pictures.size()];
                draw.transparent = int(rng() % 2);
            }
            draws.push_back(draw);
        }
        expect_same_pixels(-1, draws, "setting " + std::to_string(&setting - settings));
    }
}

// Small pictures drawn again and again under one brightness are put down
// from a copy made under it. Runs of repeated draws (plain, clipped at the
// screen's edges, turned) under brightnesses that change and come back,
// opaque and translucent, must match the reference: a copy made for one
// brightness is never used under another, and a dim brightness that turns
// dark pixels black keeps them drawn (as black) by transparent draws.
TEST_F(BlitTest, RepeatedDrawsUnderChangingBrightnessMatchTheReference) {
    std::mt19937 rng(777);
    const int background = load("back.png", 1024, 768, random_pixels(rng, 1024 * 768, false));
    std::vector<int> handles = make_pictures(rng);
    for (bool alpha : {false, true}) {
        std::vector<uint32_t> dark = random_pixels(rng, 9 * 7, alpha);
        for (uint32_t& p : dark) p &= 0xFF010101u;  // 1 in some channels: black under brightness 1
        handles.push_back(load(std::string("dark") + (alpha ? "a" : "o") + ".png", 9, 7, dark));
    }
    const int levels[][3] = {{128, 128, 128}, {200, 90, 30}, {128, 128, 128}, {1, 1, 1},   {255, 255, 255},
                             {1, 1, 1},       {0, 0, 0},     {60, 255, 254},  {60, 40, 254}, {60, 40, 90}};
    std::vector<Draw> draws;
    for (const auto& level : levels) {
        for (int opacity : {255, 160}) {
            const int setting[5] = {level[0], level[1], level[2], 1, opacity};
            for (const Draw& state : state_draws(setting)) draws.push_back(state);
            for (int handle : handles)
                for (int k = 0; k < 4; ++k) {
                    Draw draw{k == 3 ? Draw::rotated : Draw::image};
                    draw.handle = handle;
                    draw.transparent = int(k != 1);
                    draw.a = k == 2 ? 1019 - int(rng() % 3) : int(rng() % 900);
                    draw.b = k == 2 ? -1 - int(rng() % 3) : int(rng() % 700);
                    draw.x = rng() % 1000, draw.y = rng() % 760;
                    draw.angle = (rng() % 7) * 0.5, draw.scale = 1.5, draw.mirror = int(rng() % 2);
                    draws.push_back(draw);
                }
        }
    }
    expect_same_pixels(background, draws, "repeated draws");
}

// A drawing list gives the pixels of its items drawn one call at a time:
// pictures (cut, sparse, with alpha, one as large as the screen that may
// stand in for the clear), boxes, handles that draw nothing and unknown
// kinds, under several states (translucent, dimmed so that copies are used,
// clipped, nothing drawable), drawn at once and deferred, with every set.
TEST_F(BlitTest, DrawingListsGiveThePixelsOfSingleCalls) {
    std::mt19937 rng(2024);
    std::vector<int> handles = make_pictures(rng);
    const int cover = load("cover.png", 1024, 768, random_pixels(rng, 1024 * 768, false));
    handles.push_back(-1);
    handles.push_back(123456);
    std::vector<KitDrawItem> items;
    for (int i = 0; i < 300; ++i) {
        KitDrawItem item{};
        const int pick = int(rng() % 10);
        item.kind = pick < 6 ? KIT_ITEM_IMAGE : pick < 9 ? KIT_ITEM_BOX : 7;
        item.x1 = int(rng() % 1100) - 40, item.y1 = int(rng() % 820) - 30;
        item.x2 = item.x1 + int(rng() % 40) - 4, item.y2 = item.y1 + int(rng() % 40) - 4;
        item.handle = handles[rng() % handles.size()];
        item.colour = rng() & 0xFFFFFF;
        items.push_back(item);
    }
    // The same items again: a dimmed picture's second draw uses its copy.
    items.insert(items.end(), items.begin(), items.end());
    const int settings[][5] = {{255, 255, 255, 0, 0}, {255, 255, 255, 1, 160}, {128, 128, 128, 1, 200},
                               {40, 200, 255, 0, 0},  {255, 255, 255, 1, 0}};
    auto frame = [&](BlitterKind kind, bool deferred, bool as_list, const int (&setting)[5], bool clipped,
                     bool covered) {
        EXPECT_TRUE(kit::use_blitters(kind));
        kit::set_drawing_deferred(deferred);
        kit_set_clip_rect(0, 0, 1024, 768);
        kit_set_draw_brightness(255, 255, 255);
        kit_set_blend_mode(0, 0);
        kit_clear_screen();
        kit_set_draw_brightness(setting[0], setting[1], setting[2]);
        kit_set_blend_mode(setting[3], setting[4]);
        if (clipped) kit_set_clip_rect(5, 3, 1019, 760);
        std::vector<KitDrawItem> drawn = items;
        if (covered) drawn.insert(drawn.begin(), KitDrawItem{KIT_ITEM_IMAGE, 0, 0, 0, 0, cover, 0});
        for (size_t first = 0; first < drawn.size(); first += 32) {
            const int count = int(std::min<size_t>(32, drawn.size() - first));
            if (as_list) {
                kit_draw_list(drawn.data() + first, count, int(first / 32 % 2));
                continue;
            }
            for (const KitDrawItem& item : std::vector<KitDrawItem>(drawn.begin() + first, drawn.begin() + first + count)) {
                if (item.kind == KIT_ITEM_IMAGE) kit_draw_image(item.x1, item.y1, item.handle, int(first / 32 % 2));
                else if (item.kind == KIT_ITEM_BOX) kit_draw_box(item.x1, item.y1, item.x2, item.y2, item.colour, 1);
            }
        }
        kit::settle_back_buffer();
        return std::vector<uint32_t>(kit::back_pixels, kit::back_pixels + 1024 * 768);
    };
    for (const auto& setting : settings)
        for (int variant = 0; variant < 3; ++variant) {
            const bool clipped = variant == 1, covered = variant == 2;
            const std::vector<uint32_t> expected = frame(BlitterKind::reference, false, false, setting, clipped, covered);
            for (BlitterKind kind : kinds())
                for (bool deferred : {false, true}) {
                    const std::vector<uint32_t> got = frame(kind, deferred, true, setting, clipped, covered);
                    const size_t differs = size_t(std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin());
                    EXPECT_EQ(differs, got.size()) << "setting " << (&setting - settings) << ", variant " << variant
                                                   << ", set " << int(kind) << (deferred ? ", deferred" : "")
                                                   << ": first difference at (" << differs % 1024 << ", " << differs / 1024 << ")";
                }
        }
}

// Pictures of any accepted size drawn anywhere, at any scale and angle:
// the same pixels as the reference, and nothing where nothing can be drawn.
TEST_F(BlitTest, ExtremeSizesPositionsScalesAndAnglesDrawCorrectlyOrNothing) {
    std::mt19937 rng(7);
    const int one = load("one.png", 1, 1, {0xFFFF8040u});
    const int wide = load("wide.png", 16384, 1, random_pixels(rng, 16384, true));
    const int tall = load("tall.png", 1, 16384, random_pixels(rng, 16384, false));
    const int odd = load("odd.png", 13, 7, random_pixels(rng, 13 * 7, true));
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        Draw draw;
        bool draws_nothing;
    };
    auto image = [](int handle, int x, int y) {
        Draw d{Draw::image};
        d.handle = handle, d.a = x, d.b = y, d.transparent = 1;
        return d;
    };
    auto rotated = [](int handle, double x, double y, double scale, double angle, int mirror = 0) {
        Draw d{Draw::rotated};
        d.handle = handle, d.x = x, d.y = y, d.scale = scale, d.angle = angle, d.mirror = mirror, d.transparent = 1;
        return d;
    };
    auto image_f = [](int handle, double x, double y) {
        Draw d{Draw::image_f};
        d.handle = handle, d.x = x, d.y = y, d.transparent = 1;
        return d;
    };
    const Case cases[] = {
        {"1x1 at the corner", image(one, 1023, 767), false},
        {"1x1 scaled up", rotated(one, 500, 400, 37.5, 0.3), false},
        {"1x1 scaled to nothing", rotated(one, 500, 400, 1e-9, 0), true},
        {"16384x1 from far left", image(wide, -8000, 5), false},
        {"16384x1 turned upright", rotated(wide, 512, 384, 1, M_PI / 2), false},
        {"16384x1 shrunk and mirrored", rotated(wide, 512, 384, 0.05, 0.1, 1), false},
        {"1x16384 from far above", image(tall, 3, -9000), false},
        {"1x16384 turned flat", rotated(tall, 512, 300, 0.5, -M_PI / 2), false},
        {"odd width at every alignment", image(odd, 1019, 0), false},
        {"odd width from the left edge", image(odd, -5, 761), false},
        {"int extremes", image(odd, small, big), true},
        {"float position huge", image_f(odd, 3e9, 10), true},
        {"float position NaN", image_f(odd, nan, 10), true},
        {"negative scale", rotated(odd, 500, 400, -2, 0), true},
        {"zero scale", rotated(odd, 500, 400, 0, 0), true},
        {"denormal scale", rotated(odd, 500.5, 400.5, 5e-324, 0), true},
        {"huge scale", rotated(odd, 500, 400, 1e300, 0.2), false},
        {"infinite scale", rotated(odd, 500, 400, inf, 0), true},
        {"NaN scale", rotated(odd, 500, 400, nan, 0), true},
        {"NaN angle", rotated(odd, 500, 400, 1, nan), true},
        {"infinite angle", rotated(odd, 500, 400, 1, -inf), true},
        {"huge angle", rotated(odd, 500, 400, 3, 1e300), false},
        {"centre far off", rotated(odd, -1e6, 1e6, 1e5, 0.7), false},
        {"centre NaN", rotated(odd, nan, 400, 1, 0), true},
    };
    for (const Case& c : cases) {
        expect_same_pixels(-1, {c.draw}, c.what);
        if (!c.draws_nothing) continue;
        bool blank = true;
        for (int i = 0; i < 1024 * 768 && blank; ++i) blank = kit::back_pixels[i] == 0xFF000000u;
        EXPECT_TRUE(blank) << c.what;
    }
}

// A clear followed by a full-screen picture is not filled in; whatever the
// picture leaves (black skipped, pixels under alpha, a border left by an
// offset, a clip) must still show the clear's black, not the older frame.
// A picture covering the whole screen right after a clear, in the states
// where it does not simply replace every pixel (translucent, dimmed, with
// alpha, mostly empty and drawn run by run): the fast sets blend it over
// the clear's black without filling the screen first, and must give the
// reference's frame, which fills and then draws.
TEST_F(BlitTest, ScreenCoveringPicturesAfterAClearMatchTheReference) {
    std::mt19937 rng(4242);
    const int opaque = load("cover_o.png", 1030, 772, random_pixels(rng, 1030 * 772, false));
    const int alpha = load("cover_a.png", 1030, 772, random_pixels(rng, 1030 * 772, true));
    std::vector<uint32_t> sparse(1030 * 772, 0xFF000000u);
    for (size_t i = 0; i < sparse.size(); i += 97) sparse[i] = 0x80000000u | (rng() & 0xFFFFFF) | 1;
    const int mostly_empty = load("cover_s.png", 1030, 772, sparse);
    struct Case {
        int picture, x, y, transparent, bright, opacity;
    };
    const Case cases[] = {
        {opaque, 0, 0, 0, 255, 160},  {opaque, -5, -3, 1, 255, 160}, {opaque, 0, 0, 0, 100, 255},
        {opaque, -1, 0, 1, 77, 255},  {alpha, 0, 0, 1, 255, 255},    {alpha, -6, -4, 1, 128, 90},
        {alpha, 0, -2, 0, 255, 200},  {mostly_empty, 0, 0, 1, 255, 200}, {mostly_empty, -2, -1, 1, 140, 255},
    };
    for (const Case& c : cases) {
        const int setting[5] = {c.bright, c.bright, c.bright, 1, c.opacity};
        std::vector<Draw> draws = state_draws(setting);
        Draw cover{Draw::image};
        cover.handle = c.picture, cover.a = c.x, cover.b = c.y, cover.transparent = c.transparent;
        draws.push_back(cover);
        expect_same_pixels(-1, draws, "case " + std::to_string(&c - cases));
    }
}

TEST_F(BlitTest, ClearedScreenShowsBlackWhereverTheNextDrawingLeavesPixels) {
    std::vector<uint32_t> pixels(1024 * 768, 0xFF204060u);
    for (int i = 0; i < 1024 * 768; i += 7) pixels[size_t(i)] = 0xFF000000u;  // pure black, skipped
    const int opaque = load("opaque.png", 1024, 768, pixels);
    pixels[5] = 0x80FFFFFFu;  // one pixel with alpha
    const int with_alpha = load("alpha.png", 1024, 768, pixels);
    const int white = load("white.png", 1024, 768, std::vector<uint32_t>(1024 * 768, 0xFFFFFFFFu));
    struct Case {
        const char* what;
        int picture, x, transparent, opacity, clip_x1;
        int black_x, coloured_x;  // pixels of row 0 that must be black and the picture's colour
    };
    const Case cases[] = {
        {"opaque, black skipped", opaque, 0, 1, 255, 0, 7, 8},
        {"opaque, drawn plainly", opaque, 0, 0, 255, 0, 7, 8},
        {"with alpha", with_alpha, 0, 1, 255, 0, 7, 8},
        {"half opacity", opaque, 0, 1, 128, 0, 7, -1},
        {"offset by one", opaque, 1, 1, 255, 0, 0, 2},
        {"one short on the right", opaque, -1, 1, 255, 0, 1023, 0},
        {"clipped", opaque, 0, 0, 255, 3, 2, 3},
    };
    for (const Case& c : cases) {
        for (BlitterKind kind : kinds()) {
            kit::use_blitters(kind);
            kit_set_clip_rect(0, 0, 1024, 768);
            kit_set_blend_mode(0, 0);
            for (int frame = 0; frame < 2; ++frame) {  // both buffers hold white
                kit_clear_screen();
                kit_draw_image(0, 0, white, 0);
                kit_present();
            }
            kit_clear_screen();
            kit_set_clip_rect(c.clip_x1, 0, 1024, 768);
            kit_set_blend_mode(1, c.opacity);
            kit_draw_image(c.x, 0, c.picture, c.transparent);
            kit_present();
            EXPECT_EQ(kit_sim_frame_pixel(c.black_x, 0), 0u) << c.what;
            EXPECT_EQ(kit_sim_pixel(c.black_x, 0), 0u) << c.what;
            if (c.coloured_x >= 0) {
                EXPECT_EQ(kit_sim_pixel(c.coloured_x, 0), 0x204060u) << c.what;
            }
            if (c.picture == with_alpha) {
                EXPECT_EQ(kit_sim_pixel(5, 0), 0x808080u) << c.what;  // half white over black
            }
        }
    }
}

}  // namespace
