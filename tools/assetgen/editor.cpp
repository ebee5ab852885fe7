// Pictures of the stage editor: the background with its toolbar, grid,
// palette frame and buttons placed exactly where the editor tests the
// pointer, the highlight strip, the tool labels, and the colour picker
// panel with its slider knob.
#include "groups.h"

#include <cmath>
#include <string>

namespace assetgen {

namespace {

// Editor labels are drawn small: a thinner outline keeps them crisp.
TextStyle editor_label(double size, Colour fill = pal::kWhite, Align align = Align::Centre) {
    TextStyle st;
    st.font = Font::CondensedBold;
    st.size = size;
    st.fill = fill;
    st.outline = pal::kInk;
    st.outline_width = 1.2;
    st.align = align;
    return st;
}

// Vertical label reading upwards, centred on (cx, cy).
void vertical_label(cairo_t* cr, double cx, double cy, const std::string& text, double size, Colour c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -kPi / 2);
    draw_text_in(cr, -60, -12, 120, 24, text, editor_label(size, c));
    cairo_restore(cr);
}

void small_button(cairo_t* cr, double x, double y, double w, double h, const std::string& text, Colour accent,
                  double size = 14) {
    button_plate(cr, x, y, w, h, text, accent, size);
}

// A read-out field for the editor's 16-pixel digits, which the editor
// writes from the screen's left edge: a pale well open to that edge and
// framed above, right and below in the accent colour of its control, so
// dark and red digits read on it.
void readout_field(cairo_t* cr, double y, double h, Colour accent) {
    const double w = 31, r = 4;
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, y + 1);
        cairo_line_to(cr, w - r, y + 1);
        cairo_arc(cr, w - r, y + 1 + r, r, -kPi / 2, 0);
        cairo_line_to(cr, w, y + h - 1 - r);
        cairo_arc(cr, w - r, y + h - 1 - r, r, 0, kPi / 2);
        cairo_line_to(cr, 0, y + h - 1);
    };
    outline();
    cairo_close_path(cr);
    set_colour(cr, Colour{236, 234, 222});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, y + 2, w - 2, 2);
    set_colour(cr, Colour{0, 0, 0, 36});
    cairo_fill(cr);
    outline();
    set_colour(cr, accent);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void make_background(Output& out) {
    Picture p(1024, 768);
    cairo_t* cr = p.cr();
    space_gradient(cr, 1024, 768, Colour{14, 16, 34}, Colour{8, 8, 20});

    // Grid: 24 x 21 cells of 32 from (32, 32).
    cairo_rectangle(cr, 32, 32, 768, 672);
    set_colour(cr, Colour{10, 12, 28});
    cairo_fill(cr);
    for (int c = 0; c <= 24; ++c) {
        cairo_move_to(cr, 32 + c * 32 + 0.5, 32);
        cairo_line_to(cr, 32 + c * 32 + 0.5, 704);
        set_colour(cr, c % 4 == 0 ? Colour{50, 60, 110} : Colour{30, 36, 70});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    for (int r = 0; r <= 21; ++r) {
        cairo_move_to(cr, 32, 32 + r * 32 + 0.5);
        cairo_line_to(cr, 800, 32 + r * 32 + 0.5);
        set_colour(cr, r % 7 == 0 ? Colour{50, 60, 110} : Colour{30, 36, 70});
        cairo_stroke(cr);
    }
    stroke_rectangle(cr, 31, 31, 770, 674, pal::kCyan.with_alpha(200), 2);

    // Toolbar (y 0..31).
    cairo_rectangle(cr, 0, 0, 1024, 32);
    set_colour(cr, Colour{22, 26, 56});
    cairo_fill(cr);
    // Label right of the corner overlay the game draws at (5, 5).
    draw_text_in(cr, 30, 0, 67, 32, "EDITOR", editor_label(16, pal::kLime.scaled(1.2)));
    small_button(cr, 97, 0, 161, 32, "\u25c0 MAIN MENU", pal::kRed, 15);
    small_button(cr, 320, 0, 160, 32, "IMPORT PICTURE", pal::kGold, 15);
    small_button(cr, 480, 0, 160, 32, "\u25c0 PAGE", pal::kCyan, 15);
    small_button(cr, 640, 0, 160, 32, "PAGE \u25b6", pal::kCyan, 15);
    draw_text_in(cr, 800, 0, 64, 32, "COLOUR", editor_label(12, pal::kGrey.scaled(1.3)));
    small_button(cr, 864, 0, 160, 32, "", pal::kMagenta);

    // Left edge: ball speed (+ at y 192, - at y 224, number at y 265) and
    // bar half-width (+ at y 640, - at y 672, number at y 750).
    cairo_rectangle(cr, 0, 32, 31, 736);
    set_colour(cr, Colour{18, 20, 44});
    cairo_fill(cr);
    vertical_label(cr, 16, 130, "BALL SPEED", 14, pal::kCyan.scaled(1.3));
    small_button(cr, 0, 192, 32, 32, "+", pal::kCyan, 20);
    small_button(cr, 0, 224, 32, 32, "\u2212", pal::kCyan, 20);
    readout_field(cr, 260, 26, pal::kCyan);
    vertical_label(cr, 16, 580, "BAR WIDTH", 14, pal::kGold.scaled(1.2));
    small_button(cr, 0, 640, 32, 32, "+", pal::kGold, 20);
    small_button(cr, 0, 672, 32, 32, "\u2212", pal::kGold, 20);
    readout_field(cr, 745, 23, pal::kGold);

    // Bar preview strip under the grid.
    cairo_rectangle(cr, 32, 706, 768, 62);
    set_colour(cr, Colour{12, 14, 32});
    cairo_fill(cr);
    draw_text(cr, 40, 724, "BAR PREVIEW", editor_label(13, pal::kGrey, Align::Left));
    cairo_move_to(cr, 32, 754.5);
    cairo_line_to(cr, 800, 754.5);
    set_colour(cr, pal::kGold.with_alpha(60));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // Right column: palette (7 x 9 cells from (800, 224)), selection,
    // tool label and the six buttons.
    neon_panel(cr, 804, 38, 216, 176, pal::kCyan, 200, 10);
    draw_text(cr, 912, 66, "BLOCK PALETTE", editor_label(17, pal::kCyan.scaled(1.3)));
    static const char* kHelp[] = {"left click: place", "right click: erase", "middle: take colour",
                                  "PAGE: more blocks", "hold SPACE: help"};
    for (int i = 0; i < 5; ++i) draw_text(cr, 820, 96 + i * 22, kHelp[i], editor_label(14, pal::kGrey.scaled(1.2), Align::Left));
    cairo_rectangle(cr, 800, 224, 224, 288);
    set_colour(cr, Colour{10, 12, 28});
    cairo_fill(cr);
    for (int k = 0; k <= 7; ++k) {
        cairo_move_to(cr, 800 + k * 32 + 0.5, 224);
        cairo_line_to(cr, 800 + k * 32 + 0.5, 512);
        set_colour(cr, Colour{34, 40, 80});
        cairo_stroke(cr);
    }
    for (int j = 0; j <= 9; ++j) {
        cairo_move_to(cr, 800, 224 + j * 32 + 0.5);
        cairo_line_to(cr, 1024, 224 + j * 32 + 0.5);
        set_colour(cr, Colour{34, 40, 80});
        cairo_stroke(cr);
    }
    stroke_rectangle(cr, 800, 223, 224, 290, pal::kCyan.with_alpha(200), 2);
    draw_text_in(cr, 800, 512, 190, 32, "SELECTED \u25b6", editor_label(16, pal::kWhite, Align::Right));
    stroke_rectangle(cr, 991, 511, 33, 34, pal::kGold, 2);
    draw_text(cr, 912, 584, "TOOL", editor_label(14, pal::kGrey.scaled(1.2)));
    rounded_rect(cr, 830, 590, 164, 36, 5);
    set_colour(cr, pal::kLime.with_alpha(140));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    small_button(cr, 832, 640, 80, 32, "CLEAR", pal::kRed);
    small_button(cr, 912, 640, 80, 32, "PEN", pal::kLime);
    small_button(cr, 832, 672, 80, 32, "EMPTY PEN", pal::kLime, 12);
    small_button(cr, 912, 672, 80, 32, "ERASER", pal::kLime);
    small_button(cr, 832, 704, 80, 32, "SAVE", pal::kGold);
    small_button(cr, 912, 704, 80, 32, "OPEN", pal::kGold);
    out.jpg(p, "BACK07.jpg", 95);
}

// Highlight strip: tiles 0/1 for the 80 x 32 buttons, 2/3 for the 160 x 32
// toolbar buttons, 4/5 for 32 x 32 cells. Each tile is drawn at the top-left
// of its button, so everything right of the button's width stays clear.
void make_highlights(Output& out) {
    Picture p(160, 192);
    cairo_t* cr = p.cr();
    auto frame = [&](double y, double w, Colour c, int fill_alpha) {
        rounded_rect(cr, 1, y + 1, w - 2, 30, 4);
        set_colour(cr, c.with_alpha(fill_alpha));
        cairo_fill_preserve(cr);
        set_colour(cr, c);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    };
    // Small buttons: 80 pixels in the editor, 64 in the colour picker, so
    // the highlight is a sweep that fades out to the right and sits well on
    // both widths.
    auto sweep = [&](double y, Colour c, double strength) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 80, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, strength);
        cairo_pattern_add_color_stop_rgba(g, 0.75, c.r / 255.0, c.g / 255.0, c.b / 255.0, strength * 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 0, y + 1, 80, 30);
        cairo_fill(cr);
        for (double ly : {y + 1.0, y + 29.0}) {  // top and bottom edges, fading the same way
            cairo_rectangle(cr, 0, ly, 80, 2);
            cairo_pattern_t* e = cairo_pattern_create_linear(0, 0, 80, 0);
            cairo_pattern_add_color_stop_rgba(e, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, 1);
            cairo_pattern_add_color_stop_rgba(e, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
            cairo_set_source(cr, e);
            cairo_fill(cr);
            cairo_pattern_destroy(e);
        }
        cairo_rectangle(cr, 0, y + 1, 3, 30);
        set_colour(cr, c);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    };
    sweep(0, pal::kWhite, 0.35);
    sweep(32, pal::kGold, 0.6);
    frame(64, 160, pal::kWhite, 45);
    frame(96, 160, pal::kGold, 100);
    // Cell hover: a gold ring between two dark lines, visible over light
    // and dark cells alike, with an open middle.
    stroke_rectangle(cr, 0.5, 128.5, 31, 31, pal::kInk, 1);
    stroke_rectangle(cr, 2, 130, 28, 28, pal::kGold.scaled(1.2), 2);
    stroke_rectangle(cr, 3.5, 131.5, 25, 25, pal::kInk.with_alpha(200), 1);
    // Cell held: a filled golden frame.
    cairo_rectangle(cr, 1, 161, 30, 30);
    set_colour(cr, pal::kGold.with_alpha(90));
    cairo_fill_preserve(cr);
    set_colour(cr, pal::kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    out.png(p, "Editor.png");
}

void make_tool_labels(Output& out) {
    Picture p(160, 96);
    cairo_t* cr = p.cr();
    static const char* kNames[3] = {"PEN", "EMPTY-CELL PEN", "ERASER"};
    static constexpr Colour kAccents[3] = {pal::kLime, pal::kCyan, pal::kRed};
    for (int t = 0; t < 3; ++t) {
        double y = t * 32;
        rounded_rect(cr, 1.5, y + 1.5, 157, 29, 5);
        set_colour(cr, kAccents[t].scaled(0.3));
        cairo_fill_preserve(cr);
        set_colour(cr, kAccents[t]);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        draw_text_in(cr, 0, y, 160, 32, kNames[t], editor_label(t == 1 ? 15 : 18, pal::kWhite));
    }
    out.png(p, "modo.png");
}

void make_small_pictures(Output& out) {
    {  // Palette cell that cannot be chosen.
        Picture p(32, 32);
        cairo_t* cr = p.cr();
        cairo_rectangle(cr, 1, 1, 30, 30);
        set_colour(cr, Colour{40, 40, 56});
        cairo_fill(cr);
        cairo_arc(cr, 16, 16, 9, 0, 2 * kPi);
        set_colour(cr, pal::kRed.with_alpha(220));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 9.5, 22.5);
        cairo_line_to(cr, 22.5, 9.5);
        cairo_stroke(cr);
        out.png(p, "effect19.png");
    }
    {  // Frame over the colour button (the box of the current colour shows
       // through the open middle).
        Picture p(160, 32);
        cairo_t* cr = p.cr();
        stroke_rectangle(cr, 1, 1, 158, 30, pal::kWhite, 2);
        stroke_rectangle(cr, 3.5, 3.5, 153, 25, pal::kInk.with_alpha(200), 1);
        rounded_rect(cr, 6, 8, 58, 16, 4);
        set_colour(cr, Colour{14, 16, 34, 220});
        cairo_fill(cr);
        draw_text_in(cr, 6, 8, 58, 16, "PICK \u25b6", editor_label(11, pal::kWhite));
        out.png(p, "effect22.png");
    }
    {  // Slider knob: 16 x 28, its middle at the slider value.
        Picture p(16, 28);
        cairo_t* cr = p.cr();
        rounded_rect(cr, 1, 1, 14, 26, 4);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 16, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.96, 1);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.58, 0.7);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        set_colour(cr, pal::kInk);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, 4, 9.5 + k * 4);
            cairo_line_to(cr, 12, 9.5 + k * 4);
        }
        set_colour(cr, Colour{60, 64, 90});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        out.png(p, "effect21.png");
    }
}

