// vrexion-assetgen-preview GAMEDIR OUTDIR: composes the generated pictures
// the way the screens draw them (same places, scales and transparency
// rules) and writes one PNG per screen, plus the block sheet at 2x, so the
// art can be looked at without running the game.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

std::string g_dir;
std::map<std::string, cairo_surface_t*> g_cache;

// Decodes a JPEG into a new opaque ARGB32 Cairo surface, or returns nullptr only when the file
// cannot be opened. Each scanline is read as packed RGB and repacked one pixel at a time; for
// example, bytes 0x12 0x34 0x56 become 0xff123456.
cairo_surface_t* load_jpeg(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Asks libjpeg for three-channel RGB output, so the x * 3 offsets below hold even for
    // grayscale files.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int w = cinfo.output_width, h = cinfo.output_height;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> line(size_t(w) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = cinfo.output_scanline;
        JSAMPROW rp = line.data();
        jpeg_read_scanlines(&cinfo, &rp, 1);
        // Cairo rows can be padded, so each row is addressed through the stride, not w * 4.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            row[x] = 0xff000000u | (line[x * 3] << 16) | (line[x * 3 + 1] << 8) | line[x * 3 + 2];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    // Required after writing pixels directly, so that Cairo does not rely on stale cached data for
    // the surface.
    cairo_surface_mark_dirty(s);
    return s;
}

// A picture as the game draws it with the transparency flag: pure black
// pixels are skipped.
cairo_surface_t* img(const std::string& name) {
    // Every surface returned here stays in g_cache for the life of the program and is shared by
    // all callers. Callers must never destroy it, unlike the subsurfaces from tile().
    auto it = g_cache.find(name);
    if (it != g_cache.end()) return it->second;
    // g_dir must already be set, so main assigns it before any picture is drawn.
    std::string path = g_dir + "/image/image/" + name;
    // Only the .jpg suffix selects the JPEG decoder. Every other name is read as PNG.
    cairo_surface_t* s = name.ends_with(".jpg") ? load_jpeg(path) : cairo_image_surface_create_from_png(path.c_str());
    if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "preview: cannot load %s\n", path.c_str());
        // A picture that fails to load becomes a blank 1x1 surface. It is cached like a real one,
        // so the message is printed once per name and drawing continues.
        s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    }
    // Flush before touching the pixel data, and mark it dirty afterwards, so Cairo and this loop
    // agree on the contents.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // Colour key: any pixel whose RGB bits are all zero becomes fully transparent, whatever its
    // alpha. So 0xff000000 vanishes but 0xff010000 is kept.
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            if ((row[x] & 0xffffffu) == 0) row[x] = 0;
    }
    cairo_surface_mark_dirty(s);
    g_cache[name] = s;
    return s;
}

// Returns a new subsurface holding cell i of a sheet laid out row-major in cols columns of tw by
// th. For example, cols 10, 32x32, i 23 gives the cell at (96, 64). With cols 1 the cells stack
// vertically at i * th. The caller must destroy it; the sheet itself stays cached.
cairo_surface_t* tile(const std::string& name, int cols, int tw, int th, int i) {
    return cairo_surface_create_for_rectangle(img(name), (i % cols) * tw, (i / cols) * th, tw, th);
}

// Paints at the given top-left with opacity alpha. The save/restore keeps the source from leaking
// into later box() or draw calls.
void draw(cairo_t* cr, cairo_surface_t* s, double x, double y, double alpha = 1.0) {
    cairo_save(cr);
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}
void draw(cairo_t* cr, const std::string& name, double x, double y, double alpha = 1.0) {
    draw(cr, img(name), x, y, alpha);
}

