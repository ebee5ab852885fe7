// Decoding speed of packed blocks beside memcpy and zlib inflate of the same
// data, and the encoder's output size beside a greedy parse and zlib level 6.
//
// Data sets: the generated game assets (build/game/image) and the built
// stage files (build/game/System/*.vrex, 8076 bytes each) when present, and
// always generated picture- and text-like samples and generated stage
// records with more varied cells than the built stages.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "archive/packed_block.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

struct DataSet {
    std::string name;
    std::vector<Bytes> files;
    std::vector<Bytes> packed;  // our packed blocks
    std::vector<Bytes> zipped;  // zlib level 6
    size_t total = 0;
};

// Reads the whole file as bytes; a path that cannot be opened yields an empty vector, because the
// stream iterator starts at its end.
Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Bytes> files_below(const fs::path& root, const std::string& extension = "") {
    std::vector<fs::path> paths;
    if (fs::is_directory(root))
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension)) paths.push_back(e.path());
    // Sorting fixes the file order from run to run. A missing root leaves the list empty, and the
    // caller then drops the set.
    std::sort(paths.begin(), paths.end());
    std::vector<Bytes> files;
    for (const fs::path& p : paths) files.push_back(read_file(p));
    return files;
}

// Picture-like (raw RGBA with flat areas and gradients) and text-like data.
std::vector<Bytes> generated_samples() {
    std::vector<Bytes> files;
    // The fixed seed makes every run produce the same text; the pictures use no random numbers at
    // all.
    std::mt19937 rng(1);
    for (int f = 0; f < 8; ++f) {
        Bytes picture;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // The picture is a grid of 32-pixel squares, and one square in three is flat; f
                // shifts which ones. For example, square (0,0) is flat for f = 0 but not for f =
                // 1.
                const bool flat = ((x / 32) + (y / 32) + f) % 3 == 0;
                // The uint8_t casts wrap gradient values at 256, so x = 300 gives 44 for red when
                // f = 0.
                const uint8_t r = flat ? 40 : uint8_t(x + f * 10), g = flat ? 40 : uint8_t(y), b = flat ? 90 : uint8_t((x * y) >> 8);
                picture.insert(picture.end(), {r, g, b, 255});
            }
        files.push_back(std::move(picture));
    }
    const char* words[] = {"block ", "ball ", "stage ", "the ", "bar ", "score ", "clear\n", "missile ", "0123 "};
    Bytes text;
    // Keeps adding words until the text reaches at least 1,048,576 bytes; the last word may push
    // it a few bytes past that.
    while (text.size() < 1 << 20) {
        const char* w = words[rng() % 9];
        text.insert(text.end(), w, w + std::strlen(w));
    }
    files.push_back(std::move(text));
    return files;
}

std::vector<Bytes> generated_stage_records() {
    std::vector<Bytes> records;
    std::mt19937 rng(2);
    for (int s = 0; s < 100; ++s) {
        // 8076 bytes is the same size as a built stage file.
        Bytes record(8076, 0);
        // Cell values fill the first 504 × 4 = 2016 bytes, one byte per 4-byte cell. About one
        // cell in three gets a value from 1 to 70, and a second random number is drawn only for
        // those cells.
        for (size_t cell = 0; cell < 504; ++cell)
            if (rng() % 3 == 0) record[cell * 4] = uint8_t(1 + rng() % 70);
        // From offset 2028 to the end there are (8076 − 2028) / 4 = 1512 colour words. One in four
        // is random in the low 24 bits and the rest repeat one colour. memcpy stores each word in
        // host byte order.
        for (size_t i = 2028; i + 4 <= record.size(); i += 4) {
            const uint32_t colour = rng() % 4 == 0 ? rng() & 0xFFFFFF : 0x00FF8040;
            std::memcpy(&record[i], &colour, 4);
        }
        records.push_back(std::move(record));
    }
    return records;
}

Bytes zlib_compress(const Bytes& in) {
    // compressBound is zlib's worst-case output size. compress2 then replaces size with the length
    // it actually wrote, which the resize keeps.
    uLongf size = compressBound(uLong(in.size()));
    Bytes out(size);
    compress2(out.data(), &size, in.data(), uLong(in.size()), 6);
    out.resize(size);
    return out;
}

DataSet make_set(std::string name, std::vector<Bytes> files) {
    // The brace order follows the members: name, files, packed, zipped, total.
    DataSet set{std::move(name), std::move(files), {}, {}, 0};
    for (const Bytes& f : set.files) {
        set.total += f.size();
        set.packed.push_back(packed_block_encode(f.data(), f.size()));
        set.zipped.push_back(zlib_compress(f));
    }
    return set;
}

