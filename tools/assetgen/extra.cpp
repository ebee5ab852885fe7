// Pictures of the extra modes and the odd ones out: the ending roll's
// staff picture, the extra mode select, the target game, the error picture,
// the corner overlay and the three background animation frames.
#include "groups.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace assetgen {

namespace {

void block_row(cairo_t* cr, double cx, double y, int n, uint32_t seed) {
    static constexpr Colour kColours[5] = {pal::kCyan, pal::kMagenta, pal::kGold, pal::kLime,
                                           Colour{140, 90, 255}};
    Rng rng(seed);
    for (int i = 0; i < n; ++i)
        bevel_block(cr, cx - n * 17 + i * 34, y, 32, 20, kColours[rng.range(0, 4)], 3, 2);
}

// Staff picture: 800 x 3000, drawn at x 112 and rolled up one pixel every
// 12 ms, so it has passed the screen (3768 pixels) in about 45 seconds,
// inside the 48-second ending track.
void make_staff(Output& out) {
    Picture p(800, 3000);
    cairo_t* cr = p.cr();
    space_backdrop(cr, 800, 3000,
                        {.top = Colour{6, 8, 22}, .bottom = Colour{14, 6, 28}, .seed = 51,
                         .nebula_tint = Colour{60, 80, 220}, .nebula_blobs = 24, .nebula_alpha = 0.18,
                         .stars = 900, .star_radius = 1.4});

    double y = 300;
    draw_text(cr, 400, y, "Vrexion", neon(110, pal::kWhite, pal::kMagenta));
    y += 56;
    draw_text(cr, 400, y, "B L O C K   B R E A K E R", label(24, pal::kCyan.scaled(1.3)));
    y += 150;
    // The roles, each credited to the team.
    static const char* const kRoles[] = {"DESIGN", "PROGRAMMING", "STAGES", "ART", "MUSIC", "SOUND"};
    int index = 0;
    for (const char* role : kRoles) {
        block_row(cr, 400, y - 64, 7, 60 + index);
        draw_text(cr, 400, y, role, neon(40, pal::kWhite, index % 2 ? pal::kMagenta : pal::kCyan));
        y += 52;
        draw_text(cr, 400, y, "The Vrexion team", label(30, pal::kGold.scaled(1.2)));
        y += 150;
        ++index;
    }
    // Thanks to the libraries and fonts the game stands on, with the names
    // of their licences.
    struct Credit {
        const char* name;
        const char* licence;
    };
    static const Credit kThanks[] = {
        {"SDL", "zlib License"},
        {"SDL_mixer", "zlib License"},
        {"SDL_ttf", "zlib License"},
        {"libpng", "PNG Reference Library License version 2"},
        {"libjpeg-turbo", "IJG License, BSD 3-Clause License, zlib License"},
        {"zlib", "zlib License"},
        {"cairo", "GNU LGPL 2.1 or Mozilla Public License 1.1"},
        {"LAME", "GNU LGPL 2 or later"},
        {"VL Gothic font", "VL Gothic License (BSD style) and M+ FONTS License"},
        {"DejaVu fonts", "Bitstream Vera Fonts License"},
    };
    block_row(cr, 400, y - 64, 7, 70);
    draw_text(cr, 400, y, "THANKS TO", neon(40, pal::kWhite, pal::kGold));
    y += 58;
    for (const Credit& credit : kThanks) {
        draw_text(cr, 400, y, credit.name, label(28, pal::kWhite));
        y += 28;
        draw_text(cr, 400, y, credit.licence, label(18, pal::kGrey.scaled(1.3)));
        y += 46;
    }
    y += 150;
    draw_text(cr, 400, y, "THANK YOU", neon(64, pal::kWhite, pal::kGold));
    y += 62;
    draw_text(cr, 400, y, "FOR PLAYING", neon(48, pal::kWhite, pal::kGold));
    block_row(cr, 400, y + 60, 11, 99);
    out.jpg(p, "Staff.jpg", 90);
}

void make_extra_select(Output& out) {
    {
        Picture p(1024, 768);
        cairo_t* cr = p.cr();
        space_backdrop(cr, 1024, 768,
                            {.top = Colour{24, 8, 30}, .bottom = Colour{6, 4, 14}, .seed = 9,
                             .nebula_tint = Colour{255, 90, 60}, .nebula_blobs = 10, .nebula_alpha = 0.22,
                             .stars = 320, .star_radius = 1.4});
        perspective_grid(cr, 1024, 768, 380, Colour{255, 120, 60, 45});
        draw_text(cr, 512, 140, "EXTRA MODES", neon(70, pal::kWhite, Colour{255, 120, 60}));
        // Record strip behind the record label and its four digits.
        rounded_rect(cr, 190.5, 272.5, 446, 96, 8);
        set_colour(cr, Colour{10, 8, 24});
        cairo_fill_preserve(cr);
        set_colour(cr, pal::kGold.with_alpha(180));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        draw_text(cr, 512, 744, "\u2190 \u2192 choose     RETURN / Z start     X back", label(18, pal::kGrey));
        out.jpg(p, "BACK09.jpg");
    }
    const int w = 380, h = 300;
    {  // Panel base at (102, 400) and (502, 400).
        Picture p(w, h);
        neon_panel(p.cr(), 4, 4, w - 8, h - 8, Colour{120, 130, 190}, 225, 18);
        out.png(p, "effect30.png");
    }
    {  // Highlight, blended over the chosen panel.
        Picture p(w, h);
        cairo_t* cr = p.cr();
        notched_rect(cr, 6, 6, w - 12, h - 12, 18);
        set_colour(cr, Colour{255, 160, 60, 60});
        cairo_fill_preserve(cr);
        glow_stroke(cr, Colour{255, 170, 60}, 12, 5);
        set_colour(cr, pal::kGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        out.png(p, "effect29.png");
    }
    auto panel_label = [&](const char* name, const char* title, std::initializer_list<const char*> lines,
                           int icon) {
        Picture p(w, h);
        cairo_t* cr = p.cr();
        draw_text(cr, w / 2, 62, title, neon(40, pal::kWhite, icon ? pal::kMagenta : pal::kCyan));
        if (icon == 0) {  // a target with a ball
            for (int k = 4; k >= 1; --k) {
                cairo_arc(cr, w / 2, 140, k * 13, 0, 2 * kPi);
                set_colour(cr, k % 2 ? pal::kRed : pal::kWhite);
                cairo_fill(cr);
            }
            cairo_arc(cr, w / 2 + 70, 118, 8, 0, 2 * kPi);
            set_colour(cr, pal::kCyan);
            cairo_fill(cr);
        } else {  // a random mosaic of blocks
            Rng rng(32);
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 3; ++j) {
                    static constexpr Colour kC[4] = {pal::kCyan, pal::kMagenta, pal::kGold, pal::kLime};
                    if (rng.range(0, 4) == 0) continue;
                    bevel_block(cr, w / 2 - 90 + i * 36, 100 + j * 26, 34, 24, kC[rng.range(0, 3)], 3, 2);
                }
        }
        double y = 218;
        for (const char* line : lines) {
            draw_text(cr, w / 2, y, line, label(19, pal::kWhite));
            y += 26;
        }
        out.png(p, name);
    };
    panel_label("effect31.png", "TARGET",
                {"One ball per level: hit the target", "as often as its number says.", "Best: the highest level"}, 0);
    panel_label("effect32.png", "RANDOM RUN",
                {"Endless stages built at random,", "16 balls for each one.", "Best: the furthest stage"}, 1);
    {  // Record label at (200, 280), left of the digits at x 410.
        Picture p(200, 80);
        cairo_t* cr = p.cr();
        draw_text(cr, 100, 46, "BEST", neon(40, pal::kWhite, pal::kGold));
        draw_text(cr, 100, 72, "level / stage", label(16, pal::kGold.scaled(1.2)));
        out.png(p, "effect35.png");
    }
}

void make_target_game(Output& out) {
    // Background with its own frame and the level read-out panel; kept for
    // the target, which shows it around its counter plate.
    Picture background(1024, 768);
    {
        Picture& p = background;
        cairo_t* cr = p.cr();
        space_gradient(cr, 1024, 768, Colour{8, 20, 30}, Colour{4, 6, 12});
        Rng rng(14);
        star_field(cr, 1024, 768, rng, 260, 1.3);
        // Rings around the target at (432, 368).
        for (int k = 1; k <= 6; ++k) {
            cairo_new_path(cr);
            cairo_arc(cr, 432, 368, 70 + k * 55, 0, 2 * kPi);
            set_colour(cr, pal::kRed.with_alpha(50 - k * 6));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        // Frame.
        cairo_rectangle(cr, 0, 0, 804, 32);
        cairo_rectangle(cr, 0, 32, 32, 736);
        set_colour(cr, Colour{40, 46, 80});
        cairo_fill(cr);
        cairo_move_to(cr, 30.5, 768);
        cairo_line_to(cr, 30.5, 30.5);
        cairo_line_to(cr, 801.5, 30.5);
        cairo_line_to(cr, 801.5, 768);
        glow_stroke(cr, pal::kRed, 6, 3);
        set_colour(cr, pal::kRed);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        draw_text(cr, 48, 23, "TARGET GAME", label(16, pal::kGrey, Align::Left));
        // Side panel: level digits at (810..1020, 200..280).
        cairo_rectangle(cr, 804, 0, 220, 768);
        set_colour(cr, Colour{12, 14, 30});
        cairo_fill(cr);
        neon_panel(cr, 806, 140, 216, 156, pal::kRed, 240, 10);
        draw_text(cr, 914, 180, "LEVEL", neon(30, pal::kWhite, pal::kRed));
        static const char* kHelp[] = {"Z / X  launch", "\u2190 \u2192 / mouse  move", "A / S  aim at the bar",
                                      "SPACE  leave"};
        for (int i = 0; i < 4; ++i) draw_text(cr, 914, 380 + i * 32, kHelp[i], label(17, pal::kGrey.scaled(1.2)));
        draw_text(cr, 914, 560, "Hit the target until", label(16, pal::kGold.scaled(1.2)));
        draw_text(cr, 914, 582, "its number is zero.", label(16, pal::kGold.scaled(1.2)));
        out.png(p, "T_BACK14.png");
    }
    {  // Target: drawn opaque and centred at (432, 368). The block is the
       // 100 x 100 square the ball hits (382..482); the hits left, four
       // digits centred at x 372..492 (each 27 pixels wide), reach past it,
       // so a counter plate runs across the block under them and the
       // picture is wide enough to hold it. Outside the block and the plate
       // it shows the background that lies there.
        constexpr int kWidth = 168, kHeight = 100;
        constexpr double kLeft = 432 - kWidth / 2, kTop = 368 - kHeight / 2;
        constexpr double kBlock = (kWidth - 100) / 2.0;
        Picture p(kWidth, kHeight);
        cairo_t* cr = p.cr();
        cairo_set_source_surface(cr, background.surface(), -kLeft, -kTop);
        cairo_paint(cr);
        cairo_save(cr);
        cairo_translate(cr, kBlock, 0);
        bevel_block(cr, 0, 0, 100, 100, Colour{210, 40, 50}, 7, 0);
        cairo_rectangle(cr, 9, 9, 82, 82);
        set_colour(cr, Colour{22, 10, 20});
        cairo_fill(cr);
        // Bullseye rings behind the number, and corner sights.
        for (int k = 3; k >= 1; --k) {
            cairo_new_path(cr);
            cairo_arc(cr, 50, 50, k * 12.5, 0, 2 * kPi);
            set_colour(cr, pal::kRed.with_alpha(70));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        for (int c = 0; c < 4; ++c) {
            double x = c % 2 ? 86 : 14, y = c / 2 ? 86 : 14, dx = c % 2 ? -1 : 1, dy = c / 2 ? -1 : 1;
            cairo_move_to(cr, x + dx * 12, y);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x, y + dy * 12);
        }
        set_colour(cr, pal::kGold);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_restore(cr);
        // Counter plate: digits 58.5 pixels high stand at y 339..397.
        rounded_rect(cr, 3.5, 17.5, kWidth - 7, kHeight - 35, 8);
        set_colour(cr, Colour{10, 12, 28, 160});
        cairo_fill_preserve(cr);
        set_colour(cr, pal::kGold);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        out.png(p, "effect33.png");
    }
    {  // Bar: centred at (bar centre, 757); it returns balls within 66
       // pixels of its centre.
        Picture p(140, 20);
        cairo_t* cr = p.cr();
        rounded_rect(cr, 1, 2, 138, 16, 8);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 2, 0, 18);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.8, 0.8);
        cairo_pattern_add_color_stop_rgb(g, 0.4, 0.95, 0.25, 0.3);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.4, 0.05, 0.1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_rectangle(cr, 10, 5, 120, 2);
        set_colour(cr, pal::kWhite.with_alpha(190));
        cairo_fill(cr);
        out.png(p, "effect34.png");
    }
}

