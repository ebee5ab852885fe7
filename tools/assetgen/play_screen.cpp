// Pictures of the play screen: the digit strips, the side panel from x 800,
// the field frame, the banners, the pause menu and its help page, the
// barrier, beams, curtain, missile and regrowth pictures, and the thirteen
// stage backdrops.
//
// The field is the area x 32..799, y 32..703 (24 x 21 cells of 32); the bar
// runs at y 745. Overlays drawn at (0, 0) keep everything they do not cover
// at alpha 0.
#include "groups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace assetgen {

namespace {

// Shared style for big headings: bold sans with a 3-pixel ink outline and a glow whose width grows
// with the size. For example, 72-pixel banner text gets a glow 32.4 wide and 30-pixel logo text
// one 13.5 wide.
TextStyle title_style(double size, Colour fill, Colour glow) {
    TextStyle st;
    st.font = Font::SansBold;
    st.size = size;
    st.fill = fill;
    st.outline = pal::kInk;
    st.outline_width = 3;
    st.glow = glow;
    st.glow_width = size * 0.45;
    return st;
}

// Digits: tall bold glyphs with a light-to-colour gradient and a thick dark
// outline, so they stay legible when drawn at a third of their size. Each
// glyph is squeezed to at most `glyph_w` pixels wide, centred in its tile,
// so that its outline and glow stay inside its 60-pixel tile (the kit cuts
// the strip at tile edges, and a tile drawn next to another must not carry a
// sliver of its neighbour). The small digits are also set 50 pixels apart
// (four-digit read-outs), so their glyphs are narrower to keep a gap there.
void make_digits(Output& out, const char* name, int tile_h, double size, double glyph_w, Colour top,
                 Colour bottom) {
    // Ten 60-pixel tiles sit side by side, with digit d in x 60d..60d+59, so the strip is 600 wide
    // whatever the tile height.
    Picture p(600, tile_h);
    cairo_t* cr = p.cr();
    set_font(cr, Font::SansBold, size);
    cairo_text_extents_t caps;
    // The width and height of "0" stand for every digit, so all ten share one squeeze factor and
    // one baseline instead of each glyph being sized on its own.
    cairo_text_extents(cr, "0", &caps);
    for (int d = 0; d < 10; ++d) {
        std::string s(1, char('0' + d));
        cairo_text_extents_t ext;
        cairo_text_extents(cr, s.c_str(), &ext);
        // The factor only narrows and never widens. If "0" were 60 wide with glyph_w 46, squeeze
        // would be 46/60 ≈ 0.77; a "0" already narrower than glyph_w keeps factor 1.
        double squeeze = std::min(1.0, glyph_w / caps.width);
        // Centres the cap height in the tile: for tile_h 130 and a "0" 90 pixels high, the
        // baseline falls at 65 + 45 = 110.
        double base = tile_h / 2.0 + caps.height / 2;
        cairo_save(cr);  // the clip lasts until the glyph is filled
        cairo_new_path(cr);
        // Clips to x 60d+2..60d+58, a 2-pixel margin inside each tile edge, so glow and outline
        // cannot spill into the neighbouring tile.
        cairo_rectangle(cr, d * 60 + 2, 0, 56, tile_h);
        cairo_clip(cr);
        cairo_save(cr);
        cairo_translate(cr, d * 60 + 30, 0);
        cairo_scale(cr, squeeze, 1.0);
        cairo_new_path(cr);
        // Offsets by the glyph's own ink extents, so the ink rather than the advance box is
        // centred on the tile middle (translated to 60d+30).
        cairo_move_to(cr, -ext.width / 2 - ext.x_bearing, base);
        cairo_text_path(cr, s.c_str());
        // The path keeps its squeezed shape, because cairo fixes path coordinates as they are
        // added. Restoring the matrix before stroking gives the strokes below unscaled line
        // widths, so outlines are as thick on the sides as on top.
        cairo_restore(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Glow, ink outline, gradient fill and a last gradient stroke all reuse the same glyph
        // path. Their order matters, since each layer paints over the one before it.
        glow_stroke(cr, bottom.with_alpha(160), size * 0.07, 3);
        set_colour(cr, pal::kInk);
        cairo_set_line_width(cr, size * 0.06);
        cairo_stroke_preserve(cr);
        // The gradient runs vertically, from the top of the caps (top colour) down to the baseline
        // (bottom colour).
        cairo_pattern_t* g = cairo_pattern_create_linear(0, base - caps.height, 0, base);
        cairo_pattern_add_color_stop_rgb(g, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
        cairo_pattern_add_color_stop_rgb(g, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        // This stroke is narrower than the 0.06·size ink outline. It widens the glyph but leaves a
        // dark rim of (0.06 − 0.045)/2·size outside it, about 0.9 pixels at size 124.
        cairo_set_line_width(cr, size * 0.045);  // emboldens the squeezed glyph
        cairo_stroke(cr);
        cairo_pattern_destroy(g);
        // Drops the per-tile clip before the next digit.
        cairo_restore(cr);
    }
    out.png(p, name);
}

// Side panel, drawn at (800, 0): a stage number window and six read-out
// wells at y 260, 340, ..., 660 (digits centred there, 39 pixels high).
void make_side_panel(Output& out) {
    // 224 wide so that, drawn at x 800, it reaches the right edge of the 1024-pixel screen.
    Picture p(224, 768);
    cairo_t* cr = p.cr();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 224, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.05, 0.06, 0.14);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.09, 0.08, 0.20);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // A fixed seed gives the same 60 stars on every run.
    Rng rng(10);
    star_field(cr, 224, 768, rng, 60, 1.0);
    // Neon edge along the field side.
    cairo_rectangle(cr, 0, 0, 4, 768);
    set_colour(cr, pal::kCyan.with_alpha(200));
    cairo_fill(cr);
    // Logo.
    draw_text(cr, 112, 40, "VREXION", title_style(30, pal::kWhite, pal::kCyan));
    // Stage number window (suuzi2 digits at y 100..180).
    neon_panel(cr, 6, 56, 212, 132, pal::kMagenta, 235, 8);
    draw_text(cr, 112, 80, "STAGE", label(17, pal::kMagenta.scaled(1.3)));
    // Row labels run top to bottom; kAccents pairs with them by index, so both arrays hold six
    // entries.
    static const char* kRows[6] = {"BALLS LEFT", "SCORE", "STAGE BEST", "TOP SCORE", "BALLS IN PLAY",
                                   "FEWEST SHOTS"};
    static constexpr Colour kAccents[6] = {pal::kCyan, pal::kGold, pal::kLime, pal::kMagenta,
                                           pal::kCyan, pal::kLime};
    for (int i = 0; i < 6; ++i) {
        int y = 260 + 80 * i;
        draw_text(cr, 10, y - 30, kRows[i], label(15, kAccents[i].scaled(1.2), Align::Left));
        // BALLS IN PLAY (row 4) gets 3 digit cells, FEWEST SHOTS (row 5) gets 5, and the other
        // four rows get 8.
        int digits = i == 4 ? 3 : i == 5 ? 5 : 8;
        // Digit centres stand at panel x 14, 42, ... (screen 814, 842, ...).
        double w = 28 * (digits - 1) + 21;
        // Well width is 28·(digits − 1) + 21: 8 digits give 217 (x 3.5..220.5, inside the
        // 224-pixel panel), 5 give 133 and 3 give 77. The 49-pixel height spans 24.5 above and
        // below the row's y.
        rounded_rect(cr, 3.5, y - 24.5, w, 49, 4);
        set_colour(cr, Colour{14, 16, 34});
        cairo_fill_preserve(cr);
        set_colour(cr, kAccents[i].with_alpha(170));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // The keys, below the read-outs and clear of the frame-rate read-out
    // in the bottom right corner.
    draw_text(cr, 60, 708, "Z / X  FIRE", label(15, pal::kGrey.scaled(1.2)));
    // The two keys share y 708, centred at x 60 and 166, with the pause key centred below them at
    // 112, the panel's middle.
    draw_text(cr, 166, 708, "A / S  BAR", label(15, pal::kGrey.scaled(1.2)));
    draw_text(cr, 112, 732, "SPACE  PAUSE", label(15, pal::kGrey.scaled(1.2)));
    // The panel is written as effect10.png.
    out.png(p, "effect10.png");
}

// Field frame, drawn over the panel: left and top borders, a thin line on
// the panel edge, and a window in the top border for the power gauge box
// at x 600..799, y 9..21 (drawn before the frame, so the window is clear).
void make_field_frame(Output& out) {
    // Full-screen overlay: everything outside the borders and the gauge box stays at alpha 0.
    Picture p(1024, 768);
    cairo_t* cr = p.cr();
    // bar fills a rectangle with a three-stop gradient across its thickness: left to right for a
    // vertical bar, top to bottom for a horizontal one. Both borders therefore shade the same way
    // from their outer edge.
    auto bar = [&](double x, double y, double w, double h, bool vertical) {
        cairo_pattern_t* g = vertical ? cairo_pattern_create_linear(x, 0, x + w, 0)
                                      : cairo_pattern_create_linear(0, y, 0, y + h);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.18, 0.34);
        cairo_pattern_add_color_stop_rgb(g, 0.45, 0.30, 0.34, 0.56);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.08, 0.09, 0.20);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    };
    // The top border runs to x 804, past the neon corner at 801.5, so the line's glow has border
    // under it.
    bar(0, 0, 804, 32, false);
    bar(0, 32, 32, 736, true);
    // Rivets along the left border.
    for (int y = 60; y < 768; y += 64) {
        // Twelve rivets sit at y 60, 124, ..., 764, centred in the 32-wide left border at x 16.
        cairo_arc(cr, 16, y, 3, 0, 2 * kPi);
        set_colour(cr, Colour{120, 130, 170});
        cairo_fill(cr);
    }
    // Neon inner edge of the field.
    cairo_move_to(cr, 30.5, 768);
    // Half-pixel coordinates centre the line on pixel column 30, row 30 and column 801, just
    // outside the field's edges at 32 and 799.
    cairo_line_to(cr, 30.5, 30.5);
    cairo_line_to(cr, 801.5, 30.5);
    cairo_line_to(cr, 801.5, 768);
    glow_stroke(cr, pal::kCyan.with_alpha(200), 6, 3);
    set_colour(cr, pal::kCyan);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Power gauge window.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // CLEAR makes the box transparent again and erases any glow that spread into it, so it must
    // come after the neon stroke. The operator then goes back to OVER so the outline and labels
    // composite normally.
    cairo_rectangle(cr, 600, 9, 200, 13);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    stroke_rectangle(cr, 597.5, 6.5, 205, 18, pal::kCyan.with_alpha(220), 1.5);
    draw_text(cr, 590, 22, "POWER", label(15, pal::kCyan.scaled(1.3), Align::Right));
    draw_text(cr, 48, 22, "VREXION", label(15, pal::kGrey, Align::Left));
    out.png(p, "effect13.png");
}

// Result banner across the middle of the field.
void make_banner(Output& out, const char* name, const std::string& text, const std::string& sub,
                 Colour accent) {
    // Full-screen overlay; only a 160-pixel band from y 290 is filled.
    Picture p(1024, 768);
    cairo_t* cr = p.cr();
    // Alpha rises from 0 at y 290 to 0.85 by y 322, holds to y 418 and falls back to 0 at y 450,
    // so the band has soft top and bottom edges.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 290, 0, 450);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.03, 0.03, 0.08, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.2, 0.03, 0.03, 0.08, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 0.8, 0.03, 0.03, 0.08, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.03, 0.03, 0.08, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 32, 290, 768, 160);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Accent rules at y 318 and 422 frame the fully dark part of the band. They are inset 28
    // pixels from each side of the field (x 60..772).
    for (int y : {318, 422}) {
        cairo_move_to(cr, 60, y + 0.5);
        cairo_line_to(cr, 772, y + 0.5);
        glow_stroke(cr, accent, 6, 3);
        set_colour(cr, accent);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // x 416 is the middle of the field (32 + 768/2). The fill is white mixed a quarter of the way
    // toward the accent.
    draw_text(cr, 416, 392, text, title_style(72, pal::kWhite.mixed(accent, 0.25), accent));
    draw_text(cr, 416, 413, sub, label(17, accent.scaled(1.3)));
    out.png(p, name);
}

// A dimmed field with a panel in its middle (pause menu and help page).
void veil(cairo_t* cr) {
    // Covers the field from x 32 to 799 and from y 32 to the bottom of the screen, leaving the
    // frame and side panel undimmed.
    cairo_rectangle(cr, 32, 32, 768, 736);
    set_colour(cr, Colour{6, 6, 16, 165});
    cairo_fill(cr);
}

// Draws a key cap key_w wide from y − 21 to y + 7 with the key name centred in it, and the
// description 16 pixels to its right, both set on y.
void key_row(cairo_t* cr, double x, double y, const std::string& key, const std::string& what,
             Colour accent, double key_w = 120) {
    rounded_rect(cr, x, y - 21, key_w, 28, 5);
    set_colour(cr, accent.scaled(0.35));
    cairo_fill_preserve(cr);
    set_colour(cr, accent);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    TextStyle ks = label(18, pal::kWhite);
    draw_text(cr, x + key_w / 2, y, key, ks);
    draw_text(cr, x + key_w + 16, y, what, label(20, pal::kWhite, Align::Left));
}

// Rows are 52 pixels apart inside a 480-wide panel (x 176..656) centred on x 416, the middle of
// the field.
void make_pause_menu(Output& out) {
    Picture p(1024, 768);
    cairo_t* cr = p.cr();
    veil(cr);
    neon_panel(cr, 176, 196, 480, 382, pal::kCyan, 240, 14);
    draw_text(cr, 416, 270, "PAUSE", title_style(56, pal::kWhite, pal::kCyan));
    key_row(cr, 216, 340, "SPACE", "Resume play", pal::kLime);
    key_row(cr, 216, 392, "RETURN", "Quit this stage", pal::kRed);
    key_row(cr, 216, 444, "C", "Help: keys and blocks", pal::kGold);
    key_row(cr, 216, 496, "O", "Settings: sound, window, keys", pal::kCyan);
    draw_text(cr, 416, 552, "Quitting a stage gives back the balls it used.",
              label(15, pal::kGrey));
    out.png(p, "effect12.png");
}

struct LegendEntry {
    int tile;
    const char* text;
};

void make_help_page(Output& out) {
    Picture p(1024, 768);
    cairo_t* cr = p.cr();
    // Unlike veil, this dims the whole screen, frame and panel included, before the page panel is
    // drawn.
    cairo_rectangle(cr, 0, 0, 1024, 768);
    set_colour(cr, Colour{6, 6, 16, 200});
    cairo_fill(cr);
    neon_panel(cr, 16, 12, 992, 744, pal::kGold, 245, 16);
    draw_text(cr, 512, 58, "HOW TO PLAY", title_style(38, pal::kWhite, pal::kGold));
    // Keys.
    struct Key {
        const char* key;
        const char* what;
    };
    // Listed left column first: entries 0 to 5 fill the left column and 6 to 11 the right.
    static const Key kKeys[] = {
        {"Z / X", "Fire a ball up-left / up-right"},
        {"\u2190 \u2192 / MOUSE", "Move the bar"},
        {"A / S", "Hold: bar sends balls up-left / up-right"},
        {"SPACE", "Pause menu"},
        {"O (PAUSED)", "Settings: sound, window, keys"},
        {"ESC", "Quit the game"},
        {"F5", "Save a screenshot"},
        {"F7 / F8", "Music volume down / up"},
        {"F9 / F10", "Effects volume down / up"},
        {"F11 / ALT+RETURN", "Fullscreen on / off"},
        {"R", "Stage select: watch the best clear"},
        {"GAMEPAD", "D-pad, A/B fire, X/Y bar, START pause"},
    };
    // With 12 entries each column takes kKeyCount / 2 = 6 rows. For example, i = 7 lands at row 1
    // of the right column, x 520, y 128.
    constexpr int kKeyCount = int(sizeof kKeys / sizeof kKeys[0]);
    for (int i = 0; i < kKeyCount; ++i) {
        const int row = i % (kKeyCount / 2);
        double x = i < kKeyCount / 2 ? 40 : 520, y = 100 + row * 28;
        rounded_rect(cr, x, y - 19, 150, 26, 5);
        set_colour(cr, pal::kGold.scaled(0.3));
        cairo_fill_preserve(cr);
        set_colour(cr, pal::kGold);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Keys starting "F1" get 13-pixel text to fit the 150-wide cap. In this table only "F11 /
        // ALT+RETURN" qualifies, since "F9 / F10" starts with F9.
        draw_text(cr, x + 75, y, kKeys[i].key, label(kKeys[i].key[0] == 'F' && kKeys[i].key[1] == '1' ? 13 : 15));
        draw_text(cr, x + 162, y, kKeys[i].what, label(16, pal::kWhite, Align::Left));
    }
    // Sits below the last key row at y 240 and above the legend, which starts at y 286.
    draw_text(cr, 512, 270, "Clear a stage: break all normal, soft, five-hit and colour blocks",
              label(15, pal::kLime));
    // Block legend: three columns.
    static const LegendEntry kLegend[] = {
        {0, "Normal: break them all"},       {10, "Steel: cannot be broken"},
        {20, "Soft: balls pass and break it"}, {30, "Five hits: pips = hits left"},
        {35, "Deflector: turns the ball"},    {39, "Teleporter: ball jumps"},
        {40, "Teleporter + extra ball"},      {41, "Extra ball"},
        {42, "Generator: three new balls"},   {43, "Goal: stage cleared at once"},
        {44, "Eater: swallows the ball"},     {45, "Bar wider"},
        {46, "Bar narrower"},                 {47, "Balls faster"},
        {48, "Balls slower"},                 {49, "Piercing balls for a while"},
        {50, "Barrier instead of the bar"},   {51, "Every ball goes up"},
        {52, "Every ball goes down"},         {53, "Bomb: blasts a 5 x 5 square"},
        {54, "Blasts its whole column"},      {55, "Blasts its whole row"},
        {56, "Recall: balls back to stock"},  {57, "Curtain over the field"},
        {58, "Curtain removed"},              {59, "Refill the ball stock"},
        {63, "Wall (hidden ones appear)"},    {66, "Colour block: break it"},
        {67, "Mirror: bar keys swapped"},     {68, "Mirror off"},
        {69, "Missile strike"},               {70, "Regrowth: blocks grow back"},
    };
    // 32 entries; per_col rounds up, (32 + 2) / 3 = 11, so the columns take 11, 11 and 10.
    int n = sizeof(kLegend) / sizeof(kLegend[0]);
    int per_col = (n + 2) / 3;
    for (int i = 0; i < n; ++i) {
        // Fills column by column. Entry 12 goes to column 1, row 1, at x 364, y 326; the last row
        // is at y 686, inside the panel ending at 756.
        double x = 44 + (i / per_col) * 320, y = 286 + (i % per_col) * 40;
        // tile is the block value minus one, per draw_block_tile.
        draw_block_tile(cr, kLegend[i].tile, x, y);
        if (kLegend[i].tile == 66) {  // the colour block shows its colour through the tile
            cairo_save(cr);
            // DEST_OVER paints the green only where the tile left pixels empty or partly
            // transparent, so it shows through the tile rather than over it. save/restore then
            // returns the operator to OVER.
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
            cairo_rectangle(cr, x, y, 31, 31);
            set_colour(cr, Colour{60, 200, 120});
            cairo_fill(cr);
            cairo_restore(cr);
        }
        draw_text(cr, x + 42, y + 22, kLegend[i].text, label(17, pal::kWhite, Align::Left));
    }
    draw_text(cr, 512, 738, "X : back to the pause menu", label(18, pal::kGold.scaled(1.2)));
    out.png(p, "effect11.png");
}

// Barrier line at (0, 715): the balls bounce at y 709. effect15 is its
// flash, blended over it after each bounce.
void make_barrier(Output& out, const char* name, bool flash) {
    // 832 wide so that, drawn at x 0, it spans the field (32..799) plus both 32-pixel walls where
    // the emitters sit.
    Picture p(832, 24);
    cairo_t* cr = p.cr();
    Colour c = flash ? pal::kWhite : pal::kCyan;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 24);
    // Light at the top edge and fading to clear at the bottom. The flash is white and stronger,
    // with alphas 0.9 and 0.55 instead of 0.75 and 0.3.
    cairo_pattern_add_color_stop_rgba(g, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, flash ? 0.9 : 0.75);
    cairo_pattern_add_color_stop_rgba(g, 0.35, c.r / 255.0, c.g / 255.0, c.b / 255.0, flash ? 0.55 : 0.3);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 32, 0, 768, 24);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Adds a bright 2-pixel edge across the field width at y 1..2.
    cairo_rectangle(cr, 32, 1, 768, 2);
    set_colour(cr, pal::kWhite.with_alpha(flash ? 255 : 220));
    cairo_fill(cr);
    // Only the steady picture has emitters, so the flash blended over it leaves them as drawn.
    if (!flash) {
        // Emitter centres at x 16 and 816 are the middles of the left wall (0..31) and of the
        // strip right of the field (800..831).
        for (double x : {16.0, 816.0}) {  // emitters at both walls
            rounded_rect(cr, x - 9, 0, 18, 22, 4);
            set_colour(cr, Colour{60, 70, 110});
            cairo_fill_preserve(cr);
            set_colour(cr, pal::kCyan);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            cairo_arc(cr, x, 10, 4, 0, 2 * kPi);
            set_colour(cr, pal::kWhite);
            cairo_fill(cr);
        }
    }
    out.png(p, name);
}

