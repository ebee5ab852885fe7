/*
 * Implements the picture generator's drawing layer: colour arithmetic, a seeded xorshift
 * generator, a Picture that owns a cairo ARGB32 surface and context, and its PNG and JPEG writers.
 * Fonts come from fixed DejaVu files through FreeType into a global face table, so load_fonts must
 * succeed before set_font or any text helper runs. Path helpers (rounded_rect, notched_rect,
 * emblem_hexagon) only build a path and leave filling to the caller. The widget and backdrop
 * helpers build paths, fill or stroke them, and mostly wrap their state changes in
 * cairo_save/cairo_restore.
 */
#include "draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace assetgen {

namespace {

// Every font is read from this fixed directory; a missing file makes load_fonts fail with a
// message.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// The order must match the Font enum (Sans, SansBold, Condensed, CondensedBold, Mono, MonoBold,
// SerifBold), because set_font indexes g_faces by int(font).
constexpr const char* kFontFiles[] = {
    "DejaVuSans.ttf",          "DejaVuSans-Bold.ttf",    "DejaVuSansCondensed.ttf",
    "DejaVuSansCondensed-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
    "DejaVuSerif-Bold.ttf",
};
constexpr int kFontCount = sizeof(kFontFiles) / sizeof(kFontFiles[0]);

// Shared by load_fonts and set_font; a non-null g_ft tells load_fonts that loading has already
// run.
FT_Library g_ft = nullptr;
cairo_font_face_t* g_faces[kFontCount] = {};

// Used to keep a computed alpha inside 0..255 in perspective_grid.
double clamp255(double v) { return std::min(255.0, std::max(0.0, v)); }

}  // namespace

// Values of f up to 1 scale each channel toward black; above 1, each channel moves toward 255 by t
// = min(1, f - 1), so any f >= 2 gives white. For example, r = 100 and f = 1.25 give t = 0.25 and
// 100 + 155 * 0.25 = 138 after truncation. Alpha is kept in both cases.
Colour Colour::scaled(double f) const {
    if (f <= 1.0) return {int(r * f), int(g * f), int(b * f), a};
    // Brighten towards white so saturated colours do not clip hard.
    double t = std::min(1.0, f - 1.0);
    return {int(r + (255 - r) * t), int(g + (255 - g) * t), int(b + (255 - b) * t), a};
}

// Linear blend of all four channels: t = 0 returns this colour and t = 1 returns o. Results are
// truncated toward zero.
Colour Colour::mixed(Colour o, double t) const {
    return {int(r + (o.r - r) * t), int(g + (o.g - g) * t), int(b + (o.b - b) * t),
            int(a + (o.a - a) * t)};
}

// Xorshift32 with shifts 13, 17 and 5. A non-zero state never becomes zero, which is why the
// constructor replaces a zero seed.
uint32_t Rng::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
// Dividing by 2^32 maps next() into [0, 1) before scaling to the range.
double Rng::uniform(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }
// Maps by modulo over hi - lo + 1 values, so hi must not be below lo. For example, range(0, 3)
// takes next() % 4.
int Rng::range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }

Picture::Picture(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // The surface is premultiplied ARGB32, which both writers rely on when they read pixels
    // directly.
    cr_ = cairo_create(surface_);
    // Fixed font rendering so the output does not depend on the desktop's
    // fontconfig settings.
    cairo_font_options_t* fo = cairo_font_options_create();
    // Grey antialiasing with hinting off keeps glyph shapes independent of the pixel grid.
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
}

