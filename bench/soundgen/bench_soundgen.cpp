// The cost of generating the sounds, which every fresh build pays: the
// longest music track rendered, the longest effect rendered, and the
// encoder alone on a minute of stereo.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalogue.h"
#include "mp3_writer.h"

using namespace soundgen;

namespace {

const SoundFile& find(const std::string& path) {
    static std::vector<SoundFile> all = [] {
        std::vector<SoundFile> v;
        add_songs(v);
        add_effects(v);
        return v;
    }();
    for (const auto& f : all)
        if (f.path == path) return f;
    std::fprintf(stderr, "no such sound %s\n", path.c_str());
    std::abort();
}

std::string temp_mp3() { return "/tmp/bench_soundgen_" + std::to_string(::getpid()) + ".mp3"; }

void BM_RenderLongestTrack(benchmark::State& state) {
    const SoundFile& f = find("image/Sound/Sound10.mp3");
    for (auto _ : state) {
        Buffer b = f.render();
        benchmark::DoNotOptimize(b.left.data());
        state.counters["audio_s"] = double(b.frames()) / kRate;
    }
}
BENCHMARK(BM_RenderLongestTrack)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RenderExplosion(benchmark::State& state) {
    const SoundFile& f = find("image/SE/SE14.mp3");
    for (auto _ : state) {
        Buffer b = f.render();
        benchmark::DoNotOptimize(b.left.data());
    }
}
BENCHMARK(BM_RenderExplosion)->Unit(benchmark::kMillisecond);

void BM_EncodeStereoMinute(benchmark::State& state) {
    Buffer b(seconds_to_frames(60));
    Rng rng(1);
    for (size_t i = 0; i < b.frames(); ++i) {
        // A chord with a little noise: enough for the encoder to work at.
        double t = double(i) / kRate;
        b.left[i] = float(0.3 * std::sin(6.2831853 * 220 * t) + 0.2 * std::sin(6.2831853 * 277.2 * t) + 0.05 * rng.noise());
        b.right[i] = float(0.3 * std::sin(6.2831853 * 329.6 * t) + 0.05 * rng.noise());
    }
    std::string path = temp_mp3();
    for (auto _ : state) {
        if (!write_mp3(path, b, true, 128)) state.SkipWithError("encoding failed");
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_EncodeStereoMinute)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