// Blast beams: a white core with a golden glow, fading to the sides.
void make_beam(Output& out, const char* name, int w, int h, bool vertical) {
    Picture p(w, h);
    cairo_t* cr = p.cr();
    // The gradient runs across the beam's thickness: along x for the vertical beam, along y for
    // the horizontal one.
    cairo_pattern_t* g = vertical ? cairo_pattern_create_linear(0, 0, w, 0)
                                  : cairo_pattern_create_linear(0, 0, 0, h);
    // The stops are symmetric about the middle: clear at both edges, orange at a quarter, and a
    // solid pale core from 0.45 to 0.55.
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.5, 0.1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.25, 1, 0.7, 0.2, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.55, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.75, 1, 0.7, 0.2, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.5, 0.1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Bright sparks along the beam.
    Rng rng(vertical ? 17 : 16);
    int len = vertical ? h : w;
    // One spark per 12 pixels of length, so 64 on the 768-long horizontal beam and 56 on the
    // 672-long vertical one. b places them 8 to 24 pixels into the 32-pixel thickness.
    for (int i = 0; i < len / 12; ++i) {
        double a = rng.uniform(0, len), b = rng.uniform(8, 24);
        cairo_arc(cr, vertical ? b : a, vertical ? a : b, rng.uniform(0.8, 2.0), 0, 2 * kPi);
        set_colour(cr, pal::kWhite);
        cairo_fill(cr);
    }
    out.png(p, name);
}