// main reserves room for every set before filling this, because each registered benchmark keeps a
// pointer into it.
std::vector<DataSet> data_sets;

void bm_decode(benchmark::State& state, const DataSet* set) {
    std::vector<Bytes> out;
    // Output buffers are allocated before the timed loop, so only decoding is measured.
    for (const Bytes& f : set->files) out.emplace_back(f.size());
    for (auto _ : state) {
        for (size_t i = 0; i < set->files.size(); ++i) {
            const int64_t n = packed_block_decode(set->packed[i].data(), set->packed[i].size(), out[i].data(), out[i].size());
            // A decode counts as correct only if it returns exactly the original file's length.
            if (n != int64_t(set->files[i].size())) state.SkipWithError("decode failed");
        }
        benchmark::ClobberMemory();
    }
    // Throughput is counted in uncompressed bytes for decode, memcpy and inflate alike, so their
    // figures compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set->total));
}

void bm_memcpy(benchmark::State& state, const DataSet* set) {
    std::vector<Bytes> out;
    for (const Bytes& f : set->files) out.emplace_back(f.size());
    for (auto _ : state) {
        for (size_t i = 0; i < set->files.size(); ++i) std::memcpy(out[i].data(), set->files[i].data(), set->files[i].size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set->total));
}

void bm_inflate(benchmark::State& state, const DataSet* set) {
    std::vector<Bytes> out;
    for (const Bytes& f : set->files) out.emplace_back(f.size());
    for (auto _ : state) {
        for (size_t i = 0; i < set->files.size(); ++i) {
            // size goes in as the buffer's capacity and comes back as the number of bytes written.
            uLongf size = uLongf(out[i].size());
            if (uncompress(out[i].data(), &size, set->zipped[i].data(), uLong(set->zipped[i].size())) != Z_OK)
                state.SkipWithError("inflate failed");
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set->total));
}

// One pass of the encoders, reporting sizes as fractions of the input.
void bm_sizes(benchmark::State& state, const DataSet* set) {
    size_t ours = 0, greedy = 0, naive = 0, zipped = 0;
    for (auto _ : state) {
        // The sums are reset on each iteration, so the counters describe a single pass over the
        // files.
        ours = greedy = naive = zipped = 0;
        for (size_t i = 0; i < set->files.size(); ++i) {
            const Bytes& f = set->files[i];
            ours += packed_block_encode(f.data(), f.size()).size();
            greedy += packed_block_encode_greedy(f.data(), f.size(), 128).size();
            naive += packed_block_encode_greedy(f.data(), f.size(), 1).size();
            zipped += set->zipped[i].size();
        }
    }
    const double total = double(set->total);
    state.counters["ours"] = double(ours) / total;
    state.counters["greedy_chain128"] = double(greedy) / total;
    state.counters["greedy_naive"] = double(naive) / total;
    state.counters["zlib6"] = double(zipped) / total;
    // A value below 1 means the packed blocks are smaller in total than zlib level 6.
    state.counters["ours_vs_zlib6"] = double(ours) / double(zipped);
    state.counters["input_MB"] = total / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path game(VREXION_GAME_DIR);
    // Reserved up front: the benchmarks keep pointers to the sets.
    data_sets.reserve(4);
    // A set from the build is added only when its directory gave files. At most four sets are
    // pushed, so the earlier reserve keeps their addresses fixed.
    std::vector<Bytes> assets = files_below(game / "image");
    if (!assets.empty()) data_sets.push_back(make_set("game_assets", std::move(assets)));
    data_sets.push_back(make_set("generated_samples", generated_samples()));
    std::vector<Bytes> stages = files_below(game / "System", ".vrex");
    if (!stages.empty()) data_sets.push_back(make_set("stage_files", std::move(stages)));
    data_sets.push_back(make_set("generated_stage_records", generated_stage_records()));
    for (const DataSet& set : data_sets) {
        benchmark::RegisterBenchmark(("decode/" + set.name).c_str(), bm_decode, &set);
        benchmark::RegisterBenchmark(("memcpy/" + set.name).c_str(), bm_memcpy, &set);
        benchmark::RegisterBenchmark(("zlib_inflate/" + set.name).c_str(), bm_inflate, &set);
        // Sizes do not depend on repetition, so one iteration is enough.
        benchmark::RegisterBenchmark(("encoded_size/" + set.name).c_str(), bm_sizes, &set)->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    // Runs after registration so that command-line options, such as a filter, apply to the
    // benchmarks registered above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
