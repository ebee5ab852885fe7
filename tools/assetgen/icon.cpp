// The program's icon: the team emblem (a hexagon holding a V of three
// blocks) drawn for the desktop at the usual sizes and as SVG. Small
// sizes drop the glow and snap the blocks to whole pixels, so the emblem
// still reads at 16 x 16.
#include "groups.h"

#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace assetgen {

namespace {

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// The emblem filling a square of `size`; `small` for the pixel-snapped
// look of the small sizes.
void draw_icon(cairo_t* cr, double size, bool small) {
    double cx = size / 2, cy = size / 2, r = size * 0.5;
    emblem_hexagon(cr, cx, cy, r);
    cairo_fill_preserve(cr);
    if (!small) glow_stroke(cr, pal::kCyan.with_alpha(150), r * 0.08, 3);
    set_colour(cr, pal::kCyan);
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    cairo_stroke(cr);

    // Three blocks: two above, one below the middle, joined into a V.
    double s = std::round(size * 0.3);
    double left = std::round(size * 0.16), right = size - left - s;
    double top = std::round(size * 0.25), low = std::round(size * 0.56);
    double middle = std::round((size - s) / 2);
    cairo_move_to(cr, left + s / 2, top + s);
    cairo_line_to(cr, cx, low);
    cairo_line_to(cr, right + s / 2, top + s);
    set_colour(cr, pal::kWhite.with_alpha(small ? 200 : 170));
    cairo_set_line_width(cr, std::max(1.0, size * 0.04));
    cairo_stroke(cr);
    double edge = small ? std::max(1.0, std::floor(s * 0.2)) : s * 0.12;
    double radius = small ? 0 : s * 0.08;
    bevel_block(cr, left, top, s, s, pal::kMagenta, edge, radius);
    bevel_block(cr, right, top, s, s, pal::kCyan, edge, radius);
    bevel_block(cr, middle, low, s, s, pal::kGold, edge, radius);
}

bool make_folder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) std::fprintf(stderr, "vrexion-assetgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return !ec;
}

}  // namespace

bool make_icons(const std::string& dir, const std::string& app_id) {
    bool ok = true;
    for (int size : kIconSizes) {
        std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        if (!make_folder(folder)) return false;
        Picture p(size, size);
        draw_icon(p.cr(), size, size <= 32);
        ok = p.save_png(folder + "/" + app_id + ".png") && ok;
    }
    std::string folder = dir + "/scalable/apps";
    if (!make_folder(folder)) return false;
    std::string path = folder + "/" + app_id + ".svg";
    cairo_surface_t* svg = cairo_svg_surface_create(path.c_str(), 256, 256);
    cairo_t* cr = cairo_create(svg);
    draw_icon(cr, 256, false);
    cairo_destroy(cr);
    cairo_surface_finish(svg);
    if (cairo_surface_status(svg) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "vrexion-assetgen: cannot write %s\n", path.c_str());
        ok = false;
    }
    cairo_surface_destroy(svg);
    return ok;
}

}  // namespace assetgen