// Colour picker panel at (262, 134), drawn opaque. Local coordinates are
// screen coordinates minus (262, 134).
void make_picker(Output& out) {
    Picture p(512, 512);
    cairo_t* cr = p.cr();
    space_gradient(cr, 512, 512, Colour{24, 28, 60}, Colour{10, 10, 26});
    stroke_rectangle(cr, 1, 1, 510, 510, pal::kMagenta, 2);
    draw_text(cr, 20, 34, "COLOUR", editor_label(24, pal::kWhite, Align::Left));
    // Swatch wells: presets (rows at local y 65) and customs (y 385).
    auto wells = [&](double y0) {
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 14; ++k) {
                cairo_rectangle(cr, 32 + 32 * k, y0 - 1 + 32 * j, 32, 32);
                set_colour(cr, Colour{8, 8, 20});
                cairo_fill(cr);
            }
    };
    draw_text(cr, 33, 58, "PRESETS", editor_label(15, pal::kGold.scaled(1.2), Align::Left));
    wells(65);
    draw_text(cr, 33, 378, "CUSTOM   left: use   right: copy the framed one here", editor_label(15, pal::kGold.scaled(1.2), Align::Left));
    wells(385);
    // Preview well at local (33, 193)..(95, 287).
    stroke_rectangle(cr, 31, 191, 66, 98, pal::kWhite, 1.5);
    draw_text(cr, 64, 184, "NOW", editor_label(13, pal::kGrey.scaled(1.3)));
    // Sliders: read-outs at local x 130, knobs from local x 162 + value.
    static const char* kNames[3] = {"R", "G", "B"};
    static constexpr Colour kTracks[3] = {{255, 60, 60}, {60, 255, 60}, {70, 90, 255}};
    // The values are drawn in pure red, green and blue: red and blue read
    // best on a pale well, green on a dark one.
    static constexpr Colour kWells[3] = {{246, 240, 238}, {10, 16, 12}, {238, 240, 250}};
    for (int i = 0; i < 3; ++i) {
        double y = 194 + 32 * i;
        draw_text(cr, 114, y + 19, kNames[i], editor_label(17, kTracks[i]));
        rounded_rect(cr, 126, y + 2, 34, 22, 3);
        set_colour(cr, kWells[i]);
        cairo_fill_preserve(cr);
        set_colour(cr, kTracks[i]);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_rectangle(cr, 170, y + 11, 256, 6);
        cairo_pattern_t* g = cairo_pattern_create_linear(170, 0, 426, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.05, 0.05, 0.08);
        cairo_pattern_add_color_stop_rgb(g, 1, kTracks[i].r / 255.0, kTracks[i].g / 255.0, kTracks[i].b / 255.0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        stroke_rectangle(cr, 169.5, y + 10.5, 257, 7, pal::kGrey, 1);
    }
    // Reset (local 352..415, 32..63) and OK (352..415, 320..351).
    draw_text(cr, 344, 53, "custom colours:", editor_label(14, pal::kGrey.scaled(1.2), Align::Right));
    button_plate(cr, 352, 32, 64, 32, "RESET", pal::kRed, 15);
    button_plate(cr, 352, 320, 64, 32, "OK", pal::kLime, 18);
    draw_text(cr, 256, 502, "drag the knobs or click a colour", editor_label(14, pal::kGrey));
    out.png(p, "effect20.png");
}

