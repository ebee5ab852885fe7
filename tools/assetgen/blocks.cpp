// Block tiles (Block.png, 10 x 10 tiles of 32 x 32), the explosion strip
// (bakuhatu.png, 5 x 2 tiles of 320 x 320), the balls and the bar pieces.
//
// Tile t is the look of block value t + 1. The kinds must be told apart at a
// glance: bevelled gems for normal blocks, riveted steel for indestructible
// ones, see-through jelly for soft ones, pips for the five-hit block, neon
// icons on dark plates for the special blocks.
#include "groups.h"

#include <cmath>

namespace assetgen {

namespace {

// The ten colours shared by the normal, indestructible and soft blocks.
constexpr Colour kBlockColours[10] = {
    {235, 60, 60},  {255, 140, 40}, {250, 215, 50},  {150, 230, 50},  {40, 190, 90},
    {40, 210, 230}, {50, 110, 240}, {140, 80, 235},  {230, 70, 190},  {225, 225, 235},
};

// Fills whatever path the caller has already built, in colour c. cairo_fill clears the path
// afterwards, so each call consumes one finished shape.
void fill_path(cairo_t* cr, Colour c) {
    set_colour(cr, c);
    cairo_fill(cr);
}

// The new path drops any leftover subpath, so only this full 0 to 2π disc is filled.
void circle(cairo_t* cr, double x, double y, double r, Colour c) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    fill_path(cr, c);
}

// Small white shine on the upper left, the mark of a glossy block.
void sheen(cairo_t* cr, double x, double y, double alpha = 0.55) {
    // The save and restore bracket the translate and the 1.0 by 0.45 scale. The radius-7 circle
    // becomes an ellipse 14 wide and about 6.3 tall, centred 10 right and 8 down from the tile
    // corner, and the caller's transform comes back afterwards.
    cairo_save(cr);
    cairo_translate(cr, x + 10, y + 8);
    cairo_scale(cr, 1.0, 0.45);
    // The gradient runs from the given alpha at the centre to 0 at radius 7, so the shine has no
    // hard edge. cairo_set_source keeps its own reference to the pattern, so destroying it after
    // the fill is fine.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 7);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 7, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Dark plate carrying an icon: the common base of the special blocks.
void icon_plate(cairo_t* cr, double x, double y, Colour accent) {
    // The bevel uses the accent darkened to 0.45. The inner 23 x 23 square sits on half-pixel
    // coordinates (4.5 to 27.5), so its 1-px outline covers whole pixels. fill_preserve keeps that
    // square for the outline stroke.
    bevel_block(cr, x, y, 32, 32, accent.scaled(0.45), 2.5, 2);
    cairo_rectangle(cr, x + 4.5, y + 4.5, 23, 23);
    set_colour(cr, pal::kInk.mixed(accent, 0.12).with_alpha(230));
    cairo_fill_preserve(cr);
    set_colour(cr, accent.with_alpha(140));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Non-solid blocks (deflectors, generator) are round discs the ball passes.
void ghost_disc(cairo_t* cr, double x, double y, Colour accent) {
    // The disc has radius 14.5 around the tile centre, and the 2-px stroke adds 1 px on each side.
    // It therefore reaches from 0.5 to 31.5 and stays inside the 32-px tile.
    cairo_new_path(cr);
    cairo_arc(cr, x + 16, y + 16, 14.5, 0, 2 * kPi);
    set_colour(cr, pal::kInk.mixed(accent, 0.2).with_alpha(170));
    cairo_fill_preserve(cr);
    set_colour(cr, accent.with_alpha(230));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void small_ball(cairo_t* cr, double cx, double cy, double r, Colour c) {
    // The gradient starts at a point 0.35 r up and left of the centre, where it is white, and ends
    // at the rim in colour c. For r = 4 the highlight sits 1.4 px up-left. The preserved circle is
    // then reused for the thin dark outline.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_set_source(cr, g);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set_colour(cr, pal::kInk.with_alpha(180));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

// Centres the text on a 32 x 32 box around (cx, cy), whatever the font size. Every glyph gets the
// same dark 1.2-wide outline, so it reads on any plate colour.
void glyph(cairo_t* cr, double cx, double cy, const std::string& s, double size, Colour c,
           Font font = Font::SansBold) {
    TextStyle st;
    st.font = font;
    st.size = size;
    st.fill = c;
    st.outline = pal::kInk;
    st.outline_width = 1.2;
    draw_text_in(cr, cx - 16, cy - 16, 32, 32, s, st);
}

// Builds a ">" in a frame moved to (cx, cy) and turned by angle. The tip is at (size/2, 0) and the
// arms end at (-size/2, ±size), so angle 0 points right and kPi points left. The same path is
// stroked twice, first 5-px dark and then 3-px colour, which leaves a 1-px dark border. The
// restore also undoes the round cap and join.
void chevron(cairo_t* cr, double cx, double cy, double size, double angle, Colour c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -size * 0.5, -size);
    cairo_line_to(cr, size * 0.5, 0);
    cairo_line_to(cr, -size * 0.5, size);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set_colour(cr, pal::kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    set_colour(cr, c);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The round cap stays set on cr after return, because nothing here saves and restores it.
// draw_block_tile's save and restore keep it from reaching the next tile.
void line(cairo_t* cr, double x1, double y1, double x2, double y2, double w, Colour c) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    set_colour(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void normal_block(cairo_t* cr, double x, double y, Colour c) {
    // The steps go bevel, then a lighter (1.35) translucent 19 x 19 outline, then the sheen. The
    // sheen comes last so it lies over the outline.
    bevel_block(cr, x, y, 32, 32, c, 3.5, 2);
    stroke_rectangle(cr, x + 6.5, y + 6.5, 19, 19, c.scaled(1.35).with_alpha(120), 1);
    sheen(cr, x, y);
}

void steel_block(cairo_t* cr, double x, double y, Colour tint) {
    // The base grey is mixed 28% toward the block colour. The ten steel tiles therefore differ
    // only slightly, and the colour bar below does most of the telling apart.
    Colour steel = Colour{118, 126, 142}.mixed(tint, 0.28);
    bevel_block(cr, x, y, 32, 32, steel, 4, 1);
    // Cross-hatched inner plate and four rivets.
    cairo_save(cr);
    // The clip to the 20 x 20 inner plate cuts the diagonal lines, which start and end outside it,
    // at the plate's edges. cairo_paint then fills exactly that plate.
    cairo_rectangle(cr, x + 6, y + 6, 20, 20);
    cairo_clip(cr);
    set_colour(cr, steel.scaled(0.55));
    cairo_paint(cr);
    // k runs from -20 to 20 in steps of 5, which gives nine 45° lines from (6 + k, 6) to (26 + k,
    // 26). With those shifts they cover the whole plate.
    for (int k = -20; k < 24; k += 5) {
        line(cr, x + 6 + k, y + 6, x + 26 + k, y + 26, 1, steel.scaled(0.8));
    }
    // The restore drops the clip before the outline and the rivets, which lie on the plate's
    // border.
    cairo_restore(cr);
    stroke_rectangle(cr, x + 6.5, y + 6.5, 19, 19, steel.scaled(0.3), 1);
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the right column and i / 2 the bottom row. i = 0 gives (6.5, 6.5), 1 gives
        // (25.5, 6.5), 2 gives (6.5, 25.5) and 3 gives (25.5, 25.5). Each rivet is a bright 2.2
        // disc with a dark 1.0 dot 0.5 px down-right.
        double rx = x + (i % 2 ? 25.5 : 6.5), ry = y + (i / 2 ? 25.5 : 6.5);
        circle(cr, rx, ry, 2.2, steel.scaled(1.5));
        circle(cr, rx + 0.5, ry + 0.5, 1.0, steel.scaled(0.5));
    }
    // A bar of the block's colour tells the ten kinds apart.
    cairo_rectangle(cr, x + 11, y + 14, 10, 4);
    // The 10 x 4 bar spans 11 to 21 across and 14 to 18 down, the middle of the tile.
    set_colour(cr, tint);
    cairo_fill(cr);
}

void soft_block(cairo_t* cr, double x, double y, Colour c) {
    // The rounded 29-px shape is filled at alpha 110, so what lies behind shows through. It is
    // then outlined with 3-on, 2-off dashes in a lighter tint.
    rounded_rect(cr, x + 1.5, y + 1.5, 29, 29, 7);
    set_colour(cr, c.with_alpha(110));
    cairo_fill_preserve(cr);
    double dash[] = {3.0, 2.0};
    cairo_set_dash(cr, dash, 2, 0);
    set_colour(cr, c.scaled(1.3).with_alpha(240));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The dash pattern is part of cr's state and would stay in force for later strokes. It is
    // cleared as soon as the outline is done.
    cairo_set_dash(cr, nullptr, 0, 0);
    circle(cr, x + 10, y + 10, 3, pal::kWhite.with_alpha(150));
    circle(cr, x + 20, y + 21, 2, pal::kWhite.with_alpha(90));
    circle(cr, x + 23, y + 11, 1.3, pal::kWhite.with_alpha(90));
}

// Five-hit block: value 31 needs five hits, value 35 one. Pips show the
// hits still needed; cracks grow as the armour wears.
void five_hit_block(cairo_t* cr, double x, double y, int stage) {
    // stage must be 0 to 4; draw_block_tile passes v - 31 for values 31 to 35. The colours go from
    // blue at stage 0 to red at stage 4.
    static constexpr Colour kStages[5] = {
        {70, 90, 200}, {60, 160, 190}, {70, 190, 90}, {230, 190, 50}, {240, 90, 50}};
    Colour c = kStages[stage];
    bevel_block(cr, x, y, 32, 32, c, 4, 1);
    cairo_rectangle(cr, x + 5, y + 5, 22, 22);
    set_colour(cr, c.scaled(0.45));
    cairo_fill(cr);
    // Stage 0 shows five pips and stage 4 shows one.
    int pips = 5 - stage;
    static constexpr double kPos[5][2] = {{10, 10}, {22, 10}, {16, 16}, {10, 22}, {22, 22}};
    // Row pips - 1 lists which kPos slots to use, laid out like dice faces. One pip is the centre
    // (2), two are the diagonal corners (0, 4), three add the centre, four are the corners (0, 1,
    // 3, 4) and five use every slot. Entries past the pip count are never read.
    static constexpr int kOrder[5][5] = {
        {2, 0, 0, 0, 0}, {0, 4, 0, 0, 0}, {0, 2, 4, 0, 0}, {0, 1, 3, 4, 0}, {0, 1, 2, 3, 4}};
    for (int i = 0; i < pips; ++i) {
        const double* p = kPos[kOrder[pips - 1][i]];
        circle(cr, x + p[0], y + p[1], 2.8, pal::kInk);
        circle(cr, x + p[0], y + p[1], 2.2, pal::kWhite);
    }
    // Cracks.
    static constexpr double kCracks[4][4] = {
        {3, 4, 12, 13}, {29, 5, 20, 12}, {4, 28, 13, 19}, {28, 29, 19, 20}};
    // Each stage adds one crack from a corner toward the centre, plus a short branch from its
    // midpoint, 3 right and 2 up. For crack 0, (3, 4) to (12, 13), the midpoint is (7.5, 8.5) and
    // the branch ends at (10.5, 6.5).
    for (int i = 0; i < stage; ++i) {
        const double* k = kCracks[i];
        line(cr, x + k[0], y + k[1], x + k[2], y + k[3], 1.6, pal::kInk);
        line(cr, x + (k[0] + k[2]) / 2, y + (k[1] + k[3]) / 2, x + (k[0] + k[2]) / 2 + 3,
             y + (k[1] + k[3]) / 2 - 2, 1.1, pal::kInk);
    }
}

void deflector(cairo_t* cr, double x, double y, double angle) {
    // The cyan disc marks the tile as something the ball passes through. The gold arrow shows the
    // direction given by angle.
    ghost_disc(cr, x, y, pal::kCyan);
    arrow(cr, x + 16, y + 16, 22, angle, 7, pal::kGold);
}

void portal(cairo_t* cr, double x, double y) {
    icon_plate(cr, x, y, Colour{150, 70, 230});
    // Four arcs, each 2.6 smaller (10.5, 7.9, 5.3, 2.7) and turned 0.7 rad further, with a 0.8 rad
    // gap. Their colour mixes toward white by 0, 0.25, 0.5 and 0.75, so the inner rings are paler.
    // The arc is built under the transform but stroked after the restore, so the 0.8 scale
    // flattens the ring and not the 1.6 line width.
    for (int i = 0; i < 4; ++i) {
        double r = 10.5 - i * 2.6;
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, x + 16, y + 16);
        cairo_rotate(cr, i * 0.7);
        cairo_scale(cr, 1.0, 0.8);
        cairo_arc(cr, 0, 0, r, 0.3, 2 * kPi - 0.5);
        cairo_restore(cr);
        set_colour(cr, Colour{200, 130, 255}.mixed(pal::kWhite, i * 0.25));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    circle(cr, x + 16, y + 16, 2, pal::kWhite);
}

void curtain_icon(cairo_t* cr, double x, double y, bool closed) {
    icon_plate(cr, x, y, Colour{190, 60, 140});
    Colour cloth{220, 70, 150};
    // The gold rod at y + 6.5 is drawn whether the curtain is open or closed.
    line(cr, x + 5, y + 6.5, x + 27, y + 6.5, 2, pal::kGold);
    if (closed) {
        // Closed curtain: five 4-px strips from x + 6 to x + 26 that alternate plain and darkened
        // cloth, which reads as folds.
        for (int i = 0; i < 5; ++i) {
            cairo_rectangle(cr, x + 6 + i * 4, y + 8, 4, 18);
            set_colour(cr, i % 2 ? cloth.scaled(0.7) : cloth);
            cairo_fill(cr);
        }
    } else {
        // Open curtain: side 0 starts at the left edge x + 6 with dir 1, and side 1 mirrors it
        // from x + 26 with dir -1. Each drape is 6 wide at the rod and curves back to 1 px at y +
        // 26, so the two sides gather toward the edges.
        for (int side = 0; side < 2; ++side) {
            double sx = side ? x + 26 : x + 6;
            double dir = side ? -1 : 1;
            cairo_move_to(cr, sx, y + 8);
            cairo_line_to(cr, sx + dir * 6, y + 8);
            cairo_curve_to(cr, sx + dir * 2, y + 16, sx + dir * 3, y + 20, sx + dir * 1, y + 26);
            cairo_line_to(cr, sx, y + 26);
            cairo_close_path(cr);
            fill_path(cr, cloth);
        }
    }
}

void mirror_icon(cairo_t* cr, double x, double y, bool on) {
    bevel_block(cr, x, y, 32, 32, Colour{170, 185, 210}, 3, 2);
    cairo_rectangle(cr, x + 5, y + 5, 22, 22);
    // A diagonal gradient from light to dark and back to light across the 22 x 22 face, which
    // gives the glass look. The two arrows point in opposite ways.
    cairo_pattern_t* g = cairo_pattern_create_linear(x + 5, y + 5, x + 27, y + 27);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.85, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.45, 0.55, 0.75);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.9, 1.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    arrow(cr, x + 16, y + 11, 18, 0, 4, pal::kMagenta);
    arrow(cr, x + 16, y + 21, 18, kPi, 4, pal::kCyan);
    // In the off state a red slash with a 4-px dark underlay crosses the face from bottom-left to
    // top-right.
    if (!on) {
        line(cr, x + 6, y + 26, x + 26, y + 6, 4, pal::kInk);
        line(cr, x + 6, y + 26, x + 26, y + 6, 2.4, pal::kRed);
    }
}

void hidden_ghost(cairo_t* cr, double x, double y, const std::string& mark, Colour c) {
    // A very faint fill (alpha 45), a dashed outline and a large mark keep the tile clearly unlike
    // a solid block. The dash is cleared before the glyph is drawn.
    rounded_rect(cr, x + 1.5, y + 1.5, 29, 29, 3);
    set_colour(cr, c.with_alpha(45));
    cairo_fill_preserve(cr);
    double dash[] = {2.5, 2.5};
    cairo_set_dash(cr, dash, 2, 0);
    set_colour(cr, c.with_alpha(220));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    glyph(cr, x + 16, y + 16, mark, 17, c);
}

void slate_block(cairo_t* cr, double x, double y) {
    Colour slate{88, 92, 110};
    bevel_block(cr, x, y, 32, 32, slate, 3, 1);
    // Brick joints.
    Colour joint = slate.scaled(0.45);
    // The horizontal joints at 11.5 and 20.5 split the face into three courses. The vertical
    // joints are staggered like brickwork: one at 16.5 in the top and bottom courses, and two at
    // 9.5 and 23.5 in the middle course.
    line(cr, x + 3, y + 11.5, x + 29, y + 11.5, 1, joint);
    line(cr, x + 3, y + 20.5, x + 29, y + 20.5, 1, joint);
    line(cr, x + 16.5, y + 3, x + 16.5, y + 11, 1, joint);
    line(cr, x + 9.5, y + 12, x + 9.5, y + 20, 1, joint);
    line(cr, x + 23.5, y + 12, x + 23.5, y + 20, 1, joint);
    line(cr, x + 16.5, y + 21, x + 16.5, y + 29, 1, joint);
}

// Plain blocks (values 72 to 100): matte bevelled tiles without shine, in
// a wheel of hues and three surface patterns, for drawing pictures.
void plain_block(cairo_t* cr, double x, double y, int i) {
    // i is 0 to 28, so the hue runs round the 0-to-6 wheel in 29 steps and is turned to RGB with
    // value 0.78 and saturation 0.55. For i = 10: h = 2.069, sector 2, f = 0.069, p = 0.351, t =
    // 0.381, so the colour is (89, 198, 97), a green.
    double h = (i % 29) / 29.0 * 6.0;
    int sector = int(h);
    double f = h - sector;
    double v = 0.78, s = i >= 26 ? 0.0 : 0.55;
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (sector % 6) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    // The last three values become greys instead of hues: i = 26 gives 0.35 (89), 27 gives 0.57
    // (145) and 28 gives 0.79 (201).
    if (i >= 26) r = g = b = 0.35 + 0.22 * (i - 26);
    Colour c{int(r * 255), int(g * 255), int(b * 255)};
    bevel_block(cr, x, y, 32, 32, c, 3, 2);
    // i % 3 picks the surface pattern, so neighbouring hues never share one.
    switch (i % 3) {
        case 0:  // inset square
            stroke_rectangle(cr, x + 8.5, y + 8.5, 15, 15, c.scaled(0.7), 1);
            break;
        case 1:  // diagonal stripes
            cairo_save(cr);
            cairo_rectangle(cr, x + 4, y + 4, 24, 24);
            cairo_clip(cr);
            // k runs from -32 to 24 in steps of 8, giving eight 45° lines that rise to the right.
            // They are clipped to the 24 x 24 inset.
            for (int k = -32; k < 32; k += 8) line(cr, x + k, y + 32, x + k + 32, y, 2.5, c.scaled(0.85));
            cairo_restore(cr);
            break;
        default:  // dots
            // Four dots at 9 and 23 on each axis, one per quarter.
            for (int k = 0; k < 4; ++k)
                circle(cr, x + 9 + (k % 2) * 14, y + 9 + (k / 2) * 14, 2, c.scaled(0.7));
            break;
    }
}

}  // namespace

// Maps tile t (0 to 99) to block value v = t + 1 and chooses a look by range. Values 1 to 10 are
// normal, 11 to 20 steel and 21 to 30 soft; each indexes the ten colours by v minus the range
// start. 31 to 35 are the five-hit stages, 36 to 39 the deflectors, 40 to 71 have a look of their
// own, and the rest go to plain_block. The outer save and restore keep dash, caps and sources from
// reaching the next tile.
void draw_block_tile(cairo_t* cr, int t, double x, double y) {
    cairo_save(cr);
    int v = t + 1;
    if (v <= 10) {
        normal_block(cr, x, y, kBlockColours[v - 1]);
    } else if (v <= 20) {
        steel_block(cr, x, y, kBlockColours[v - 11]);
    } else if (v <= 30) {
        soft_block(cr, x, y, kBlockColours[v - 21]);
    } else if (v <= 35) {
        five_hit_block(cr, x, y, v - 31);
    } else if (v <= 39) {
        // Value 36 gets angle 0, 37 kPi, 38 -kPi/2 and 39 kPi/2.
        static constexpr double kAngles[4] = {0, kPi, -kPi / 2, kPi / 2};
        deflector(cr, x, y, kAngles[v - 36]);
    } else {
        switch (v) {
            case 40: portal(cr, x, y); break;
            case 41:
                // The portal again, marked with a small ball in the lower right and a plus in the
                // upper left.
                portal(cr, x, y);
                small_ball(cr, x + 24, y + 24, 4, pal::kCyan);
                glyph(cr, x + 8, y + 8, "+", 12, pal::kLime);
                break;
            case 42:
                bevel_block(cr, x, y, 32, 32, Colour{60, 140, 220}, 3, 2);
                small_ball(cr, x + 13, y + 17, 7, pal::kCyan);
                glyph(cr, x + 24, y + 10, "+", 14, pal::kLime);
                break;
            case 43: {
                // Three gold balls 120° apart on a 7.5 radius. The first is at -kPi/2, which is
                // straight above the centre at (16, 8.5) because cairo's y grows downward.
                ghost_disc(cr, x, y, pal::kGold);
                for (int i = 0; i < 3; ++i) {
                    double a = -kPi / 2 + i * 2 * kPi / 3;
                    small_ball(cr, x + 16 + std::cos(a) * 7.5, y + 16 + std::sin(a) * 7.5, 3.6,
                               pal::kGold);
                }
                break;
            }
            case 44: {  // goal: a chequered flag board
                bevel_block(cr, x, y, 32, 32, pal::kGold, 3, 2);
                // A 4 x 4 board of 5.5-px cells from 5 to 27; the parity of i + j alternates ink
                // and white.
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j) {
                        cairo_rectangle(cr, x + 5 + i * 5.5, y + 5 + j * 5.5, 5.5, 5.5);
                        set_colour(cr, (i + j) % 2 ? pal::kInk : pal::kWhite);
                        cairo_fill(cr);
                    }
                break;
            }
            case 45: {  // ball eater: a maw with teeth around a dark core
                bevel_block(cr, x, y, 32, 32, Colour{130, 20, 40}, 3, 2);
                circle(cr, x + 16, y + 16, 10, Colour{20, 6, 10});
                // Eight teeth at 45° steps. Each tooth's base spans ±0.3 rad on the core's 10-px
                // rim and its tip points inward to radius 5.
                for (int i = 0; i < 8; ++i) {
                    double a = i * kPi / 4;
                    cairo_move_to(cr, x + 16 + std::cos(a - 0.3) * 10, y + 16 + std::sin(a - 0.3) * 10);
                    cairo_line_to(cr, x + 16 + std::cos(a) * 5, y + 16 + std::sin(a) * 5);
                    cairo_line_to(cr, x + 16 + std::cos(a + 0.3) * 10, y + 16 + std::sin(a + 0.3) * 10);
                    cairo_close_path(cr);
                    fill_path(cr, pal::kWhite.mixed(Colour{255, 200, 200}, 0.5));
                }
                circle(cr, x + 16, y + 16, 3, Colour{255, 60, 60});
                break;
            }
            case 46:
            case 47: {  // bar wider / narrower
                // Values 46 and 47 share the code and differ in colour and in which arrow gets
                // which angle. The white rectangle below the arrows stands for the bar.
                bool wider = v == 46;
                bevel_block(cr, x, y, 32, 32, wider ? Colour{50, 170, 80} : Colour{220, 120, 40}, 3, 2);
                cairo_rectangle(cr, x + 10, y + 20, 12, 5);
                set_colour(cr, pal::kWhite);
                cairo_fill(cr);
                if (wider) {
                    arrow(cr, x + 8, y + 11, 10, kPi, 4.5, pal::kWhite);
                    arrow(cr, x + 24, y + 11, 10, 0, 4.5, pal::kWhite);
                } else {
                    arrow(cr, x + 8, y + 11, 10, 0, 4.5, pal::kWhite);
                    arrow(cr, x + 24, y + 11, 10, kPi, 4.5, pal::kWhite);
                }
                break;
            }
            case 48:
                bevel_block(cr, x, y, 32, 32, Colour{220, 50, 50}, 3, 2);
                // Two chevrons at angle 0, 8 px apart, make a double ">".
                chevron(cr, x + 12, y + 16, 7, 0, pal::kWhite);
                chevron(cr, x + 20, y + 16, 7, 0, pal::kWhite);
                break;
            case 49:
                bevel_block(cr, x, y, 32, 32, Colour{50, 90, 200}, 3, 2);
                // One chevron at kPi with a vertical bar to its right.
                chevron(cr, x + 14, y + 16, 7, kPi, pal::kWhite);
                line(cr, x + 22, y + 10, x + 22, y + 22, 3, pal::kWhite);
                break;
            case 50:  // piercing: a spear through a ball
                bevel_block(cr, x, y, 32, 32, Colour{200, 40, 160}, 3, 2);
                small_ball(cr, x + 16, y + 16, 6.5, pal::kMagenta);
                arrow(cr, x + 16, y + 16, 26, -kPi / 4, 4, pal::kGold);
                break;
            case 51: {  // barrier: a glowing line under a ball
                bevel_block(cr, x, y, 32, 32, Colour{30, 150, 180}, 3, 2);
                small_ball(cr, x + 16, y + 11, 4.5, pal::kWhite);
                cairo_move_to(cr, x + 4, y + 23);
                // Seven points from x + 4 to x + 28 in steps of 4, with every odd point raised 3
                // px, make the zigzag. It is stroked 4-px dark and then 2-px bright cyan on the
                // same path.
                for (int i = 0; i <= 6; ++i) cairo_line_to(cr, x + 4 + i * 4, y + 23 + (i % 2 ? -3 : 0));
                set_colour(cr, pal::kInk);
                cairo_set_line_width(cr, 4);
                cairo_stroke_preserve(cr);
                set_colour(cr, pal::kCyan.scaled(1.4));
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                break;
            }
            case 52:
            case 53: {  // every ball up / down
                // The two values differ in colour and in arrow angle, -kPi/2 for 52 and kPi/2 for
                // 53.
                bool up = v == 52;
                bevel_block(cr, x, y, 32, 32, up ? Colour{60, 170, 110} : Colour{170, 90, 50}, 3, 2);
                double a = up ? -kPi / 2 : kPi / 2;
                arrow(cr, x + 11, y + 16, 20, a, 5, pal::kWhite);
                arrow(cr, x + 21, y + 16, 20, a, 5, pal::kWhite);
                break;
            }
            case 54: {  // bomb
                icon_plate(cr, x, y, Colour{230, 90, 40});
                circle(cr, x + 15, y + 18, 8.5, Colour{30, 30, 42});
                circle(cr, x + 12, y + 15, 2.5, pal::kWhite.with_alpha(120));
                // The fuse curves from the bomb's top right to (25, 5). The spark is centred on
                // (25.5, 5), at the fuse's end.
                cairo_move_to(cr, x + 20, y + 11);
                cairo_curve_to(cr, x + 22, y + 7, x + 25, y + 8, x + 25, y + 5);
                set_colour(cr, Colour{200, 170, 120});
                cairo_set_line_width(cr, 1.8);
                cairo_stroke(cr);
                circle(cr, x + 25.5, y + 5, 2.6, pal::kGold);
                circle(cr, x + 25.5, y + 5, 1.2, pal::kWhite);
                break;
            }
            case 55:
            case 56: {  // column / row blaster
                // The 26 x 4 translucent beam is built in a frame turned by a, so it lies vertical
                // when a is kPi/2. The two arrows are placed after the restore, so their positions
                // use cos and sin to sit 6 px either side of the centre along the same line.
                bool column = v == 55;
                icon_plate(cr, x, y, pal::kGold);
                double a = column ? kPi / 2 : 0;
                cairo_save(cr);
                cairo_translate(cr, x + 16, y + 16);
                cairo_rotate(cr, a);
                cairo_rectangle(cr, -13, -2, 26, 4);
                set_colour(cr, pal::kGold.with_alpha(140));
                cairo_fill(cr);
                cairo_restore(cr);
                arrow(cr, x + 16 + std::cos(a) * 6, y + 16 + std::sin(a) * 6, 12, a, 5, pal::kGold);
                arrow(cr, x + 16 - std::cos(a) * 6, y + 16 - std::sin(a) * 6, 12, a + kPi, 5, pal::kGold);
                circle(cr, x + 16, y + 16, 3, pal::kWhite);
                break;
            }
            case 57: {  // recall: a U-turn arrow bringing the balls home
                bevel_block(cr, x, y, 32, 32, Colour{40, 160, 160}, 3, 2);
                cairo_new_path(cr);
                // arc_negative runs from 0 down to -kPi, through -kPi/2, which is the top half in
                // cairo's y-down space: from (23, 14) over to (9, 14). The arrow then continues
                // the left end downward.
                cairo_arc_negative(cr, x + 16, y + 14, 7, 0, kPi);
                set_colour(cr, pal::kInk);
                cairo_set_line_width(cr, 5);
                cairo_stroke_preserve(cr);
                set_colour(cr, pal::kWhite);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
                arrow(cr, x + 9, y + 19, 9, kPi / 2, 5, pal::kWhite);
                small_ball(cr, x + 23, y + 22, 3.5, pal::kCyan);
                break;
            }
            case 58: curtain_icon(cr, x, y, true); break;
            case 59: curtain_icon(cr, x, y, false); break;
            case 60: {  // refill: balls and a plus
                bevel_block(cr, x, y, 32, 32, Colour{70, 180, 70}, 3, 2);
                small_ball(cr, x + 10, y + 21, 4.5, pal::kCyan);
                small_ball(cr, x + 19, y + 22, 4.5, pal::kCyan);
                small_ball(cr, x + 14.5, y + 14, 4.5, pal::kCyan);
                glyph(cr, x + 24, y + 9, "+", 14, pal::kGold);
                break;
            }
            case 61: hidden_ghost(cr, x, y, "!", pal::kGold); break;
            case 62: hidden_ghost(cr, x, y, "?", pal::kCyan); break;
            case 63: hidden_ghost(cr, x, y, "?", pal::kMagenta); break;
            case 64: slate_block(cr, x, y); break;
            case 65:
                slate_block(cr, x, y);
                glyph(cr, x + 16, y + 16, "?", 17, pal::kCyan);
                break;
            case 66:
                slate_block(cr, x, y);
                arrow(cr, x + 16, y + 11, 16, 0, 4, pal::kMagenta);
                arrow(cr, x + 16, y + 21, 16, kPi, 4, pal::kMagenta);
                break;
            case 67: {  // colour block: only the bevel and shine; the colour shows through
                // No body fill, only two L-shaped bands e = 3.5 wide: a light one along the top
                // and left and a dark one along the bottom and right. The far edges sit at 31, not
                // 32.
                double e = 3.5;
                cairo_move_to(cr, x, y + 31);
                cairo_line_to(cr, x, y);
                cairo_line_to(cr, x + 31, y);
                cairo_line_to(cr, x + 31 - e, y + e);
                cairo_line_to(cr, x + e, y + e);
                cairo_line_to(cr, x + e, y + 31 - e);
                cairo_close_path(cr);
                fill_path(cr, pal::kWhite.with_alpha(150));
                cairo_move_to(cr, x + 31, y);
                cairo_line_to(cr, x + 31, y + 31);
                cairo_line_to(cr, x, y + 31);
                cairo_line_to(cr, x + e, y + 31 - e);
                cairo_line_to(cr, x + 31 - e, y + 31 - e);
                cairo_line_to(cr, x + 31 - e, y + e);
                cairo_close_path(cr);
                fill_path(cr, pal::kInk.with_alpha(130));
                stroke_rectangle(cr, x + 6.5, y + 6.5, 18, 18, pal::kWhite.with_alpha(70), 1);
                sheen(cr, x, y, 0.6);
                break;
            }
            case 68: mirror_icon(cr, x, y, true); break;
            case 69: mirror_icon(cr, x, y, false); break;
            case 70: {  // missile
                icon_plate(cr, x, y, Colour{220, 50, 50});
                // The missile is built around the origin and turned -kPi/4. With y pointing down
                // this aims the nose at (12, 0) toward the upper right, so the flame at (-12, 0)
                // trails to the lower left.
                cairo_save(cr);
                cairo_translate(cr, x + 16, y + 16);
                cairo_rotate(cr, -kPi / 4);
                cairo_move_to(cr, 12, 0);
                cairo_curve_to(cr, 8, -4, 2, -4, -6, -4);
                cairo_line_to(cr, -6, 4);
                cairo_curve_to(cr, 2, 4, 8, 4, 12, 0);
                fill_path(cr, pal::kWhite.scaled(0.95));
                cairo_move_to(cr, -4, -4);
                cairo_line_to(cr, -10, -9);
                cairo_line_to(cr, -10, 9);
                cairo_line_to(cr, -4, 4);
                cairo_close_path(cr);
                fill_path(cr, pal::kRed);
                circle(cr, -12, 0, 2.5, pal::kGold);
                cairo_restore(cr);
                break;
            }
            case 71: {  // regrowth: a sprout
                bevel_block(cr, x, y, 32, 32, Colour{120, 80, 50}, 3, 2);
                // The stem runs from y + 27 up to y + 12. The leaves are 6 x 3 ellipses 5 px
                // either side, tilted ±0.5 rad. Each is built under the transform and filled after
                // the restore.
                line(cr, x + 16, y + 27, x + 16, y + 12, 2.5, pal::kLime.scaled(0.7));
                for (int side = -1; side <= 1; side += 2) {
                    cairo_save(cr);
                    cairo_translate(cr, x + 16 + side * 5, y + 12);
                    cairo_rotate(cr, side * 0.5);
                    cairo_scale(cr, 1.0, 0.5);
                    cairo_arc(cr, 0, 0, 6, 0, 2 * kPi);
                    cairo_restore(cr);
                    fill_path(cr, pal::kLime);
                }
                glyph(cr, x + 25, y + 24, "+", 11, pal::kWhite);
                break;
            }
            // Values 72 to 100 become i = 0 to 28 for plain_block.
            default: plain_block(cr, x, y, v - 72); break;
        }
    }
    cairo_restore(cr);
}

namespace {

void make_block_sheet(Output& out) {
    Picture p(320, 320);
    // The 320 x 320 sheet holds 10 x 10 tiles of 32: column t % 10 and row t / 10. For example, t
    // = 57 lands at (224, 160).
    for (int t = 0; t < 100; ++t) draw_block_tile(p.cr(), t, (t % 10) * 32, (t / 10) * 32);
    out.png(p, "Block.png");
}

// Ten frames of a fireball: a white-hot core that swells, turns orange and
// red and dissolves into smoke, with a shock ring and flying sparks.
void make_explosion(Output& out) {
    // The strip is 5 frames of 320 across and 2 down. Frame f sits at column f % 5 and row f / 5,
    // and t goes from 0 to 1 over the ten frames (f / 9). Each frame's Rng is seeded 1000 + f, so
    // the fire blobs change from frame to frame. The clip to the frame's own cell keeps large
    // blobs and sparks out of the neighbouring cells.
    Picture p(1600, 640);
    cairo_t* cr = p.cr();
    for (int f = 0; f < 10; ++f) {
        double cx = (f % 5) * 320 + 160, cy = (f / 5) * 320 + 160;
        double t = f / 9.0;
        Rng rng(1000 + f);
        cairo_save(cr);
        cairo_rectangle(cr, cx - 160, cy - 160, 320, 320);
        cairo_clip(cr);
        // Shock ring.
        double ring = 40 + 115 * std::sqrt(t);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, ring, 0, 2 * kPi);
        // The ring grows from radius 40 to 155, quickly at first because of the square root. Its
        // alpha 170(1 - t)² fades fast: at f = 3 (t = 1/3) the radius is 106.4 and the alpha 75.
        set_colour(cr, Colour{255, 200, 120, int(170 * (1 - t) * (1 - t))});
        cairo_set_line_width(cr, 7 * (1 - t) + 1.5);
        cairo_stroke(cr);
        // Fire blobs.
        double radius = 35 + 95 * std::sqrt(t);
        int blobs = 14;
        for (int i = 0; i < blobs; ++i) {
            double a = rng.uniform(0, 2 * kPi);
            double d = rng.uniform(0, radius * 0.6);
            double r = radius * rng.uniform(0.35, 0.6);
            double bx = cx + std::cos(a) * d, by = cy + std::sin(a) * d;
            // The core is white-hot for f 0 to 2, orange for f 3 to 5 and dark red after. The edge
            // turns from orange to smoke grey at t = 0.5 (from f 5), and the alpha falls from 1 to
            // 0.25.
            Colour core = t < 0.3 ? Colour{255, 250, 220} : t < 0.6 ? Colour{255, 190, 80} : Colour{200, 80, 40};
            Colour edge = t < 0.5 ? Colour{255, 110, 30} : Colour{70, 58, 62};
            double alpha = 1.0 - t * 0.75;
            cairo_pattern_t* g = cairo_pattern_create_radial(bx, by, 0, bx, by, r);
            cairo_pattern_add_color_stop_rgba(g, 0, core.r / 255.0, core.g / 255.0, core.b / 255.0, alpha);
            cairo_pattern_add_color_stop_rgba(g, 0.6, edge.r / 255.0, edge.g / 255.0, edge.b / 255.0,
                                              alpha * 0.6);
            cairo_pattern_add_color_stop_rgba(g, 1, edge.r / 255.0, edge.g / 255.0, edge.b / 255.0, 0);
            cairo_set_source(cr, g);
            cairo_arc(cr, bx, by, r, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        // White-hot centre in the first frames.
        if (t < 0.5) {
            // Only frames 0 to 4 have the centre. Its radius shrinks from 45 at f = 0 to 15 at f =
            // 4 (t = 0.444).
            double r = 45 * (1 - t * 1.5);
            cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.8, 0);
            cairo_set_source(cr, g);
            cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        // Debris: small block chips tumbling outwards (same paths every frame).
        Rng chips(55);
        // chips is re-seeded with 55 in every frame, so chip i draws the same angle, speed, spin
        // and size each time and only t moves it. Its distance grows with √t and speed, and 30 t²
        // adds a fall.
        for (int i = 0; i < 16; ++i) {
            double a = chips.uniform(0, 2 * kPi), speed = chips.uniform(0.5, 1.0);
            double spin = chips.uniform(-3, 3), size = chips.uniform(5, 10);
            double d = 15 + 135 * std::sqrt(t) * speed;
            cairo_save(cr);
            cairo_translate(cr, cx + std::cos(a) * d, cy + std::sin(a) * d + 30 * t * t);
            cairo_rotate(cr, spin * t);
            cairo_rectangle(cr, -size / 2, -size / 2, size, size);
            // The chips darken to 0.4 brightness and fade to alpha 51 by the last frame.
            set_colour(cr, Colour{255, 170, 90}.scaled(1.0 - 0.6 * t).with_alpha(int(255 * (1 - t * 0.8))));
            cairo_fill(cr);
            cairo_restore(cr);
        }
        // Sparks.
        Rng sparks(77);  // same directions every frame, so they fly outwards
        // Re-seeded like the chips, so each spark keeps its direction. The streak runs from d0 to
        // d1 and shortens from 18 px at t = 0 to 4 px at t = 1.
        for (int i = 0; i < 28; ++i) {
            double a = sparks.uniform(0, 2 * kPi);
            double speed = sparks.uniform(0.6, 1.0);
            double d0 = 20 + 140 * t * speed, d1 = d0 + 14 * (1 - t) + 4;
            line(cr, cx + std::cos(a) * d0, cy + std::sin(a) * d0, cx + std::cos(a) * d1,
                 cy + std::sin(a) * d1, 2, Colour{255, 230, 140, int(255 * (1 - t))});
        }
        cairo_restore(cr);
    }
    out.png(p, "bakuhatu.png");
}

void make_balls(Output& out) {
    // Two 13 x 13 tiles are stacked; tile 1 is centred at (6.5, 19.5), which is 13 + 6.5. The
    // radius of 6.2 keeps each ball inside its tile.
    Picture p(13, 26);
    cairo_t* cr = p.cr();
    // Tile 0: the normal ball, a white sphere with a cyan rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(5, 4.5, 0.5, 6.5, 6.5, 6.3);
    // The gradient's inner circle at (5, 4.5) lies up-left of the centre, which puts the highlight
    // there.
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 0.75, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.6, 0.85);
    cairo_set_source(cr, g);
    cairo_arc(cr, 6.5, 6.5, 6.2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Tile 1: the piercing ball, a burning magenta core.
    g = cairo_pattern_create_radial(5, 17.5, 0.5, 6.5, 19.5, 6.3);
    // Same offset layout as tile 0, moved 13 px down; the stops go from pale yellow through orange
    // to magenta.
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 0.45, 1.0, 0.55, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.1, 0.55);
    cairo_set_source(cr, g);
    cairo_arc(cr, 6.5, 19.5, 6.2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    out.png(p, "ball.png");
}

// Bar pieces: tile 1 the body is the same in every column (it is drawn at
// every pixel along the bar); tile 0 the end cap is symmetric, since the
// same tile ends the bar on both sides.
void make_bar(Output& out) {
    // The image is two 16 x 24 tiles. The cap lies in tile 0 (rows 2 to 18), and the body in tile
    // 1 at rows 28 to 40, which is 4 to 16 within the tile.
    Picture p(16, 48);
    cairo_t* cr = p.cr();
    // End cap.
    rounded_rect(cr, 1, 2, 14, 16, 6);
    // The cap gradient is vertical only, and both the rounded shape and the highlight are centred
    // across the 16 px. That gives the left-right symmetry the header requires.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 2, 0, 18);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.85, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.45, 0.75);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.08, 0.3);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    rounded_rect(cr, 4, 4, 8, 3, 1.5);
    set_colour(cr, pal::kWhite.with_alpha(170));
    cairo_fill(cr);
    // Body.
    cairo_rectangle(cr, 0, 24 + 4, 16, 12);
    // The body gradient and the 1-px highlight at row 29 change only with y, so every column is
    // identical.
    g = cairo_pattern_create_linear(0, 28, 0, 40);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.75, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 0.35, 0.2, 0.8, 0.95);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.25, 0.45);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, 0, 24 + 5, 16, 1);
    set_colour(cr, pal::kWhite.with_alpha(200));
    cairo_fill(cr);
    out.png(p, "ber.png");
}

}  // namespace

void make_blocks(Output& out) {
    // Each writer builds its own Picture and writes its own PNG, so they share only out.
    make_block_sheet(out);
    make_explosion(out);
    make_balls(out);
    make_bar(out);
}

}  // namespace assetgen