void make_error(Output& out) {
    Picture p(1024, 768);
    cairo_t* cr = p.cr();
    space_gradient(cr, 1024, 768, Colour{30, 6, 10}, Colour{8, 2, 6});
    Rng rng(8);
    star_field(cr, 1024, 768, rng, 200, 1.2);
    neon_panel(cr, 162, 214, 700, 340, pal::kRed, 235, 20);
    // Warning triangle.
    cairo_move_to(cr, 512, 246);
    cairo_line_to(cr, 552, 314);
    cairo_line_to(cr, 472, 314);
    cairo_close_path(cr);
    set_colour(cr, pal::kGold);
    cairo_fill(cr);
    draw_text(cr, 512, 307, "!", label(44, pal::kInk));
    draw_text(cr, 512, 382, "DATA ERROR", neon(56, pal::kWhite, pal::kRed));
    draw_text(cr, 512, 428, "The stage file or picture could not be used.", label(22, pal::kWhite));
    draw_text(cr, 512, 476, "From the editor: RETURN or Z goes back to editing.", label(19, pal::kGrey.scaled(1.3)));
    draw_text(cr, 512, 508, "ESC quits the game.", label(19, pal::kGrey.scaled(1.3)));
    out.jpg(p, "BACK08.jpg");
}

void make_corner_overlay(Output& out) {
    Picture p(24, 24);
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i)
        cairo_line_to(cr, 12 + 11 * std::cos(i * kPi / 3 + kPi / 6), 12 + 11 * std::sin(i * kPi / 3 + kPi / 6));
    cairo_close_path(cr);
    set_colour(cr, Colour{16, 18, 44, 200});
    cairo_fill_preserve(cr);
    set_colour(cr, pal::kCyan.with_alpha(220));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 7, 8);
    cairo_line_to(cr, 12, 17);
    cairo_line_to(cr, 17, 8);
    set_colour(cr, pal::kMagenta);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    out.png(p, "effect37.png");
}