// Space overlay: the editor's help card over the grid.
void make_space_overlay(Output& out) {
    Picture p(1024, 768);
    cairo_t* cr = p.cr();
    neon_panel(cr, 96, 120, 640, 500, pal::kLime, 235, 16);
    TextStyle title = editor_label(34, pal::kWhite);
    title.glow = pal::kLime;
    title.glow_width = 14;
    draw_text(cr, 416, 172, "EDITOR HELP", title);
    static const char* kLines[] = {
        "Left button on the grid: the tool's action",
        "   PEN places the selected block (right button erases)",
        "   EMPTY-CELL PEN places only on empty cells",
        "   ERASER erases (right button places)",
        "Middle button: take the colour of a block",
        "COLOUR (top right): choose the colour of new blocks",
        "IMPORT PICTURE: a 24 x 21 picture becomes blocks",
        "Left edge + / \u2212 : ball speed (top) and bar width (bottom)",
        "SAVE / OPEN: stage files (.vrex)",
        "Play a saved stage: main menu, PLAY STAGE FILE",
        "PAGE: the second page ends in 29 plain blocks for pictures",
        "T: test play the stage as it stands (nothing is saved)",
        "Ctrl+Z: undo     Ctrl+Y or Ctrl+Shift+Z: redo",
        "M: mirrored pen on / off (the left and right halves alike)",
        "Esc: quit the game (asks first when changes are unsaved)",
    };
    constexpr int kLineCount = int(sizeof kLines / sizeof kLines[0]);
    for (int i = 0; i < kLineCount; ++i) {
        bool tool_line = i == 1 || i == 2 || i == 3;
        bool key_line = i >= 11;
        Colour fill = tool_line ? pal::kGrey.scaled(1.3) : key_line ? pal::kLime.scaled(1.2) : pal::kWhite;
        draw_text(cr, 130, 212 + i * 26, kLines[i], editor_label(18, fill, Align::Left));
    }
    draw_text(cr, 416, 600, "release SPACE to go on editing", editor_label(16, pal::kLime.scaled(1.2)));
    out.png(p, "effect23.png");
}

// The question before unsaved changes are lost, drawn at (112, 600) like
// the options screen's reset question.
void make_unsaved_question(Output& out) {
    Picture p(800, 130);
    question_card(p.cr(), "THROW AWAY THE CHANGES?",
                  "The stage has changes that are not saved; they are lost if you go on.",
                  "Y : yes, go on          X : no, stay");
    out.png(p, "effect38.png");
}

}  // namespace

void make_editor(Output& out) {
    make_background(out);
    make_highlights(out);
    make_tool_labels(out);
    make_small_pictures(out);
    make_picker(out);
    make_space_overlay(out);
    make_unsaved_question(out);
}

}  // namespace assetgen
