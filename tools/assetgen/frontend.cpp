// Pictures of the screens before play: boot logo, title, main menu with its
// drum of entries, stage select and options.
#include "groups.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace assetgen {

namespace {

// The "Vrexion" word mark with a gradient fill, centred on (cx, baseline).
void word_mark(cairo_t* cr, double cx, double baseline, double size) {
    const char* text = "Vrexion";
    set_font(cr, Font::SansBold, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    double x = cx - ext.x_advance / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text);
    glow_stroke(cr, pal::kMagenta.with_alpha(200), size * 0.35, 5);
    set_colour(cr, pal::kInk);
    cairo_set_line_width(cr, size * 0.06);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, baseline - ext.height, 0, baseline);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.55, 0.92, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.3, 0.95);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The team emblem: a hexagon holding a stylised V of three blocks.
void emblem(cairo_t* cr, double cx, double cy, double r) {
    emblem_hexagon(cr, cx, cy, r);
    cairo_fill_preserve(cr);
    glow_stroke(cr, pal::kCyan, r * 0.2, 4);
    set_colour(cr, pal::kCyan);
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
    double s = r * 0.34;
    bevel_block(cr, cx - r * 0.62, cy - r * 0.42, s, s, pal::kMagenta, s * 0.12, 2);
    bevel_block(cr, cx + r * 0.62 - s, cy - r * 0.42, s, s, pal::kCyan, s * 0.12, 2);
    bevel_block(cr, cx - s / 2, cy + r * 0.12, s, s, pal::kGold, s * 0.12, 2);
    cairo_move_to(cr, cx - r * 0.62 + s / 2, cy - r * 0.42 + s);
    cairo_line_to(cr, cx, cy + r * 0.12);
    cairo_line_to(cr, cx + r * 0.62 - s / 2, cy - r * 0.42 + s);
    set_colour(cr, pal::kWhite.with_alpha(150));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void make_boot_logo(Output& out) {
    {  // Upper picture at (319, 190), uncovered from its top down to y 505.
        Picture p(386, 310);
        cairo_t* cr = p.cr();
        emblem(cr, 193, 120, 105);
        draw_text(cr, 193, 284, "VREXION TEAM", neon(40, pal::kWhite, pal::kCyan));
        out.png(p, "Start01.png");
    }
    {  // Lower picture at (144, 600), uncovered from the left.
        Picture p(736, 80);
        cairo_t* cr = p.cr();
        cairo_move_to(cr, 20, 8.5);
        cairo_line_to(cr, 716, 8.5);
        set_colour(cr, pal::kCyan.with_alpha(160));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        draw_text(cr, 368, 48, "PRESENTS  A  BLOCK - BREAKING  GAME", label(26, pal::kGrey.scaled(1.3)));
        draw_text(cr, 368, 72, "made with SDL2 and cairo", label(15, pal::kGrey));
        out.png(p, "Start02.png");
    }
}

// Shared scene of the title: space, a planet rim and a neon grid floor.
void title_scene(cairo_t* cr, uint32_t seed, double brightness) {
    space_backdrop(cr, 1024, 768,
                        {.top = Colour{12, 10, 40}.scaled(brightness), .bottom = Colour{4, 4, 14}, .seed = seed,
                         .nebula_tint = Colour{70, 60, 220}, .nebula_blobs = 10, .nebula_alpha = 0.25 * brightness,
                         .stars = 380, .star_radius = 1.5});
    // Planet rim at the horizon.
    cairo_pattern_t* g = cairo_pattern_create_radial(512, 1500, 900, 512, 1500, 1120);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.05, 0.05, 0.15, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.82, 0.08, 0.08, 0.25, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.9, 0.3, 0.7, 1.0, 0.9 * brightness);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.2, 0.9, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    perspective_grid(cr, 1024, 768, 560, pal::kMagenta.with_alpha(int(70 * brightness)));
    // Blocks drifting at both sides, clear of the middle where the title
    // menu and the option entries stand.
    static constexpr Colour kColours[4] = {pal::kCyan, pal::kMagenta, pal::kGold, pal::kLime};
    Rng blocks(seed + 40);
    for (int i = 0; i < 14; ++i) {
        bool left = i % 2 == 0;
        double size = blocks.uniform(16, 42);
        double x = left ? blocks.uniform(20, 300 - size) : blocks.uniform(724, 1004 - size);
        double y = blocks.uniform(210, 400);
        cairo_save(cr);
        cairo_translate(cr, x + size / 2, y + size / 2);
        cairo_rotate(cr, blocks.uniform(-0.5, 0.5));
        Colour c = kColours[blocks.range(0, 3)].scaled(0.5 + 0.4 * brightness);
        bevel_block(cr, -size / 2, -size / 2, size, size, c.with_alpha(int(150 + size * 2)), size * 0.12, 2);
        cairo_restore(cr);
    }
}

