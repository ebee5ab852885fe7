// Shared drawing helpers of the picture generator: a picture on a cairo
// surface, the game's colour palette, fonts loaded from fixed DejaVu files,
// neon panels, bevelled blocks, star fields and the PNG / JPEG writers.
//
// Every picture is drawn with fixed inputs and its own seeded random
// generator, so two runs write the same bytes.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace assetgen {

// One RGBA colour with components 0..255 (alpha 255 = opaque).
struct Colour {
    int r, g, b, a = 255;
    Colour with_alpha(int alpha) const { return {r, g, b, alpha}; }
    Colour scaled(double f) const;       // brighter (>1) or darker (<1)
    Colour mixed(Colour o, double t) const;
};

// The one visual style of the game: deep space blue with neon accents.
namespace pal {
inline constexpr Colour kInk{8, 8, 12};          // darkest colour that still shows
inline constexpr Colour kSpace{10, 12, 30};
inline constexpr Colour kSpaceDeep{6, 7, 18};
inline constexpr Colour kPanel{18, 22, 48};
inline constexpr Colour kCyan{40, 225, 255};
inline constexpr Colour kMagenta{255, 70, 200};
inline constexpr Colour kGold{255, 205, 70};
inline constexpr Colour kLime{140, 255, 90};
inline constexpr Colour kRed{255, 70, 70};
inline constexpr Colour kWhite{240, 244, 255};
inline constexpr Colour kGrey{150, 158, 180};
}  // namespace pal

// A deterministic random generator (xorshift32); one per picture.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t next();
    double uniform(double lo, double hi);  // lo <= x < hi
    int range(int lo, int hi);             // lo <= x <= hi
};

// A picture being drawn: an ARGB surface and its context.
class Picture {
public:
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the picture; false (with a message on stderr) on failure.
    // PNG keeps the alpha channel; every visible pixel is lifted off pure
    // black first, because the game skips pure black when it draws with
    // transparency. JPEG drops alpha (composited over kInk).
    bool save_png(const std::string& path) const;
    bool save_jpg(const std::string& path, int quality = 92) const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Copies `src` into `dst` at (x, y).
void paste(const Picture& dst, const Picture& src, double x, double y);

enum class Font { Sans, SansBold, Condensed, CondensedBold, Mono, MonoBold, SerifBold };
enum class Align { Left, Centre, Right };

// Loads the DejaVu files once; false when a font file is missing.
bool load_fonts();
void set_font(cairo_t* cr, Font font, double size);

// Colour / path helpers.
void set_colour(cairo_t* cr, Colour c);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
// The emblem's hexagon (corners up and down) of radius r around (cx, cy)
// as the current path, with the emblem's dark body colour as the source.
void emblem_hexagon(cairo_t* cr, double cx, double cy, double r);
// A rectangle whose corners are cut at 45 degrees (the panel shape).
void notched_rect(cairo_t* cr, double x, double y, double w, double h, double cut);

// Text: (x, y) is the baseline point for the alignment. With outline > 0
// the glyphs get a dark outline first; with glow alpha > 0 a soft halo.
struct TextStyle {
    Font font = Font::SansBold;
    double size = 16;
    Colour fill = pal::kWhite;
    Colour outline = pal::kInk;
    double outline_width = 0;
    Colour glow = {0, 0, 0, 0};
    double glow_width = 6;
    Align align = Align::Centre;
};
double text_width(cairo_t* cr, Font font, double size, const std::string& text);
void draw_text(cairo_t* cr, double x, double y, const std::string& text, const TextStyle& st);
// Text centred in a box, vertically by the font's cap height.
void draw_text_in(cairo_t* cr, double x, double y, double w, double h, const std::string& text,
                  TextStyle st);

inline constexpr double kPi = 3.14159265358979;

// The two text looks shared by every screen: a condensed label with a thin
// dark outline, and a neon title with an outline and a glow.
TextStyle label(double size, Colour fill = pal::kWhite, Align align = Align::Centre);
TextStyle neon(double size, Colour fill, Colour glow, Font font = Font::SansBold);

// Soft neon stroke of the current path (several widening passes).
void glow_stroke(cairo_t* cr, Colour c, double width, int passes = 4);

// Panel: translucent dark body, neon edge, corner notches.
void neon_panel(cairo_t* cr, double x, double y, double w, double h, Colour accent,
                int body_alpha = 220, double cut = 10);
// A yes/no question card of 800 x 130 (the screens draw it at (112, 600)):
// a red panel, a neon title, one line of detail and the answer keys.
void question_card(cairo_t* cr, const char* title, const char* detail, const char* answers);
// Button plate with a label.
void button_plate(cairo_t* cr, double x, double y, double w, double h, const std::string& label,
                  Colour accent, double font_size = 15);

// The outline of a rectangle in one colour and line width.
void stroke_rectangle(cairo_t* cr, double x, double y, double w, double h, Colour c, double line_width);

// A bevelled square block with light top-left and dark bottom-right edges.
void bevel_block(cairo_t* cr, double x, double y, double w, double h, Colour base, double edge = 3,
                 double radius = 2);

// Backdrops.
void space_gradient(cairo_t* cr, int w, int h, Colour top, Colour bottom);
void nebula(cairo_t* cr, int w, int h, Rng& rng, Colour tint, int blobs, double max_alpha);
void star_field(cairo_t* cr, int w, int h, Rng& rng, int count, double max_radius = 1.3);
void perspective_grid(cairo_t* cr, int w, int h, double horizon, Colour c);
// Deep space: the gradient, then a nebula and a star field drawn from one
// random sequence started at `seed`.
struct SpaceBackdrop {
    Colour top, bottom;
    uint32_t seed;
    Colour nebula_tint;
    int nebula_blobs;
    double nebula_alpha;
    int stars;
    double star_radius;
};
void space_backdrop(cairo_t* cr, int w, int h, const SpaceBackdrop& b);

// Filled polygon helpers for icons.
void arrow(cairo_t* cr, double cx, double cy, double len, double angle, double width, Colour c);

}  // namespace assetgen