// Curtain: heavy drapes, drawn at (32, scroll - 768) with the scroll 0..252
// in steps of 2; the pattern repeats every 254 rows so the wrap is seamless.
void make_curtain(Output& out) {
    // 1536 rows, twice the screen height, so drawn at y scroll − 768 it still covers down to y
    // scroll + 768. At scroll 0 that is y −768..767.
    const int w = 768, h = 1536, period = 254;
    Picture p(w, h);
    // Pixels are written straight into surface memory. Flush first so cairo has no pending
    // drawing, and mark_dirty afterwards so cairo knows the data changed.
    cairo_surface_flush(p.surface());
    unsigned char* data = cairo_image_surface_get_data(p.surface());
    int stride = cairo_image_surface_get_stride(p.surface());
    for (int y = 0; y < h; ++y) {
        // v depends only on y % 254, so rows 254 apart are identical. band and the fold phase use
        // the cosine and sine of 2πv, which run smoothly across the wrap.
        double v = (y % period) / double(period);
        double band = 0.5 + 0.5 * std::cos(2 * kPi * v);
        // Each row starts stride bytes after the one before. stride can exceed 4·w, so rows must
        // not be located by width alone.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // Vertical folds repeat every 48 pixels, with their phase swayed per row so they
            // ripple down the drapes.
            double fold = 0.5 + 0.5 * std::sin(x * 2 * kPi / 48.0 + 0.6 * std::sin(2 * kPi * v));
            double shade = 0.45 + 0.55 * fold;
            double r = (90 + 60 * band) * shade, g = (20 + 10 * band) * shade, b = (80 + 50 * band) * shade;
            // A golden trim line once per period.
            int ty = y % period;
            // Rows 4 to 7 of each period become the golden trim, replacing the drape colour but
            // keeping the fold shading.
            if (ty >= 4 && ty < 8) r = 220 * shade + 20, g = 170 * shade + 10, b = 60 * shade;
            // Every pixel shares alpha 238, so the drapes are slightly see-through.
            uint32_t a = 238;
            // Clamps each channel to 1..255 and premultiplies it by alpha, since cairo's ARGB32
            // format stores colour already multiplied. For example, a channel of 150 becomes 150 ·
            // 238 / 255 = 140.
            auto pm = [&](double c) { return uint32_t(std::min(255.0, std::max(1.0, c)) * a / 255); };
            // Packs alpha, red, green and blue into one native 32-bit word, the order cairo's
            // ARGB32 defines.
            row[x] = (a << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
        }
    }
    cairo_surface_mark_dirty(p.surface());
    out.png(p, "effect18.png");
}