void make_title(Output& out) {
    {
        Picture p(1024, 768);
        title_scene(p.cr(), 3, 0.8);
        out.jpg(p, "BACK02.jpg");
    }
    {  // Second title background, also behind the options: the word mark
       // stays above y 196, clear of the option entries (y 200..479) and the
       // title menu (y 424..523). It carries no key hints, because the two
       // screens drawn on it are driven by different keys.
        Picture p(1024, 768);
        cairo_t* cr = p.cr();
        title_scene(cr, 3, 1.0);
        word_mark(cr, 512, 150, 124);
        draw_text(cr, 512, 186, "B L O C K   B R E A K E R", label(20, pal::kCyan.scaled(1.3)));
        out.jpg(p, "BACK01.jpg");
    }
    {  // Title menu: left entry, its highlight, right entry, its highlight.
        Picture p(300, 400);
        cairo_t* cr = p.cr();
        const char* names[2] = {"START", "OPTIONS"};
        Colour accents[2] = {pal::kCyan, pal::kMagenta};
        for (int e = 0; e < 2; ++e) {
            double y0 = e * 200;
            // The start entry names its keys under its word.
            const double word_h = e == 0 ? 50 : 64;
            neon_panel(cr, 20, y0 + 18, 260, 64, accents[e].scaled(0.7), 200, 12);
            draw_text_in(cr, 20, y0 + 18, 260, word_h, names[e], neon(34, pal::kWhite.scaled(0.85), Colour{0, 0, 0, 0}));
            if (e == 0) draw_text(cr, 150, y0 + 77, "RETURN / Z", label(13, pal::kCyan.scaled(0.9)));
            // Highlight: brighter plate and a strong halo.
            double y1 = y0 + 100;
            notched_rect(cr, 14, y1 + 12, 272, 76, 14);
            glow_stroke(cr, accents[e], 18, 5);
            cairo_new_path(cr);
            neon_panel(cr, 20, y1 + 18, 260, 64, accents[e], 235, 12);
            draw_text_in(cr, 20, y1 + 18, 260, word_h, names[e], neon(36, pal::kWhite, accents[e]));
            if (e == 0) draw_text(cr, 150, y1 + 77, "RETURN / Z", label(13, pal::kCyan.scaled(1.4)));
        }
        out.png(p, "menu01.png");
    }
}

// Main-menu drum entries: the picture is drawn centred on a slot and scaled
// by slot y / 613; the plate sits near the top of a tall, otherwise clear
// picture, so that the front slot (y 943, scale 1.54) shows it at y 580
// inside the frame, and the slots behind climb the screen as they shrink.
void make_drum_entry(Output& out, const char* name, const std::string& text, Colour accent, int icon) {
    Picture p(360, 560);
    cairo_t* cr = p.cr();
    neon_panel(cr, 8, 14, 344, 60, accent, 235, 10);
    // Icon on the left of the plate.
    double ix = 42, iy = 44;
    switch (icon) {
        case 0:  // editor: pencil over a grid
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    cairo_rectangle(cr, ix - 15 + i * 10.5, iy - 15 + j * 10.5, 9, 9);
                    set_colour(cr, accent.with_alpha(i == j ? 255 : 110));
                    cairo_fill(cr);
                }
            break;
        case 1:  // stage file: a document
            cairo_move_to(cr, ix - 12, iy - 17);
            cairo_line_to(cr, ix + 5, iy - 17);
            cairo_line_to(cr, ix + 12, iy - 10);
            cairo_line_to(cr, ix + 12, iy + 17);
            cairo_line_to(cr, ix - 12, iy + 17);
            cairo_close_path(cr);
            set_colour(cr, accent);
            cairo_fill(cr);
            for (int k = 0; k < 3; ++k) {
                cairo_rectangle(cr, ix - 7, iy - 4 + k * 6, 14, 2.5);
                set_colour(cr, pal::kInk);
                cairo_fill(cr);
            }
            break;
        case 2:  // title: a house-like home mark
            cairo_move_to(cr, ix, iy - 17);
            cairo_line_to(cr, ix + 17, iy);
            cairo_line_to(cr, ix + 11, iy);
            cairo_line_to(cr, ix + 11, iy + 15);
            cairo_line_to(cr, ix - 11, iy + 15);
            cairo_line_to(cr, ix - 11, iy);
            cairo_line_to(cr, ix - 17, iy);
            cairo_close_path(cr);
            set_colour(cr, accent);
            cairo_fill(cr);
            break;
        case 3:  // save: a floppy disk
            rounded_rect(cr, ix - 16, iy - 16, 32, 32, 3);
            set_colour(cr, accent);
            cairo_fill(cr);
            cairo_rectangle(cr, ix - 9, iy - 16, 16, 11);
            set_colour(cr, pal::kInk);
            cairo_fill(cr);
            cairo_rectangle(cr, ix - 11, iy + 3, 22, 13);
            set_colour(cr, pal::kWhite);
            cairo_fill(cr);
            break;
        case 4:  // stage select: three cards
            for (int k = 0; k < 3; ++k) {
                rounded_rect(cr, ix - 18 + k * 12, iy - 12 + (k == 1 ? -4 : 0), 12, 24, 2);
                set_colour(cr, k == 1 ? accent : accent.scaled(0.55));
                cairo_fill(cr);
            }
            break;
        default:  // extra modes: a target
            for (int k = 3; k >= 1; --k) {
                cairo_arc(cr, ix, iy, k * 5.5, 0, 2 * kPi);
                set_colour(cr, k % 2 ? accent : pal::kInk);
                cairo_fill(cr);
            }
            break;
    }
    draw_text_in(cr, 70, 14, 270, 60, text, neon(30, pal::kWhite, accent, Font::CondensedBold));
    out.png(p, name);
}

