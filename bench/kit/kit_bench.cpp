// One play-screen frame into the software back buffer: a full-screen
// background, 504 block tiles (32 x 32) and 8064 block pieces (8 x 8),
// plain, dimmed (draw brightness) and faded (brightness and blend mode 1),
// at one brightness throughout and at a new one every frame.
// Each with the scalar reference blitters (argument 0) and the fast ones (1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "kit/kit.h"
#include "kit/kit_blit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

namespace {

struct Scene {
    int background = -1;
    int tiles[100];
    int pieces[1600];
};

// Writes a picture with a pattern (some pure black pixels, so the
// transparency path has work) and returns its path.
std::string make_picture(const std::string& folder, const char* name, int width, int height) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = ((x ^ y) & 7) == 0 ? 0xFF000000u
                                                                : 0xFF000000u | uint32_t(x * 2654435761u ^ y * 40503u);
    std::vector<uint8_t> png = kit::encode_png24(pixels.data(), width, height, width);
    std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);
    return path;
}

Scene& scene() {
    static Scene s = [] {
        char folder[] = "/tmp/vrexion-bench-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        kit_sim_enable();
        if (kit_startup() != 0) std::abort();
        // Every call draws at once: the blitters alone are timed (a window
        // carries out the same calls at present, see bench/run.sh).
        kit::set_drawing_deferred(false);
        Scene made;
        made.background = kit_load_image(make_picture(folder, "back.png", 1024, 768).c_str());
        kit_load_tile_strip(make_picture(folder, "block.png", 320, 320).c_str(), 100, 10, 10, 32, 32,
                            made.tiles);
        for (int t = 0; t < 100; ++t)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    made.pieces[t * 16 + i * 4 + j] = kit_cut_image(8 * i, 8 * j, 8, 8, made.tiles[t]);
        return made;
    }();
    return s;
}

void draw_frame(const Scene& s) {
    kit_clear_screen();
    kit_draw_image(0, 0, s.background, 0);
    for (int i = 0; i < 504; ++i) kit_draw_image(32 + (i % 24) * 32, 20 + (i / 24) * 32, s.tiles[i % 100], 1);
    for (int i = 0; i < 8064; ++i)
        kit_draw_image_f(float((i * 37) % 1000), float((i * 53) % 740), s.pieces[i % 1600], 1);
    kit_present();
}

// Chooses the blitters named by the benchmark's argument.
void choose_blitters(benchmark::State& state) {
    const bool reference = state.range(0) == 0;
    kit::use_blitters(reference ? kit::BlitterKind::reference : kit::fastest_blitters());
    state.SetLabel(reference ? "scalar reference" : "fast");
}

void BM_PlayFrame(benchmark::State& state) {
    Scene& s = scene();
    choose_blitters(state);
    kit_set_draw_brightness(255, 255, 255);
    kit_set_blend_mode(0, 0);
    for (auto _ : state) draw_frame(s);
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The screens' fades: draw brightness only.
void BM_PlayFrameDimmed(benchmark::State& state) {
    Scene& s = scene();
    choose_blitters(state);
    kit_set_draw_brightness(128, 128, 128);
    kit_set_blend_mode(0, 0);
    for (auto _ : state) draw_frame(s);
    kit_set_draw_brightness(255, 255, 255);
}
BENCHMARK(BM_PlayFrameDimmed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlayFrameFaded(benchmark::State& state) {
    Scene& s = scene();
    choose_blitters(state);
    kit_set_draw_brightness(128, 128, 128);
    kit_set_blend_mode(1, 160);
    for (auto _ : state) draw_frame(s);
    kit_set_draw_brightness(255, 255, 255);
    kit_set_blend_mode(0, 0);
}
BENCHMARK(BM_PlayFrameFaded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same while a fade runs: the brightness changes every frame, so no
// picture is drawn twice at one brightness across frames (copies kept per
// brightness are made anew each frame).
void BM_PlayFrameFading(benchmark::State& state) {
    Scene& s = scene();
    choose_blitters(state);
    kit_set_blend_mode(1, 160);
    int level = 0;
    for (auto _ : state) {
        level = (level + 1) % 200;
        kit_set_draw_brightness(40 + level, 40 + level, 40 + level);
        draw_frame(s);
    }
    kit_set_draw_brightness(255, 255, 255);
    kit_set_blend_mode(0, 0);
}
BENCHMARK(BM_PlayFrameFading)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The plain frame as both backends draw it: every call recorded, then
// carried out when the presented frame is read (the window does at every
// present, to show it). Against BM_PlayFrame/1: what recording costs.
void BM_PlayFrameRecordedThenRead(benchmark::State& state) {
    Scene& s = scene();
    kit::use_blitters(kit::fastest_blitters());
    kit_set_draw_brightness(255, 255, 255);
    kit_set_blend_mode(0, 0);
    kit::set_drawing_deferred(true);
    for (auto _ : state) {
        draw_frame(s);
        benchmark::DoNotOptimize(kit_sim_frame_pixel(0, 0));
    }
    kit::set_drawing_deferred(false);
}
BENCHMARK(BM_PlayFrameRecordedThenRead)->Unit(benchmark::kMillisecond);

void BM_RotatedBall(benchmark::State& state) {
    Scene& s = scene();
    choose_blitters(state);
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) kit_draw_image_rotated(500.0 + i % 100, 400.0, 1.5, i * 0.01, s.tiles[i % 100], 1);
}
BENCHMARK(BM_RotatedBall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Text(benchmark::State& state) {
    scene();
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) kit_draw_text(10, 10 + i * 7, 0xFFFFFF, "%.1fFPS", 40.0);
}
BENCHMARK(BM_Text)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
