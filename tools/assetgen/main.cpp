// vrexion-assetgen OUTDIR: draws every picture of the game and writes it
// under OUTDIR/image/image/ with the file names the game loads.
// vrexion-assetgen --icons OUTDIR APP_ID: draws the program's icons as a
// hicolor tree under OUTDIR.
#include "groups.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace assetgen {

void Output::png(const Picture& p, const std::string& name) {
    ++count_;
    if (!p.save_png(dir_ + "/" + name)) ok_ = false;
}

void Output::jpg(const Picture& p, const std::string& name, int quality) {
    ++count_;
    if (!p.save_jpg(dir_ + "/" + name, quality)) ok_ = false;
}

}  // namespace assetgen

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--icons") return assetgen::make_icons(argv[2], argv[3]) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: vrexion-assetgen OUTDIR\n       vrexion-assetgen --icons OUTDIR APP_ID\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::string dir = std::string(argv[1]) + "/image/image";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "vrexion-assetgen: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    if (!assetgen::load_fonts()) return 1;

    assetgen::Output out(dir);
    assetgen::make_blocks(out);
    assetgen::make_play_screen(out);
    assetgen::make_frontend(out);
    assetgen::make_editor(out);
    assetgen::make_extra(out);

    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("vrexion-assetgen: %d pictures in %s (%.0f ms)\n", out.count(), dir.c_str(), ms);
    return out.ok() ? 0 : 1;
}