// Missile pictures, drawn centred and turned by the spin: effect26 a halo
// ring, effect24 the warhead, effect25 a counter-turning crosshair.
void make_missile(Output& out) {
    {
        // The halo is a soft red radial glow fading to clear at the edge, with twelve gold ticks
        // every 30 degrees between radius 44 and 58 and a red ring at radius 50.
        Picture p(128, 128);
        cairo_t* cr = p.cr();
        cairo_pattern_t* g = cairo_pattern_create_radial(64, 64, 20, 64, 64, 64);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.3, 0.2, 0.5);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.2, 0.1, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        for (int i = 0; i < 12; ++i) {
            double a = i * kPi / 6;
            cairo_move_to(cr, 64 + std::cos(a) * 44, 64 + std::sin(a) * 44);
            cairo_line_to(cr, 64 + std::cos(a) * 58, 64 + std::sin(a) * 58);
        }
        set_colour(cr, pal::kGold);
        cairo_set_line_width(cr, 3);
        // All twelve ticks are stroked together as one path.
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 64, 64, 50, 0, 2 * kPi);
        set_colour(cr, pal::kRed.with_alpha(220));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        out.png(p, "effect26.png");
    }
    {
        Picture p(96, 96);
        cairo_t* cr = p.cr();
        // Four fins.
        for (int i = 0; i < 4; ++i) {
            // Each fin has its own save/restore, so its rotation is i·90 degrees about the centre
            // rather than piling up.
            cairo_save(cr);
            cairo_translate(cr, 48, 48);
            cairo_rotate(cr, i * kPi / 2);
            cairo_move_to(cr, 12, -8);
            cairo_line_to(cr, 40, -3);
            cairo_line_to(cr, 40, 3);
            cairo_line_to(cr, 12, 8);
            cairo_close_path(cr);
            set_colour(cr, Colour{200, 40, 50});
            cairo_fill_preserve(cr);
            set_colour(cr, pal::kGold);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        // The gradient's inner circle is offset to (42, 42), putting the bright spot up and left
        // of centre.
        cairo_pattern_t* g = cairo_pattern_create_radial(42, 42, 2, 48, 48, 20);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgb(g, 0.4, 1, 0.6, 0.2);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.7, 0.08, 0.1);
        cairo_set_source(cr, g);
        cairo_arc(cr, 48, 48, 20, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        out.png(p, "effect24.png");
    }
    {
        // The crosshair is four 1-radian arcs at radius 38, each starting 0.2 past a quarter turn.
        // Each arc has a radial tick from 30 to 46 at its middle angle, a + 0.5.
        Picture p(96, 96);
        cairo_t* cr = p.cr();
        cairo_set_line_width(cr, 2);
        set_colour(cr, pal::kCyan.with_alpha(230));
        for (int i = 0; i < 4; ++i) {
            double a = i * kPi / 2 + 0.2;
            cairo_new_path(cr);
            cairo_arc(cr, 48, 48, 38, a, a + 1.0);
            cairo_stroke(cr);
            cairo_move_to(cr, 48 + std::cos(a + 0.5) * 30, 48 + std::sin(a + 0.5) * 30);
            cairo_line_to(cr, 48 + std::cos(a + 0.5) * 46, 48 + std::sin(a + 0.5) * 46);
            cairo_stroke(cr);
        }
        out.png(p, "effect25.png");
    }
}