void make_main_menu(Output& out) {
    {
        Picture p(1024, 768);
        cairo_t* cr = p.cr();
        space_backdrop(cr, 1024, 768,
                            {.top = Colour{8, 10, 34}, .bottom = Colour{14, 6, 30}, .seed = 5,
                             .nebula_tint = Colour{40, 120, 220}, .nebula_blobs = 12, .nebula_alpha = 0.28,
                             .stars = 350, .star_radius = 1.4});
        // Light shaft behind the drum.
        cairo_pattern_t* g = cairo_pattern_create_linear(200, 0, 824, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.2, 0.6, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 0.2, 0.6, 1, 0.16);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.6, 1, 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 200, 0, 624, 768);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        out.jpg(p, "BACK05.jpg");
    }
    {  // Pillars on both sides of the drum, drawn over the background.
        Picture p(1024, 768);
        cairo_t* cr = p.cr();
        for (int side = 0; side < 2; ++side) {
            double x = side ? 1024 - 150 : 0;
            cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + 150, 0);
            double a0 = side ? 0.0 : 0.9, a1 = side ? 0.9 : 0.0;
            cairo_pattern_add_color_stop_rgba(g, 0, 0.06, 0.07, 0.18, a0);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.06, 0.07, 0.18, a1);
            cairo_set_source(cr, g);
            cairo_rectangle(cr, x, 0, 150, 768);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            double lx = side ? 1024 - 60.5 : 60.5;
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, lx + (side ? -1 : 1) * k * 14, 140);
                cairo_line_to(cr, lx + (side ? -1 : 1) * k * 14, 740);
                set_colour(cr, (k == 0 ? pal::kCyan : pal::kMagenta).with_alpha(170 - k * 50));
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
        }
        draw_text(cr, 512, 752, "\u2191 \u2193 turn     RETURN / Z choose", label(17, pal::kGrey));
        out.png(p, "BACK03.png");
    }
    {  // Banner, centred at (512, 74), so the picture spans y 0..147. Its
       // opaque plate covers y 18..133 on the screen: the drum slots at
       // y 193 (plate at y 109..128) and y 43 (a speck near y 26) hide
       // behind it, and entries climb out from under it as the drum turns.
        Picture p(640, 148);
        cairo_t* cr = p.cr();
        neon_panel(cr, 40, 16, 560, 120, pal::kMagenta, 255, 16);
        draw_text_in(cr, 40, 20, 560, 80, "MAIN  MENU", neon(46, pal::kWhite, pal::kMagenta));
        cairo_move_to(cr, 150, 102.5);
        cairo_line_to(cr, 490, 102.5);
        set_colour(cr, pal::kMagenta.with_alpha(120));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        draw_text(cr, 320, 122, "V R E X I O N", label(15, pal::kCyan.scaled(1.2)));
        out.png(p, "BACK04.png");
    }
    make_drum_entry(out, "dtp_01.png", "STAGE EDITOR", pal::kLime, 0);
    make_drum_entry(out, "dtp_02.png", "PLAY STAGE FILE", pal::kGold, 1);
    make_drum_entry(out, "dtp_03.png", "TITLE SCREEN", pal::kGrey, 2);
    make_drum_entry(out, "dtp_04.png", "SAVE RECORDS", pal::kCyan, 3);
    make_drum_entry(out, "dtp_05.png", "STAGE SELECT", pal::kMagenta, 4);
    make_drum_entry(out, "dtp_06.png", "EXTRA MODES", Colour{255, 120, 60}, 5);
    {  // Frame around the front slot, centred at (512, 580).
        Picture p(620, 140);
        cairo_t* cr = p.cr();
        double x0 = 34, y0 = 18, w = 552, h = 104;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        for (int c = 0; c < 4; ++c) {  // corner brackets
            double cx = c % 2 ? x0 + w : x0, cy = c / 2 ? y0 + h : y0;
            double dx = c % 2 ? -1 : 1, dy = c / 2 ? -1 : 1;
            cairo_move_to(cr, cx + dx * 46, cy);
            cairo_line_to(cr, cx, cy);
            cairo_line_to(cr, cx, cy + dy * 34);
        }
        glow_stroke(cr, pal::kGold, 10, 4);
        set_colour(cr, pal::kGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // Arrows at both sides point at the choice.
        for (int side = 0; side < 2; ++side) {
            double ax = side ? 606 : 14;
            cairo_move_to(cr, ax, 70 - 14);
            cairo_line_to(cr, ax + (side ? -14 : 14), 70);
            cairo_line_to(cr, ax, 70 + 14);
            cairo_close_path(cr);
            set_colour(cr, pal::kGold);
            cairo_fill(cr);
        }
        out.png(p, "dtp_07.png");
    }
}