Picture::~Picture() {
    // The context holds a reference to the surface, so it is destroyed first.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool Picture::save_png(const std::string& path) const {
    // Flush before touching pixel memory directly; mark_dirty afterwards tells cairo that the
    // memory changed. The lift changes the surface itself, so later drawing or saving sees the
    // lifted pixels.
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    // Lift visible pure-black pixels (premultiplied values all 0) to a very
    // dark blue so that transparent drawing does not punch holes in them.
    for (int y = 0; y < height_; ++y) {
        // Rows are stride bytes apart; each pixel is a native-endian 32-bit word with alpha in the
        // top byte.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // Only pixels with some alpha and all three colour bytes zero are changed. With a =
            // 255 they become (8, 8, 12); with a = 20 the products round down to 0 and are raised
            // to 1. Each result stays at or below a, so the pixel remains a valid premultiplied
            // value.
            if (a == 0 || (p & 0xffffffu) != 0) continue;
            uint32_t r = std::max<uint32_t>(1, a * 8 / 255);
            uint32_t g = std::max<uint32_t>(1, a * 8 / 255);
            uint32_t b = std::max<uint32_t>(1, a * 12 / 255);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface_);
    // The file is written from the already lifted surface.
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "vrexion-assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool Picture::save_jpg(const std::string& path, int quality) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "vrexion-assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = width_;
    cinfo.image_height = height_;
    // Three RGB bytes per pixel; alpha is dropped by compositing below.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to baseline values; optimize_coding makes libjpeg
    // compute Huffman tables for this image.
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> line(size_t(width_) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // next_scanline advances by one with each jpeg_write_scanlines call, so each pass of the
        // loop converts and writes one row.
        auto* row = reinterpret_cast<const uint32_t*>(data + cinfo.next_scanline * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // Premultiplied colour over the ink background.
            uint32_t inv = 255 - a;
            line[x * 3 + 0] = (unsigned char)(((p >> 16) & 255) + pal::kInk.r * inv / 255);
            line[x * 3 + 1] = (unsigned char)(((p >> 8) & 255) + pal::kInk.g * inv / 255);
            line[x * 3 + 2] = (unsigned char)((p & 255) + pal::kInk.b * inv / 255);
        }
        JSAMPROW rp = line.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Only the close result decides success here, so a failed flush to disk is reported.
    bool ok = std::fclose(f) == 0;
    if (!ok) std::fprintf(stderr, "vrexion-assetgen: cannot write %s\n", path.c_str());
    return ok;
}

void paste(const Picture& dst, const Picture& src, double x, double y) {
    // Save and restore keep src as the source of dst only for this paint; the operator and clip
    // already set on dst still apply.
    cairo_save(dst.cr());
    cairo_set_source_surface(dst.cr(), src.surface(), x, y);
    cairo_paint(dst.cr());
    cairo_restore(dst.cr());
}

bool load_fonts() {
    // Later calls return at once without reloading.
    if (g_ft) return true;
    if (FT_Init_FreeType(&g_ft) != 0) return false;
    for (int i = 0; i < kFontCount; ++i) {
        FT_Face face;
        std::string path = std::string(kFontDir) + kFontFiles[i];
        if (FT_New_Face(g_ft, path.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "vrexion-assetgen: missing font %s (install fonts-dejavu-core)\n",
                         path.c_str());
            return false;
        }
        // Wraps the FreeType face so cairo can draw with it; load flags 0 use FreeType defaults.
        g_faces[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    return true;
}

void set_font(cairo_t* cr, Font font, double size) {
    // Requires a successful load_fonts; before that the table holds null faces.
    cairo_set_font_face(cr, g_faces[int(font)]);
    cairo_set_font_size(cr, size);
}

void set_colour(cairo_t* cr, Colour c) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void emblem_hexagon(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i)
        cairo_line_to(cr, cx + r * std::cos(i * kPi / 3 + kPi / 6), cy + r * std::sin(i * kPi / 3 + kPi / 6));
    cairo_close_path(cr);
    // The hexagon stays as the current path with this source set; the caller fills or strokes it.
    set_colour(cr, Colour{16, 18, 44});
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Caps the radius at half the shorter side so opposite arcs never overlap; w = 20, h = 8, r =
    // 10 gives r = 4 and round ends.
    r = std::min(r, std::min(w, h) / 2);
    // A new sub-path keeps the first arc from being joined by a line to an earlier current point.
    // Corners follow clockwise from the top right.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void notched_rect(cairo_t* cr, double x, double y, double w, double h, double cut) {
    cairo_new_sub_path(cr);
    // Only the top-left and bottom-right corners are cut; the other two stay square, and cut is
    // not limited by the size.
    cairo_move_to(cr, x + cut, y);
    cairo_line_to(cr, x + w, y);
    cairo_line_to(cr, x + w, y + h - cut);
    cairo_line_to(cr, x + w - cut, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_line_to(cr, x, y + cut);
    cairo_close_path(cr);
}

double text_width(cairo_t* cr, Font font, double size, const std::string& text) {
    cairo_save(cr);
    set_font(cr, font, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    // The advance, not the ink width, so it matches how draw_text aligns.
    return ext.x_advance;
}

void draw_text(cairo_t* cr, double x, double y, const std::string& text, const TextStyle& st) {
    cairo_save(cr);
    set_font(cr, st.font, st.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    double left = x;
    // Alignment uses the advance: centred text starts half an advance left of x, right-aligned
    // text a whole advance left of x.
    if (st.align == Align::Centre) left = x - ext.x_advance / 2;
    if (st.align == Align::Right) left = x - ext.x_advance;
    cairo_new_path(cr);
    cairo_move_to(cr, left, y);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The glow goes underneath first; glow_stroke keeps the path for the steps below.
    if (st.glow.a > 0) glow_stroke(cr, st.glow, st.glow_width, 4);
    if (st.outline_width > 0) {
        set_colour(cr, st.outline);
        // Doubled because the fill drawn afterwards covers the inner half of the stroke, so
        // outline_width 1.5 leaves 1.5 pixels visible outside the glyphs.
        cairo_set_line_width(cr, st.outline_width * 2);
        cairo_stroke_preserve(cr);
    }
    set_colour(cr, st.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void draw_text_in(cairo_t* cr, double x, double y, double w, double h, const std::string& text,
                  TextStyle st) {
    cairo_save(cr);
    set_font(cr, st.font, st.size);
    cairo_text_extents_t caps;
    // The ink height of "H" stands in for the cap height, so capitals sit centred whatever the
    // text holds.
    cairo_text_extents(cr, "H", &caps);
    cairo_restore(cr);
    // For example, y = 0, h = 32 and a cap height of 12 give a baseline at 22.
    double base = y + h / 2 + caps.height / 2;
    double px = x + w / 2;
    if (st.align == Align::Left) px = x;
    if (st.align == Align::Right) px = x + w;
    draw_text(cr, px, base, text, st);
}

void glow_stroke(cairo_t* cr, Colour c, double width, int passes) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Passes run from widest to narrowest, so fainter wide strokes sit under brighter narrow ones.
    // For neon_panel's width 7 with 3 passes: widths 8, 5.67 and 3.33 with alphas 12, 37 and 62
    // for an accent alpha of 150. The path is preserved for the caller.
    for (int i = passes; i >= 1; --i) {
        double t = double(i) / passes;
        set_colour(cr, c.with_alpha(int(c.a * (1.0 - t) * 0.5 + 12)));
        cairo_set_line_width(cr, width * t + 1);
        cairo_stroke_preserve(cr);
    }
    cairo_restore(cr);
}

void neon_panel(cairo_t* cr, double x, double y, double w, double h, Colour accent, int body_alpha,
                double cut) {
    cairo_save(cr);
    // Inset by 1.5 pixels so the 2-pixel edge stroke lies inside the given box.
    notched_rect(cr, x + 1.5, y + 1.5, w - 3, h - 3, cut);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
    Colour top = pal::kPanel.mixed(accent, 0.10);
    Colour bottom = pal::kSpaceDeep;
    cairo_pattern_add_color_stop_rgba(body, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0,
                                      body_alpha / 255.0);
    cairo_pattern_add_color_stop_rgba(body, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0,
                                      body_alpha / 255.0);
    cairo_set_source(cr, body);
    // fill_preserve keeps the shape for the glow and the edge strokes; the final stroke consumes
    // it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    glow_stroke(cr, accent.with_alpha(150), 7, 3);
    set_colour(cr, accent);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A thin inner line gives the edge some depth.
    notched_rect(cr, x + 5.5, y + 5.5, w - 11, h - 11, std::max(0.0, cut - 3));
    set_colour(cr, accent.with_alpha(60));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void question_card(cairo_t* cr, const char* title, const char* detail, const char* answers) {
    // The panel fills the whole 800 x 130 card from the origin; all three lines are centred on x =
    // 400.
    neon_panel(cr, 0, 0, 800, 130, pal::kRed, 240, 16);
    draw_text(cr, 400, 46, title, neon(32, pal::kWhite, pal::kRed));
    draw_text(cr, 400, 78, detail, label(17, pal::kGrey.scaled(1.3)));
    draw_text(cr, 400, 112, answers, label(22, pal::kGold.scaled(1.2)));
}

void button_plate(cairo_t* cr, double x, double y, double w, double h, const std::string& label,
                  Colour accent, double font_size) {
    cairo_save(cr);
    rounded_rect(cr, x + 1.5, y + 1.5, w - 3, h - 3, 4);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    Colour t = pal::kPanel.mixed(accent, 0.25);
    Colour b = pal::kSpaceDeep.mixed(accent, 0.08);
    cairo_pattern_add_color_stop_rgb(g, 0, t.r / 255.0, t.g / 255.0, t.b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r / 255.0, b.g / 255.0, b.b / 255.0);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set_colour(cr, accent.with_alpha(230));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Top sheen.
    cairo_rectangle(cr, x + 4, y + 3, w - 8, 1);
    set_colour(cr, pal::kWhite.with_alpha(50));
    cairo_fill(cr);
    TextStyle st;
    st.font = Font::CondensedBold;
    st.size = font_size;
    st.fill = pal::kWhite;
    st.outline = pal::kInk;
    st.outline_width = 1;
    draw_text_in(cr, x, y, w, h, label, st);
    cairo_restore(cr);
}

void bevel_block(cairo_t* cr, double x, double y, double w, double h, Colour base, double edge,
                 double radius) {
    cairo_save(cr);
    // Body: vertical gradient from a lighter top to a darker bottom.
    rounded_rect(cr, x, y, w, h, radius);
    // The gradient runs diagonally from the top-left toward a point 40 percent across the bottom
    // edge.
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w * 0.4, y + h);
    Colour hi = base.scaled(1.25), lo = base.scaled(0.62);
    cairo_pattern_add_color_stop_rgba(g, 0, hi.r / 255.0, hi.g / 255.0, hi.b / 255.0, base.a / 255.0);
    cairo_pattern_add_color_stop_rgba(g, 1, lo.r / 255.0, lo.g / 255.0, lo.b / 255.0, base.a / 255.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Light top and left bevel.
    Colour light = base.scaled(1.6).with_alpha(base.a);
    // The light band follows the left and top edges, edge pixels wide. Both bevels are
    // square-cornered, while the body is rounded by radius.
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + w, y);
    cairo_line_to(cr, x + w - edge, y + edge);
    cairo_line_to(cr, x + edge, y + edge);
    cairo_line_to(cr, x + edge, y + h - edge);
    cairo_close_path(cr);
    set_colour(cr, light);
    cairo_fill(cr);
    // Dark bottom and right bevel.
    Colour dark = base.scaled(0.38).with_alpha(base.a);
    cairo_move_to(cr, x + w, y);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_line_to(cr, x + edge, y + h - edge);
    cairo_line_to(cr, x + w - edge, y + h - edge);
    cairo_line_to(cr, x + w - edge, y + edge);
    cairo_close_path(cr);
    set_colour(cr, dark);
    cairo_fill(cr);
    cairo_restore(cr);
}

void stroke_rectangle(cairo_t* cr, double x, double y, double w, double h, Colour c, double line_width) {
    // The line is centred on the rectangle's edges, so half of the width falls outside it.
    cairo_rectangle(cr, x, y, w, h);
    set_colour(cr, c);
    cairo_set_line_width(cr, line_width);
    cairo_stroke(cr);
}

void space_gradient(cairo_t* cr, int w, int h, Colour top, Colour bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void space_backdrop(cairo_t* cr, int w, int h, const SpaceBackdrop& b) {
    space_gradient(cr, w, h, b.top, b.bottom);
    // One generator feeds the nebula first and the stars after it, so changing the blob count also
    // moves every star.
    Rng rng(b.seed);
    nebula(cr, w, h, rng, b.nebula_tint, b.nebula_blobs, b.nebula_alpha);
    star_field(cr, w, h, rng, b.stars, b.star_radius);
}

void nebula(cairo_t* cr, int w, int h, Rng& rng, Colour tint, int blobs, double max_alpha) {
    for (int i = 0; i < blobs; ++i) {
        double cx = rng.uniform(0, w), cy = rng.uniform(0, h);
        // Each blob takes five draws; its radius is 8 to 35 percent of the longer side, and the
        // colour leans up to 30 percent toward magenta.
        double rad = rng.uniform(0.08, 0.35) * std::max(w, h);
        double a = rng.uniform(0.3, 1.0) * max_alpha;
        Colour c = tint.mixed(pal::kMagenta, rng.uniform(0, 0.3));
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, rad);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, a);
        cairo_pattern_add_color_stop_rgba(g, 0.5, c.r / 255.0, c.g / 255.0, c.b / 255.0, a * 0.35);
        // Alpha falls from a to 35 percent of a at half the radius, then to zero at the rim, so
        // blobs have no hard edge.
        cairo_pattern_add_color_stop_rgba(g, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void star_field(cairo_t* cr, int w, int h, Rng& rng, int count, double max_radius) {
    for (int i = 0; i < count; ++i) {
        double x = rng.uniform(0, w), y = rng.uniform(0, h);
        double r = rng.uniform(0.3, max_radius);
        double a = rng.uniform(0.25, 1.0);
        // Four outcomes: 0 is bluish, 1 is warm, and both 2 and 3 give white, so about half of the
        // stars are white.
        int tint = rng.range(0, 3);
        Colour c = tint == 0 ? Colour{200, 220, 255} : tint == 1 ? Colour{255, 240, 220} : pal::kWhite;
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, a);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        // With the default max_radius of 1.3, only stars larger than about 1.1 get a cross, with
        // arms four radii long.
        if (r > max_radius * 0.85) {  // the brightest stars get a small cross
            cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, a * 0.4);
            cairo_set_line_width(cr, 0.7);
            cairo_move_to(cr, x - r * 4, y);
            cairo_line_to(cr, x + r * 4, y);
            cairo_move_to(cr, x, y - r * 4);
            cairo_line_to(cr, x, y + r * 4);
            cairo_stroke(cr);
        }
    }
}

void perspective_grid(cairo_t* cr, int w, int h, double horizon, Colour c) {
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    double vx = w / 2.0;
    for (int i = -20; i <= 20; ++i) {
        double bx = vx + i * w / 10.0;
        set_colour(cr, c);
        // The 41 lines start 6 pixels apart around the centre of the horizon and end w/10 apart at
        // the bottom, so many end outside the picture.
        cairo_move_to(cr, vx + i * 6.0, horizon);
        cairo_line_to(cr, bx, h);
        cairo_stroke(cr);
    }
    for (int k = 1; k < 14; ++k) {
        // The exponent spaces the lines more widely toward the bottom; for k = 7, t = 0.5^2.2 is
        // about 0.22. Alpha grows with t and is clamped.
        double t = std::pow(k / 14.0, 2.2);
        double y = horizon + (h - horizon) * t;
        Colour lc = c.with_alpha(int(clamp255(c.a * (0.3 + t))));
        set_colour(cr, lc);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void arrow(cairo_t* cr, double cx, double cy, double len, double angle, double width, Colour c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // In the rotated frame, an angle of 0 points right: the tip is at len/2, the head is 0.45 *
    // len long and width wide on each side, and the shaft is 0.4 * width wide on each side.
    double hl = len / 2, head = len * 0.45;
    cairo_move_to(cr, hl, 0);
    cairo_line_to(cr, hl - head, -width);
    cairo_line_to(cr, hl - head, -width * 0.4);
    cairo_line_to(cr, -hl, -width * 0.4);
    cairo_line_to(cr, -hl, width * 0.4);
    cairo_line_to(cr, hl - head, width * 0.4);
    cairo_line_to(cr, hl - head, width);
    cairo_close_path(cr);
    set_colour(cr, pal::kInk.with_alpha(200));
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The dark outline is stroked first, and the fill then covers its inner half.
    cairo_stroke_preserve(cr);
    set_colour(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

TextStyle label(double size, Colour fill, Align align) {
    TextStyle st;
    st.font = Font::CondensedBold;
    st.size = size;
    st.fill = fill;
    st.outline = pal::kInk;
    // A fixed 1.5-pixel outline and no glow, centred by default.
    st.outline_width = 1.5;
    st.align = align;
    return st;
}

TextStyle neon(double size, Colour fill, Colour glow, Font font) {
    TextStyle st;
    st.font = font;
    st.size = size;
    st.fill = fill;
    st.outline = pal::kInk;
    // The outline grows with size but never drops below 1.5; size 44 gives 2. The glow is 40
    // percent of the size, so size 32 gives 12.8.
    st.outline_width = std::max(1.5, size / 22);
    st.glow = glow;
    st.glow_width = size * 0.4;
    return st;
}

}  // namespace assetgen