// Regrowth: the 5 x 5 square of new blocks, shown through a growing window.
void make_regrowth(Output& out) {
    // 160 = 5 cells of 32, matching the 5 x 5 square.
    Picture p(160, 160);
    cairo_t* cr = p.cr();
    cairo_pattern_t* g = cairo_pattern_create_radial(80, 80, 10, 80, 80, 110);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.6, 1, 0.5, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.35, 0.1, 0.7);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            // Each cell gets a 25-pixel outline from 32i + 3.5 to 32i + 28.5, leaving a 7-pixel
            // gap between neighbouring outlines.
            rounded_rect(cr, i * 32 + 3.5, j * 32 + 3.5, 25, 25, 4);
            set_colour(cr, pal::kLime.with_alpha(200));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    // Vines.
    Rng rng(27);
    // Six vines 60 degrees apart, each angle jittered by up to 0.3 radians from fixed seed 27.
    // They end at radius 78, just inside the 80-pixel half-width.
    for (int k = 0; k < 6; ++k) {
        cairo_move_to(cr, 80, 80);
        double a = k * kPi / 3 + rng.uniform(-0.3, 0.3);
        cairo_curve_to(cr, 80 + std::cos(a) * 30, 80 + std::sin(a + 0.6) * 30, 80 + std::cos(a - 0.4) * 55,
                       80 + std::sin(a) * 55, 80 + std::cos(a) * 78, 80 + std::sin(a) * 78);
        set_colour(cr, Colour{200, 255, 160, 230});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    out.png(p, "effect27.png");
}