// Three frames of a turning nebula swirl (loaded with the catalogue; kept
// as real frames so that a screen can use them later).
void make_back_anime(Output& out) {
    for (int f = 0; f < 3; ++f) {
        Picture p(256, 256);
        cairo_t* cr = p.cr();
        space_gradient(cr, 256, 256, Colour{10, 10, 30}, Colour{4, 4, 12});
        for (int arm = 0; arm < 3; ++arm) {
            cairo_new_path(cr);
            for (int i = 0; i < 120; ++i) {
                double t = i / 120.0, a = arm * 2 * kPi / 3 + t * 3 * kPi + f * kPi / 9;
                cairo_line_to(cr, 128 + std::cos(a) * t * 120, 128 + std::sin(a) * t * 120);
            }
            set_colour(cr, Colour{120, 100, 255, 110});
            cairo_set_line_width(cr, 10);
            cairo_stroke(cr);
        }
        Rng rng(70 + f);
        star_field(cr, 256, 256, rng, 60, 1.2);
        char name[32];
        std::snprintf(name, sizeof name, "BACK_ANIME%02d.png", f + 1);
        out.png(p, name);
    }
}

}  // namespace

void make_extra(Output& out) {
    make_staff(out);
    make_extra_select(out);
    make_target_game(out);
    make_error(out);
    make_corner_overlay(out);
    make_back_anime(out);
}

}  // namespace assetgen