// Stage select.
void digits_text(cairo_t* cr, double cx, double baseline, const std::string& s, double size, Colour c) {
    draw_text(cr, cx, baseline, s, neon(size, pal::kWhite.mixed(c, 0.3), c));
}

void make_stage_select(Output& out) {
    {
        Picture p(1024, 768);
        cairo_t* cr = p.cr();
        space_backdrop(cr, 1024, 768,
                            {.top = Colour{6, 16, 36}, .bottom = Colour{4, 6, 18}, .seed = 6,
                             .nebula_tint = Colour{30, 160, 200}, .nebula_blobs = 10, .nebula_alpha = 0.22,
                             .stars = 300, .star_radius = 1.3});
        // A rail under the cards.
        cairo_rectangle(cr, 0, 296, 1024, 208);
        set_colour(cr, Colour{10, 20, 44, 160});
        cairo_fill(cr);
        for (double y : {296.5, 503.5}) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, 1024, y);
            set_colour(cr, pal::kCyan.with_alpha(120));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        // Cursor marks: the chosen card stands at x 300..719.
        for (int side = 0; side < 2; ++side) {
            double x = side ? 735 : 284;
            cairo_move_to(cr, x, 380);
            cairo_line_to(cr, x + (side ? -12 : 12), 400);
            cairo_line_to(cr, x, 420);
            cairo_close_path(cr);
            set_colour(cr, pal::kGold);
            cairo_fill(cr);
        }
        out.jpg(p, "BACK06.jpg");
    }
    {  // Band piece: 333 wide, repeating seamlessly every 333 pixels.
        Picture p(333, 50);
        cairo_t* cr = p.cr();
        cairo_rectangle(cr, 0, 8, 333, 34);
        set_colour(cr, Colour{20, 30, 70, 170});
        cairo_fill(cr);
        for (int k = 0; k < 9; ++k) {  // 9 chevrons of 37 pixels
            double x = k * 37 + 8;
            cairo_move_to(cr, x, 14);
            cairo_line_to(cr, x + 12, 25);
            cairo_line_to(cr, x, 36);
            set_colour(cr, (k % 3 == 0 ? pal::kMagenta : pal::kCyan).with_alpha(200));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        for (double y : {8.5, 41.5}) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, 333, y);
            set_colour(cr, pal::kCyan.with_alpha(200));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        out.png(p, "effect01.png");
    }
    // Card (420 x 200): the number's two digits are drawn at card x 175
    // and 246, y 100, at 0.7 of the large digits.
    auto card = [&](const char* name, bool last) {
        Picture p(420, 200);
        cairo_t* cr = p.cr();
        Colour accent = last ? pal::kGold : pal::kCyan;
        neon_panel(cr, 0, 0, 420, 200, accent, 235, 18);
        draw_text(cr, 210, 36, last ? "FINAL STAGE" : "STAGE", label(22, accent.scaled(1.3)));
        rounded_rect(cr, 140.5, 50.5, 141, 98, 8);
        set_colour(cr, Colour{8, 10, 26});
        cairo_fill_preserve(cr);
        set_colour(cr, accent.with_alpha(120));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (last) digits_text(cr, 210, 132, "100", 78, pal::kGold);
        // Side decoration: small block rows.
        for (int k = 0; k < 4; ++k) {
            bevel_block(cr, 30 + (k % 2) * 36, 60 + (k / 2) * 36, 30, 30,
                        k == 3 ? pal::kMagenta : accent.scaled(0.8), 3, 2);
            bevel_block(cr, 324 + (k % 2) * 36, 60 + (k / 2) * 36, 30, 30,
                        k == 0 ? pal::kMagenta : accent.scaled(0.8), 3, 2);
        }
        // The card is the same for locked and open stages, so it names no
        // key: the panel above says whether the stage can be played.
        draw_text(cr, 210, 182, last ? "the last challenge" : "VREXION", label(16, pal::kGrey));
        out.png(p, name);
    };
    card("effect02.png", false);
    card("effect07.png", true);
    // Panels at (0, 180) and (0, 503), drawn opaque, 1024 x 110.
    auto panel_base = [&](cairo_t* cr, Colour accent) {
        space_gradient(cr, 1024, 110, Colour{14, 18, 44}, Colour{6, 8, 22});
        for (double y : {1.5, 108.5}) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, 1024, y);
            set_colour(cr, accent);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    };
    {  // Locked stage.
        Picture p(1024, 110);
        cairo_t* cr = p.cr();
        panel_base(cr, pal::kRed);
        // Padlock, "LOCKED" and the hint stand in one row centred on the
        // panel, placed by their measured widths so the word's halo never
        // runs into the hint.
        TextStyle locked = neon(40, pal::kWhite, pal::kRed);
        locked.align = Align::Left;
        TextStyle hint = label(19, pal::kGrey.scaled(1.3), Align::Left);
        const std::string hint_text = "Clear the stage before this one to open it.";
        double lock_w = 36, word_w = text_width(cr, locked.font, locked.size, "LOCKED");
        double hint_w = text_width(cr, hint.font, hint.size, hint_text);
        double gap_lock = 16, gap_hint = 32;
        double x = 512 - (lock_w + gap_lock + word_w + gap_hint + hint_w) / 2;
        cairo_new_path(cr);
        cairo_arc(cr, x + lock_w / 2, 46, 13, kPi, 2 * kPi);
        set_colour(cr, pal::kGrey);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        rounded_rect(cr, x, 46, lock_w, 30, 4);
        set_colour(cr, pal::kRed);
        cairo_fill(cr);
        x += lock_w + gap_lock;
        draw_text(cr, x, 66, "LOCKED", locked);
        x += word_w + gap_hint;
        draw_text(cr, x, 62, hint_text, hint);
        draw_text(cr, 512, 98, "\u2190 \u2192 one stage     \u2191 \u2193 ten stages     X back", label(15, pal::kGrey));
        out.png(p, "effect03.png");
    }
    {  // Unlocked stage.
        Picture p(1024, 110);
        cairo_t* cr = p.cr();
        panel_base(cr, pal::kLime);
        TextStyle s = neon(40, pal::kWhite, pal::kLime);
        s.align = Align::Left;
        draw_text(cr, 250, 66, "READY", s);
        draw_text(cr, 420, 62, "RETURN / Z : play this stage", label(22, pal::kLime.scaled(1.3), Align::Left));
        draw_text(cr, 512, 98, "\u2190 \u2192 one stage     \u2191 \u2193 ten stages     X back", label(15, pal::kGrey));
        out.png(p, "effect04.png");
    }
    {  // Lower panel: the stage best score and the top score (digits at 0.5
       // scale, centred at y 543, x 245..476 and 740..971).
        Picture p(1024, 110);
        cairo_t* cr = p.cr();
        panel_base(cr, pal::kCyan);
        for (int k = 0; k < 2; ++k) {
            double x0 = k ? 740 - 20 : 245 - 20;
            rounded_rect(cr, x0 + 0.5, 5.5, 272, 70, 6);
            set_colour(cr, Colour{8, 10, 24});
            cairo_fill_preserve(cr);
            set_colour(cr, (k ? pal::kMagenta : pal::kGold).with_alpha(180));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        draw_text(cr, 215, 36, "STAGE", label(20, pal::kGold.scaled(1.2), Align::Right));
        draw_text(cr, 215, 60, "BEST", label(20, pal::kGold.scaled(1.2), Align::Right));
        draw_text(cr, 710, 36, "TOP", label(20, pal::kMagenta.scaled(1.2), Align::Right));
        draw_text(cr, 710, 60, "SCORE", label(20, pal::kMagenta.scaled(1.2), Align::Right));
        draw_text(cr, 512, 100, "best scores are kept when you choose SAVE RECORDS in the main menu",
                  label(14, pal::kGrey));
        out.png(p, "effect05.png");
    }
    {  // Blank panel while the strip moves.
        Picture p(1024, 110);
        cairo_t* cr = p.cr();
        panel_base(cr, pal::kCyan.scaled(0.6));
        for (int k = 0; k < 40; ++k) {
            double x = 12 + k * 25.6;
            cairo_move_to(cr, x, 40);
            cairo_line_to(cr, x + 10, 55);
            cairo_line_to(cr, x, 70);
            set_colour(cr, pal::kCyan.with_alpha(40 + (k % 5) * 20));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        out.png(p, "effect06.png");
    }
    {  // Fixed title label at (100, 620).
        Picture p(320, 80);
        cairo_t* cr = p.cr();
        neon_panel(cr, 0, 4, 320, 68, pal::kMagenta, 230, 12);
        draw_text_in(cr, 0, 4, 320, 68, "STAGE SELECT", neon(32, pal::kWhite, pal::kMagenta));
        out.png(p, "effect28.png");
    }
}

void make_options(Output& out) {
    // Entries at x 362, y 200 / 300 / 400, drawn opaque: 300 x 80.
    auto entry = [&](const char* name, const std::string& title, const std::string& value, Colour accent) {
        Picture p(300, 80);
        cairo_t* cr = p.cr();
        space_gradient(cr, 300, 80, Colour{18, 22, 52}, Colour{8, 8, 24});
        stroke_rectangle(cr, 1, 1, 298, 78, accent.with_alpha(200), 2);
        cairo_rectangle(cr, 0, 0, 8, 80);
        set_colour(cr, accent);
        cairo_fill(cr);
        if (value.empty()) {
            draw_text_in(cr, 24, 0, 276, 80, title, neon(26, pal::kWhite, accent, Font::CondensedBold));
        } else {
            draw_text(cr, 154, 32, title, label(18, accent.scaled(1.3)));
            draw_text(cr, 154, 66, value, neon(28, pal::kWhite, accent, Font::CondensedBold));
        }
        out.jpg(p, name);
    };
    entry("opt_01.jpg", "WINDOW SIZE", "1024 x 768", pal::kCyan);
    entry("opt_02.jpg", "WINDOW SIZE", "800 x 600", pal::kCyan);
    entry("opt_03.jpg", "WINDOW SIZE", "640 x 480", pal::kCyan);
    entry("opt_04.jpg", "RESET PROGRESS", "", pal::kRed);
    entry("opt_05.jpg", "BACK TO TITLE", "", pal::kLime);
    {  // Cursor over an entry: a glowing frame with markers.
        Picture p(300, 80);
        cairo_t* cr = p.cr();
        cairo_rectangle(cr, 3, 3, 294, 74);
        glow_stroke(cr, pal::kGold, 8, 4);
        set_colour(cr, pal::kGold);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, 14, 28);
        cairo_line_to(cr, 26, 40);
        cairo_line_to(cr, 14, 52);
        cairo_close_path(cr);
        set_colour(cr, pal::kGold);
        cairo_fill(cr);
        out.png(p, "opt_06.png");
    }
    {  // Reset question at (112, 600).
        Picture p(800, 130);
        question_card(p.cr(), "RESET ALL PROGRESS?",
                      "Stages lock again; stage records, ball stock and extra-mode bests start over.",
                      "Y : yes, reset          X : no, keep");
        out.png(p, "effect36.png");
    }
}

}  // namespace

void make_frontend(Output& out) {
    make_boot_logo(out);
    make_title(out);
    make_main_menu(out);
    make_stage_select(out);
    make_options(out);
}

}  // namespace assetgen