// Stage backdrops: each group of ten stages has its own colour and motif.
// Drawn under the field, so the field area gets a dark veil that keeps the
// blocks and balls readable.
struct Backdrop {
    // top and bottom feed the base gradient, tint colours the motif, and motif picks the case in
    // draw_motif.
    Colour top, bottom, tint;
    int motif;
};

// Draws motif number motif over the whole 1024 x 768 picture; numbers above 11 fall to the tile
// mosaic. Random shapes draw from the caller's rng, so they depend on its state at the time of the
// call.
void draw_motif(cairo_t* cr, int motif, Colour tint, Rng& rng) {
    switch (motif) {
        case 0:  // drifting nebula
            nebula(cr, 1024, 768, rng, tint, 14, 0.35);
            break;
        case 1:  // horizon grid
            perspective_grid(cr, 1024, 768, 300, tint.with_alpha(90));
            break;
        case 2: {  // ringed planet
            cairo_save(cr);
            // The planet body is a radial gradient whose bright inner circle at (560, 260) sits up
            // and left of the disc centre (600, 300), lighting it from that side.
            cairo_pattern_t* g = cairo_pattern_create_radial(560, 260, 20, 600, 300, 190);
            Colour hi = tint.scaled(1.3), lo = tint.scaled(0.25);
            cairo_pattern_add_color_stop_rgb(g, 0, hi.r / 255.0, hi.g / 255.0, hi.b / 255.0);
            cairo_pattern_add_color_stop_rgb(g, 1, lo.r / 255.0, lo.g / 255.0, lo.b / 255.0);
            cairo_set_source(cr, g);
            cairo_arc(cr, 600, 300, 180, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            cairo_translate(cr, 600, 300);
            cairo_rotate(cr, -0.35);
            // Under this tilted, flattened matrix the circles become ellipses 0.22 as tall. The
            // 14-pixel stroke width is flattened too, so the rings are thin at top and bottom.
            cairo_scale(cr, 1.0, 0.22);
            // Three rings 22 apart, with alpha 130, 100 and 70.
            for (int i = 0; i < 3; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, 0, 0, 250 + i * 22, 0, 2 * kPi);
                set_colour(cr, tint.scaled(1.2).with_alpha(130 - i * 30));
                cairo_set_line_width(cr, 14);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
            break;
        }
        case 3:  // aurora waves
            // Seven wavy lines from y 200 down to 500, each fainter and thinner than the last:
            // alpha 70 − 6k, width 18 − 1.5k.
            for (int k = 0; k < 7; ++k) {
                cairo_move_to(cr, 0, 200 + k * 50);
                for (int x = 0; x <= 1024; x += 16)
                    cairo_line_to(cr, x, 200 + k * 50 + 40 * std::sin(x / 130.0 + k * 0.9));
                set_colour(cr, tint.with_alpha(70 - k * 6));
                cairo_set_line_width(cr, 18 - k * 1.5);
                cairo_stroke(cr);
            }
            break;
        case 4: {  // sunset dunes
            cairo_pattern_t* g = cairo_pattern_create_radial(420, 520, 10, 420, 520, 240);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.5, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 0.4, tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, 0.5);
            cairo_pattern_add_color_stop_rgba(g, 1, tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, 0);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
            // Four dune layers, each lower and brighter than the one before (tint scaled 0.25,
            // 0.35, 0.45, 0.55). Each is closed along the bottom edge so it fills.
            for (int k = 0; k < 4; ++k) {
                cairo_move_to(cr, 0, 768);
                for (int x = 0; x <= 1024; x += 16)
                    cairo_line_to(cr, x, 560 + k * 50 + 30 * std::sin(x / (160.0 + k * 40) + k));
                cairo_line_to(cr, 1024, 768);
                cairo_close_path(cr);
                set_colour(cr, tint.scaled(0.25 + k * 0.1).with_alpha(200));
                cairo_fill(cr);
            }
            break;
        }
        case 5:  // crystal shards
            // 26 four-point shards, each with a long axis of length 2s along angle a and shorter
            // points 0.4s off to the sides.
            for (int k = 0; k < 26; ++k) {
                double cx = rng.uniform(0, 1024), cy = rng.uniform(0, 768), s = rng.uniform(20, 90);
                double a = rng.uniform(0, kPi);
                cairo_move_to(cr, cx + std::cos(a) * s, cy + std::sin(a) * s);
                cairo_line_to(cr, cx + std::cos(a + 2.6) * s * 0.4, cy + std::sin(a + 2.6) * s * 0.4);
                cairo_line_to(cr, cx - std::cos(a) * s, cy - std::sin(a) * s);
                cairo_line_to(cr, cx + std::cos(a - 0.6) * s * 0.4, cy + std::sin(a - 0.6) * s * 0.4);
                cairo_close_path(cr);
                set_colour(cr, tint.with_alpha(rng.range(40, 110)));
                cairo_fill_preserve(cr);
                set_colour(cr, tint.scaled(1.4).with_alpha(140));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
            break;
        case 6:  // ice hexagons
            // 20 rows by 22 columns of hexagons of radius 26; odd rows shift by half a cell so
            // they interlock.
            for (int row = 0; row < 20; ++row)
                for (int col = 0; col < 22; ++col) {
                    double cx = col * 52 + (row % 2) * 26, cy = row * 45;
                    cairo_new_path(cr);
                    // The first line_to on the empty path only sets the start point, since cairo
                    // treats line_to without a current point as move_to.
                    for (int i = 0; i < 6; ++i)
                        cairo_line_to(cr, cx + 26 * std::cos(i * kPi / 3 + kPi / 6),
                                      cy + 26 * std::sin(i * kPi / 3 + kPi / 6));
                    cairo_close_path(cr);
                    set_colour(cr, tint.with_alpha(rng.range(20, 70)));
                    cairo_set_line_width(cr, 2);
                    cairo_stroke(cr);
                }
            break;
        case 7:  // circuit lines
            for (int k = 0; k < 60; ++k) {
                // Start points and every step land on a 16-pixel grid. Each of the five steps
                // moves along x or y only, giving right-angled traces that end in a dot.
                double x = rng.range(0, 64) * 16, y = rng.range(0, 48) * 16;
                cairo_move_to(cr, x, y);
                for (int s = 0; s < 5; ++s) {
                    if (rng.range(0, 1)) x += rng.range(-4, 4) * 16; else y += rng.range(-4, 4) * 16;
                    cairo_line_to(cr, x, y);
                }
                set_colour(cr, tint.with_alpha(110));
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                cairo_arc(cr, x, y, 4, 0, 2 * kPi);
                set_colour(cr, tint.scaled(1.4).with_alpha(180));
                cairo_fill(cr);
            }
            break;
        case 8:  // vortex spiral
            for (int arm = 0; arm < 4; ++arm) {
                cairo_new_path(cr);
                // 200 points per arm over two full turns (4π), growing outward from (416, 368),
                // the middle of the field. The x reach (520) is wider than the y reach (420).
                for (int i = 0; i < 200; ++i) {
                    double t = i / 200.0, a = arm * kPi / 2 + t * 4 * kPi;
                    cairo_line_to(cr, 416 + std::cos(a) * t * 520, 368 + std::sin(a) * t * 420);
                }
                set_colour(cr, tint.with_alpha(60));
                cairo_set_line_width(cr, 22);
                cairo_stroke(cr);
            }
            break;
        case 9:  // galaxy
            nebula(cr, 1024, 768, rng, tint, 8, 0.3);
            for (int i = 0; i < 500; ++i) {
                // 500 stars along a loose spiral, scattered up to 25 pixels from its radius and
                // squashed to 0.55 of the height.
                double t = rng.uniform(0, 1), a = t * 5 * kPi + rng.range(0, 1) * kPi;
                double d = t * 380 + rng.uniform(-25, 25);
                cairo_arc(cr, 416 + std::cos(a) * d, 368 + std::sin(a) * d * 0.55, rng.uniform(0.5, 1.8), 0,
                          2 * kPi);
                set_colour(cr, tint.scaled(1.5).with_alpha(rng.range(80, 220)));
                cairo_fill(cr);
            }
            break;
        case 10:  // blueprint grid (user stages)
            for (int x = 0; x < 1024; x += 16) {
                cairo_move_to(cr, x + 0.5, 0);
                cairo_line_to(cr, x + 0.5, 768);
                // A fine line every 16 pixels, with a stronger one every 64: alpha 90 where x % 64
                // is 0, else 35.
                set_colour(cr, tint.with_alpha(x % 64 ? 35 : 90));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
            for (int y = 0; y < 768; y += 16) {
                cairo_move_to(cr, 0, y + 0.5);
                cairo_line_to(cr, 1024, y + 0.5);
                set_colour(cr, tint.with_alpha(y % 64 ? 35 : 90));
                cairo_stroke(cr);
            }
            break;
        case 11: {  // eclipse (last stage)
            // The glow starts at radius 120, and the dark disc painted after it covers radius 122,
            // so only the corona outside the disc shows.
            cairo_pattern_t* g = cairo_pattern_create_radial(416, 330, 120, 416, 330, 330);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.5, 0.95);
            cairo_pattern_add_color_stop_rgba(g, 0.15, tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, 0.6);
            cairo_pattern_add_color_stop_rgba(g, 1, tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, 0);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
            cairo_arc(cr, 416, 330, 122, 0, 2 * kPi);
            set_colour(cr, Colour{12, 6, 10});
            cairo_fill(cr);
            break;
        }
        default:  // mosaic of random tiles (random run)
            for (int y = 0; y < 768; y += 48)
                for (int x = 0; x < 1024; x += 48) {
                    // A 48-pixel grid of 40-pixel rounded tiles, each in a random one of four
                    // colours with a faint random alpha.
                    static constexpr Colour kMix[4] = {pal::kCyan, pal::kMagenta, pal::kGold, pal::kLime};
                    rounded_rect(cr, x + 4, y + 4, 40, 40, 6);
                    set_colour(cr, kMix[rng.range(0, 3)].with_alpha(rng.range(15, 55)));
                    cairo_fill(cr);
                }
            break;
    }
}

void make_backdrops(Output& out) {
    // Backdrop i uses motif i, so with 13 entries the last, motif 12, reaches the default mosaic
    // case.
    static const Backdrop kBackdrops[13] = {
        {{8, 14, 40}, {4, 6, 20}, {60, 110, 255}, 0},    {{4, 24, 30}, {2, 8, 14}, {40, 220, 200}, 1},
        {{20, 8, 36}, {6, 4, 16}, {170, 90, 255}, 2},    {{4, 22, 16}, {2, 8, 10}, {90, 255, 140}, 3},
        {{36, 14, 10}, {10, 4, 8}, {255, 130, 50}, 4},   {{30, 6, 12}, {8, 2, 8}, {255, 60, 90}, 5},
        {{10, 24, 36}, {4, 8, 16}, {150, 230, 255}, 6},  {{24, 18, 6}, {8, 6, 4}, {255, 200, 60}, 7},
        {{30, 6, 30}, {8, 2, 12}, {255, 70, 220}, 8},    {{14, 8, 40}, {4, 2, 14}, {150, 120, 255}, 9},
        {{10, 26, 52}, {6, 14, 34}, {120, 190, 255}, 10}, {{30, 6, 6}, {8, 2, 2}, {255, 80, 40}, 11},
        {{14, 14, 24}, {4, 4, 10}, {200, 200, 255}, 12},
    };
    for (int i = 0; i < 13; ++i) {
        const Backdrop& b = kBackdrops[i];
        Picture p(1024, 768);
        cairo_t* cr = p.cr();
        space_gradient(cr, 1024, 768, b.top, b.bottom);
        // Seed 100 + i per backdrop makes each picture differ from the others while staying the
        // same on every run.
        Rng rng(100 + i);
        star_field(cr, 1024, 768, rng, 260, 1.4);
        draw_motif(cr, b.motif, b.tint, rng);
        // Calm the field so blocks and balls stay readable.
        cairo_rectangle(cr, 32, 32, 768, 736);
        // Covers x 32..799, y 32..767 and is drawn after the motif, so it dims the motif as well.
        set_colour(cr, Colour{4, 4, 10, 95});
        cairo_fill(cr);
        char name[32];
        // Files are numbered from 1: backdrop 0 is T_BACK01.png and the last is T_BACK13.png.
        std::snprintf(name, sizeof name, "T_BACK%02d.png", i + 1);
        out.png(p, name);
    }
}

}  // namespace

// Each call writes its pictures through out, which counts them and remembers any failed save. A
// failure does not stop the later pictures.
void make_play_screen(Output& out) {
    // The large strip has 130-pixel tiles with 124-pixel text squeezed to 46 wide. suuzi2 has
    // 80-pixel tiles with 78-pixel text squeezed to 36.
    make_digits(out, "suuzi.png", 130, 124, 46, Colour{255, 255, 255}, Colour{60, 200, 255});
    make_digits(out, "suuzi2.png", 80, 78, 36, Colour{255, 250, 210}, Colour{255, 160, 40});
    make_side_panel(out);
    make_field_frame(out);
    make_banner(out, "effect08.png", "STAGE CLEAR", "WELL DONE", pal::kGold);
    make_banner(out, "effect09.png", "GAME OVER", "OUT OF BALLS", pal::kRed);
    make_pause_menu(out);
    make_help_page(out);
    make_barrier(out, "effect14.png", false);
    make_barrier(out, "effect15.png", true);
    make_beam(out, "effect16.png", 768, 32, false);
    make_beam(out, "effect17.png", 32, 672, true);
    make_curtain(out);
    make_missile(out);
    make_regrowth(out);
    make_backdrops(out);
}

}  // namespace assetgen
