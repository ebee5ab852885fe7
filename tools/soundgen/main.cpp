// vrexion-soundgen OUTDIR [--only NAME]... [--jobs N]
// Synthesizes every sound effect and music track of the game and writes
// them as MP3 under OUTDIR/image/SE and OUTDIR/image/Sound. The output is
// the same, byte for byte, on every run. --only limits the run to the
// named files (by name without extension, e.g. SE05 or Sound07).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "catalogue.h"
#include "mp3_writer.h"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

int usage() {
    std::fprintf(stderr, "usage: vrexion-soundgen OUTDIR [--only NAME]... [--jobs N]\n");
    return 2;
}

std::string stem_of(const std::string& path) { return fs::path(path).stem().string(); }

}  // namespace

int main(int argc, char** argv) {
    std::string outdir;
    std::vector<std::string> only;
    int jobs = 2;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--only" && i + 1 < argc) only.push_back(argv[++i]);
        else if (a == "--jobs" && i + 1 < argc) jobs = std::atoi(argv[++i]);
        else if (!a.empty() && a[0] != '-' && outdir.empty()) outdir = a;
        else return usage();
    }
    if (outdir.empty() || jobs < 1 || jobs > 64) return usage();

    // The songs come first: they take longest, so the workers finish together.
    std::vector<SoundFile> all, files;
    add_songs(all);
    add_effects(all);
    for (auto& f : all) {
        bool wanted = only.empty();
        for (const auto& o : only) wanted = wanted || o == stem_of(f.path);
        if (wanted) files.push_back(std::move(f));
    }
    if (files.empty()) {
        std::fprintf(stderr, "vrexion-soundgen: no sound matches\n");
        return 2;
    }

    std::error_code ec;
    for (const char* dir : {"image/SE", "image/Sound"}) {
        fs::create_directories(fs::path(outdir) / dir, ec);
        if (ec) {
            std::fprintf(stderr, "vrexion-soundgen: cannot create %s/%s: %s\n", outdir.c_str(), dir, ec.message().c_str());
            return 1;
        }
    }

    auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto worker = [&] {
        for (size_t i; (i = next++) < files.size();) {
            const SoundFile& f = files[i];
            Buffer b = f.render();
            if (!write_mp3((fs::path(outdir) / f.path).string(), b, f.stereo, f.kbps)) failed = true;
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < std::min<int>(jobs, int(files.size())); ++j) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    uintmax_t bytes = 0;
    for (const auto& f : files) bytes += fs::file_size(fs::path(outdir) / f.path, ec);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("vrexion-soundgen: %zu files, %.1f MB, %.1f s\n", files.size(), bytes / 1e6, seconds);
    return failed ? 1 : 0;
}