// Draws s scaled about its own centre, which lands on (cx, cy). A scale of zero or less draws
// nothing, which the main menu relies on to drop items above the screen.
void draw_centred(cairo_t* cr, cairo_surface_t* s, double cx, double cy, double scale) {
    if (scale <= 0) return;
    double w = 0, h = 0;
    cairo_surface_type_t t = cairo_surface_get_type(s);
    (void)t;
    // A fresh context's clip extents equal the target's bounds. This measures both cached image
    // surfaces and tile subsurfaces in the same way.
    cairo_t* probe = cairo_create(s);
    double x1, y1, x2, y2;
    cairo_clip_extents(probe, &x1, &y1, &x2, &y2);
    cairo_destroy(probe);
    w = x2 - x1, h = y2 - y1;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // Offsetting by half the size after translate and scale puts the centre on (cx, cy). A 13x13
    // ball at scale 1 centred on (300, 600) covers 293.5 to 306.5.
    cairo_set_source_surface(cr, s, -w / 2, -h / 2);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Fills the rectangle between two corner points. Colour channels are given on a 0 to 255 scale and
// converted to Cairo's 0 to 1.
void box(cairo_t* cr, double x1, double y1, double x2, double y2, double r, double g, double b) {
    cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
    cairo_set_source_rgb(cr, r / 255, g / 255, b / 255);
    cairo_fill(cr);
}

// d is used directly as the tile index, so it must be 0 to 9. The big sheet has 60x130 digits and
// the small one 60x80. Only centred drawing applies the scale.
void digit(cairo_t* cr, bool big, int d, double x, double y, double scale, bool centred) {
    cairo_surface_t* t = big ? tile("suuzi.png", 10, 60, 130, d) : tile("suuzi2.png", 10, 60, 80, d);
    if (centred) draw_centred(cr, t, x, y, scale); else draw(cr, t, x, y);
    cairo_surface_destroy(t);
}

// An output canvas painted opaque black. Its surface and context are released only in save(), so
// each Screen must be saved exactly once and not used afterwards.
struct Screen {
    cairo_surface_t* s;
    cairo_t* cr;
    explicit Screen(int w = 1024, int h = 768) {
        // RGB24 has no alpha channel, so the written PNG is opaque.
        s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cr = cairo_create(s);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    void save(const std::string& out) {
        cairo_surface_write_to_png(s, out.c_str());
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
};

// Block values are 1-based; value v is cell v - 1 of a 10-column sheet of 32x32 tiles.
void block(cairo_t* cr, int v, double x, double y) {
    cairo_surface_t* t = tile("Block.png", 10, 32, 32, v - 1);
    draw(cr, t, x, y);
    cairo_surface_destroy(t);
}

// Draws the play screen that every game screenshot shares: the backdrop, the right panel, the
// number rows, a sample of every block, balls and the paddle. Callers add their overlays
// afterwards.
void play_screen(cairo_t* cr, const std::string& backdrop) {
    draw(cr, backdrop, 0, 0);
    draw(cr, "effect10.png", 800, 0);
    int values[6] = {10, 1234, 56780, 99999999, 7, 42};
    int ndig[6] = {8, 8, 8, 8, 3, 5};
    for (int r = 0; r < 6; ++r) {
        int v = values[r];
        // Digits are written from the rightmost slot leftwards, dividing by 10 each step, so
        // numbers are zero-padded to ndig places. For example, 42 in 5 places draws 0 0 0 4 2 at x
        // 814 to 926, on row y 260 + 80 * r.
        for (int k = ndig[r] - 1; k >= 0; --k, v /= 10) digit(cr, true, v % 10, 814 + 28 * k, 260 + 80 * r, 0.3, true);
    }
    box(cr, 600, 9, 700, 22, 0, 255, 255);
    draw(cr, "effect13.png", 0, 0);
    digit(cr, false, 4, 852, 100, 1, false);
    digit(cr, false, 2, 912, 100, 1, false);
    // A sample of every block kind over the field.
    for (int v = 1; v <= 100; ++v) {
        // 20 blocks per row, starting at column 2, on every second row from row 2. For example, v
        // 67 lands at c 8, r 8, which is pixel (288, 288).
        int c = (v - 1) % 20 + 2, r = (v - 1) / 20 * 2 + 2;
        // Block 67 gets an orange cell painted behind it. Values 62 and 63 are left out of the
        // sample.
        if (v == 67) box(cr, 32 + 32 * c, 32 + 32 * r, 63 + 32 * c, 63 + 32 * r, 230, 120, 40);
        if (v == 62 || v == 63) continue;
        block(cr, v, 32 + 32 * c, 32 + 32 * r);
    }
    for (int i = 0; i < 6; ++i) {
        // Ball frames 0 and 1 alternate along a diagonal line of six balls.
        cairo_surface_t* b = tile("ball.png", 1, 13, 13, i % 2);
        draw_centred(cr, b, 300 + i * 40, 600 - i * 20, 1);
        cairo_surface_destroy(b);
    }
    cairo_surface_t* body = tile("ber.png", 1, 16, 24, 1);
    cairo_surface_t* end = tile("ber.png", 1, 16, 24, 0);
    int centre = 400, hw = 45;
    // The one-pixel-wide steps make the 16-pixel body tile overlap into a solid bar from centre -
    // 44 to centre + 60.
    for (int i = 0; i < hw; ++i) {
        draw(cr, body, centre + i, 745);
        draw(cr, body, centre - i, 745);
        if (i == hw - 1) {
            draw(cr, end, centre + i, 745);
            // The left cap is shifted by its own 16-pixel width so its right edge meets the bar's
            // leftmost step. The right cap starts at the last step.
            draw(cr, end, centre - i - 16, 745);
        }
    }
    cairo_surface_destroy(body);
    cairo_surface_destroy(end);
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with status 2 unless exactly a game directory and an output directory are given.
    if (argc != 3) {
        std::fprintf(stderr, "usage: vrexion-assetgen-preview GAMEDIR OUTDIR\n");
        return 2;
    }
    g_dir = argv[1];
    std::string out = argv[2];

    {  // Block sheet at 2x over a mid grey, tiles numbered by value.
        // 660 pixels at 2x gives 330 units. The cells sit on a 33-unit pitch from a 5-unit margin,
        // leaving a one-unit gap between 32-unit tiles.
        Screen sc(660, 660);
        cairo_set_source_rgb(sc.cr, 0.25, 0.26, 0.32);
        cairo_paint(sc.cr);
        cairo_scale(sc.cr, 2, 2);
        for (int v = 1; v <= 100; ++v) {
            int c = (v - 1) % 10, r = (v - 1) / 10;
            // Block 67 gets a green cell drawn behind its tile.
            if (v == 67) box(sc.cr, 5 + 33 * c, 5 + 33 * r, 36 + 33 * c, 36 + 33 * r, 60, 200, 120);
            cairo_save(sc.cr);
            cairo_pattern_set_filter(cairo_get_source(sc.cr), CAIRO_FILTER_NEAREST);
            cairo_surface_t* t = tile("Block.png", 10, 32, 32, v - 1);
            cairo_set_source_surface(sc.cr, t, 5 + 33 * c, 5 + 33 * r);
            // cairo_set_source_surface makes a new pattern, so the filter must be set after it.
            // Nearest filtering keeps hard pixel edges at 2x.
            cairo_pattern_set_filter(cairo_get_source(sc.cr), CAIRO_FILTER_NEAREST);
            cairo_paint(sc.cr);
            cairo_surface_destroy(t);
            // The restore also drops the tile's source pattern before the next cell.
            cairo_restore(sc.cr);
        }
        sc.save(out + "/blocks_2x.png");
    }
    {
        Screen sc;
        // Each block below builds a fresh Screen, draws, and saves it. Overlays after play_screen
        // go on top of the shared play view.
        play_screen(sc.cr, "T_BACK01.png");
        sc.save(out + "/play.png");
    }
    {
        Screen sc;
        play_screen(sc.cr, "T_BACK05.png");
        draw(sc.cr, "effect12.png", 0, 0);
        sc.save(out + "/pause.png");
    }
    {
        Screen sc;
        play_screen(sc.cr, "T_BACK07.png");
        draw(sc.cr, "effect11.png", 0, 0);
        sc.save(out + "/help.png");
    }
    {
        Screen sc;
        play_screen(sc.cr, "T_BACK03.png");
        draw(sc.cr, "effect08.png", 0, 0);
        draw(sc.cr, "effect14.png", 0, 715);
        cairo_save(sc.cr);
        // The clip limits the curtain to the field, 32 to 800 by 32 to 768. Drawn at y -668, only
        // its lower part shows.
        cairo_rectangle(sc.cr, 32, 32, 768, 736);
        cairo_clip(sc.cr);
        draw(sc.cr, "effect18.png", 32, 100 - 768);
        cairo_restore(sc.cr);
        sc.save(out + "/clear_curtain.png");
    }
    {
        Screen sc;
        play_screen(sc.cr, "T_BACK06.png");
        draw(sc.cr, "effect09.png", 0, 0);
        draw(sc.cr, "effect17.png", 32 + 32 * 5, 32);
        draw(sc.cr, "effect16.png", 32, 32 + 32 * 8);
        // Frame 3 of a 5-column sheet of 320x320 frames sits at (960, 0).
        cairo_surface_t* ex = tile("bakuhatu.png", 5, 320, 320, 3);
        draw_centred(sc.cr, ex, 500, 300, 1);
        cairo_surface_destroy(ex);
        // Three pictures share one centre with different scales, drawn in this order.
        draw_centred(sc.cr, img("effect26.png"), 300, 500, 1.2);
        draw_centred(sc.cr, img("effect24.png"), 300, 500, 1.2);
        draw_centred(sc.cr, img("effect25.png"), 300, 500, 1.0);
        draw_centred(sc.cr, img("effect27.png"), 650, 560, 1);
        sc.save(out + "/failed_effects.png");
    }
    for (int i = 1; i <= 13; ++i) {
        // Only backdrops 2, 9, 11, 12 and 13 are rendered here. The others come from the named
        // screens above.
        if (i != 2 && i != 11 && i != 12 && i != 13 && i != 9) continue;
        Screen sc;
        char name[32];
        // %02d pads the number, so 9 gives T_BACK09.png, and the output becomes play_T_BACK09.png.
        std::snprintf(name, sizeof name, "T_BACK%02d.png", i);
        play_screen(sc.cr, name);
        sc.save(out + "/play_" + name);
    }
    {
        // 1600x640 fits the whole explosion sheet, which is 5 by 2 frames of 320.
        Screen sc(1600, 640);
        draw(sc.cr, "bakuhatu.png", 0, 0);
        sc.save(out + "/explosion.png");
    }
    {  // Boot logo, fully revealed.
        Screen sc;
        draw(sc.cr, "Start01.png", 319, 190);
        draw(sc.cr, "Start02.png", 144, 600);
        sc.save(out + "/boot.png");
    }
    {  // Title, step 3 with the left entry chosen.
        Screen sc;
        draw(sc.cr, "BACK02.jpg", 0, 0);
        draw(sc.cr, "BACK01.jpg", 0, 0);
        cairo_surface_t* t[4];
        // menu01.png holds four 300x100 entries stacked vertically.
        for (int i = 0; i < 4; ++i) t[i] = tile("menu01.png", 1, 300, 100, i);
        draw(sc.cr, t[0], 156, 424);
        // The right entry is drawn at 100/255 opacity, about 0.39. Entry 1 is then laid over entry
        // 0 at 0.8.
        draw(sc.cr, t[2], 556, 424, 100 / 255.0);
        draw(sc.cr, t[1], 156, 424, 0.8);
        for (auto* s : t) cairo_surface_destroy(s);
        sc.save(out + "/title.png");
    }
    {  // Main menu at rest.
        Screen sc;
        draw(sc.cr, "BACK05.jpg", 0, 0);
        draw(sc.cr, "BACK03.png", 0, 0);
        for (int k = 0; k < 12; ++k) {
            // Items start at y 943 and step up by 150. The scale y / 613 shrinks them towards the
            // top: 793 gives about 1.29 and 493 about 0.80. From k 7 on, y is negative and
            // draw_centred skips them. Names cycle through dtp_01 to dtp_06.
            int y = 943 - 150 * k;
            char name[16];
            std::snprintf(name, sizeof name, "dtp_%02d.png", k % 6 + 1);
            draw_centred(sc.cr, img(name), 512, y, y / 613.0);
        }
        draw_centred(sc.cr, img("BACK04.png"), 512, 74, 1);
        draw_centred(sc.cr, img("dtp_07.png"), 512, 580, 1);
        sc.save(out + "/main_menu.png");
    }
    {  // Stage select at stage 42, still.
        Screen sc;
        draw(sc.cr, "BACK06.jpg", 0, 0);
        for (int i = 0; i < 10; ++i) {
            // Two rows of effect01 tiles on a 333-pixel pitch, the bottom row mirrored in x.
            draw(sc.cr, "effect01.png", 333 * i + 40 - 334, 30);
            draw(sc.cr, "effect01.png", 1358 - 333 * i - 40, 635);
        }
        // Shifting the strip by 41 cards puts card index 41, stage 42, at x 300. Cards wholly off
        // screen, outside -500 to 1100, are skipped.
        int strip = -500 * 41;
        for (int i = 0; i < 100; ++i) {
            double x = 500 * i + strip + 300;
            if (x < -500 || x > 1100) continue;
            // The last card uses another picture. strip + 49800 equals the x computed for i 99.
            if (i == 99) { draw(sc.cr, "effect07.png", strip + 49800, 300); continue; }
            draw(sc.cr, "effect02.png", x, 300);
            // The tens and units of the stage number; i 41 draws 4 then 2.
            digit(sc.cr, true, (i + 1) / 10, x + 175, 400, 0.7, true);
            digit(sc.cr, true, (i + 1) % 10, x + 246, 400, 0.7, true);
        }
        draw(sc.cr, "effect04.png", 0, 180);
        draw(sc.cr, "effect05.png", 0, 503);
        int a = 123450, b = 9876540;
        // Two eight-digit records, zero-padded, so 123450 shows as 00123450.
        for (int k = 7; k >= 0; --k, a /= 10, b /= 10) {
            digit(sc.cr, true, a % 10, 245 + 33 * k, 543, 0.5, true);
            digit(sc.cr, true, b % 10, 740 + 33 * k, 543, 0.5, true);
        }
        draw(sc.cr, "effect28.png", 100, 620);
        sc.save(out + "/stage_select.png");
    }
    {  // Stage select showing the last card and a locked panel.
        Screen sc;
        draw(sc.cr, "BACK06.jpg", 0, 0);
        draw(sc.cr, "effect07.png", 300, 300);
        draw(sc.cr, "effect03.png", 0, 180);
        draw(sc.cr, "effect06.png", 0, 503);
        draw(sc.cr, "effect28.png", 100, 620);
        sc.save(out + "/stage_select_last.png");
    }
    {  // Options with the reset question.
        Screen sc;
        draw(sc.cr, "BACK01.jpg", 0, 0);
        draw(sc.cr, "opt_02.jpg", 362, 200);
        draw(sc.cr, "opt_04.jpg", 362, 300);
        draw(sc.cr, "opt_05.jpg", 362, 400);
        draw(sc.cr, "opt_06.png", 362, 300);
        draw(sc.cr, "effect36.png", 112, 600);
        sc.save(out + "/options.png");
    }
    {  // Editor with a few blocks, hover highlights and the picker open.
        // Two passes: the plain editor, then the same view with the colour picker laid on top.
        for (int picker = 0; picker < 2; ++picker) {
            Screen sc;
            cairo_t* cr = sc.cr;
            draw(cr, "BACK07.jpg", 0, 0);
            box(cr, 864, 0, 1024, 32, 230, 120, 40);
            draw(cr, "effect22.png", 864, 0);
            cairo_surface_t* hl[6];
            // Editor.png holds six 160x32 highlight bars stacked vertically.
            for (int i = 0; i < 6; ++i) hl[i] = tile("Editor.png", 1, 160, 32, i);
            draw(cr, hl[2], 320, 0);
            draw(cr, hl[0], 912, 640);
            box(cr, 992, 512, 1024, 544, 230, 120, 40);
            box(cr, 896, 224, 928, 256, 230, 120, 40);
            for (int k = 0; k < 7; ++k)
                for (int j = 0; j < 9; ++j) {
                    // The palette is 7 columns by 9 rows filled row-major, so blocks 1 to 63 cover
                    // x 800 to 992 and y 224 to 480.
                    int u = 7 * j + k;
                    block(cr, u + 1, 800 + 32 * k, 224 + 32 * j);
                }
            draw(cr, hl[4], 800 + 32 * 2, 224 + 32 * 3);
            block(cr, 5, 992, 512);
            cairo_surface_t* m = tile("modo.png", 1, 160, 32, 1);
            draw_centred(cr, m, 912, 608, 1);
            cairo_surface_destroy(m);
            // Row 4, columns 3 to 20, with values cycling 4 to 10 and then 1 onwards.
            for (int c = 3; c < 21; ++c) block(cr, (c % 10) + 1, 32 + 32 * c, 32 + 32 * 4);
            draw(cr, hl[5], 32 + 32 * 6, 32 + 32 * 4);
            cairo_surface_t* body = tile("ber.png", 1, 16, 24, 1);
            cairo_surface_t* end = tile("ber.png", 1, 16, 24, 0);
            // The same paddle construction as play_screen, centred at 416 on y 730. The left cap
            // at 356 is 416 - 44 - 16.
            for (int i = 0; i < 45; ++i) {
                draw(cr, body, 416 + i, 730);
                draw(cr, body, 416 - i, 730);
            }
            draw(cr, end, 416 + 44, 730);
            draw(cr, end, 400 - 44, 730);
            draw(cr, hl[4], 0, 192);
            if (picker) {
                draw(cr, "effect23.png", 0, 0);
                draw(cr, "effect20.png", 262, 134);
                // Indexed [row][column][red, green, blue], with 0 to 255 channels passed straight
                // to box().
                static const int kPresets[3][14][3] = {
                    {{0,0,0},{255,255,255},{255,0,0},{255,255,0},{0,255,0},{0,255,255},{0,0,255},{255,0,255},{128,0,0},{128,128,0},{0,128,0},{0,128,128},{0,0,128},{128,0,128}},
                    {{128,128,128},{192,192,192},{176,224,230},{0,206,209},{65,105,255},{95,158,160},{0,0,139},{152,251,152},{50,205,50},{34,139,34},{173,255,47},{107,142,35},{186,85,211},{147,112,219}},
                    {{138,43,226},{75,0,130},{216,191,216},{139,0,139},{222,184,135},{244,164,96},{255,165,0},{255,69,0},{210,180,140},{218,165,32},{184,134,11},{139,69,19},{160,82,45},{183,143,143}}};
                for (int j = 0; j < 3; ++j)
                    for (int k = 0; k < 14; ++k) {
                        const int* c = kPresets[j][k];
                        // 30x30 swatches on a 32-pixel pitch. A second grid of white cells sits
                        // 320 pixels lower.
                        box(cr, 295 + 32 * k, 199 + 32 * j, 325 + 32 * k, 229 + 32 * j, c[0], c[1], c[2]);
                        box(cr, 295 + 32 * k, 519 + 32 * j, 325 + 32 * k, 549 + 32 * j, 255, 255, 255);
                    }
                draw(cr, hl[4], 294 + 32 * 2, 518);
                box(cr, 295, 327, 357, 421, 230, 120, 40);
                draw(cr, "effect21.png", 424 + 230, 328);
                draw(cr, "effect21.png", 424 + 120, 360);
                draw(cr, "effect21.png", 424 + 40, 392);
                draw(cr, hl[1], 614, 454);
                draw(cr, hl[0], 614, 166);
            }
            // The highlight tiles and paddle tiles are per-pass subsurfaces, so each pass destroys
            // its own.
            for (auto* s : hl) cairo_surface_destroy(s);
            cairo_surface_destroy(body);
            cairo_surface_destroy(end);
            sc.save(out + (picker ? "/editor_picker.png" : "/editor.png"));
        }
    }
    {  // Extra mode select, left chosen, record 0012.
        Screen sc;
        draw(sc.cr, "BACK09.jpg", 0, 0);
        draw(sc.cr, "effect30.png", 102, 400);
        draw(sc.cr, "effect30.png", 502, 400);
        draw(sc.cr, "effect29.png", 102, 400, 0.8);
        draw(sc.cr, "effect31.png", 102, 400);
        draw(sc.cr, "effect32.png", 502, 400);
        draw(sc.cr, "effect35.png", 200, 280);
        int v = 12;
        // The record 12 is zero-padded to four digits, 0012, at x 410 to 560.
        for (int k = 3; k >= 0; --k, v /= 10) digit(sc.cr, false, v % 10, 410 + 50 * k, 280, 1, false);
        sc.save(out + "/extra_select.png");
    }
    {  // Target game.
        Screen sc;
        draw(sc.cr, "T_BACK14.png", 0, 0);
        draw_centred(sc.cr, img("effect33.png"), 432, 368, 1);
        int hits = 87;
        // 87 hits show as 0087 in small centred big digits. Level 3 below shows as 0003 in
        // full-size small digits.
        for (int k = 3; k >= 0; --k, hits /= 10) digit(sc.cr, true, hits % 10, 372 + 40 * k, 368, 0.45, true);
        int lv = 3;
        for (int k = 3; k >= 0; --k, lv /= 10) digit(sc.cr, false, lv % 10, 810 + 50 * k, 200, 1, false);
        draw_centred(sc.cr, img("effect34.png"), 420, 757, 1);
        cairo_surface_t* b = tile("ball.png", 1, 13, 13, 0);
        draw_centred(sc.cr, b, 500, 600, 1);
        cairo_surface_destroy(b);
        sc.save(out + "/target.png");
    }
    {
        Screen sc;
        draw(sc.cr, "BACK08.jpg", 0, 0);
        draw(sc.cr, "effect37.png", 5, 5);
        sc.save(out + "/error.png");
    }
    {  // Staff picture, halved.
        Screen sc(400, 1500);
        // The half scale fits an 800x3000 area of the staff picture into the 400x1500 canvas.
        cairo_scale(sc.cr, 0.5, 0.5);
        draw(sc.cr, "Staff.jpg", 0, 0);
        sc.save(out + "/staff_half.png");
    }
    return 0;
}
