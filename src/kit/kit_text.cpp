// Text: the default font (a 16 px fixed-pitch Japanese-capable gothic,
// bold, without anti-aliasing), each distinct string rendered once by
// SDL_ttf into a 1-bit mask and then blitted like a picture.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kit/kit.h"
#include "kit/kit_blend.h"
#include "kit/kit_internal.h"
#include "kit/os/os.h"

namespace kit {
namespace {

constexpr int kFontPixels = 16;

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;  // 1 where the glyphs cover the pixel
};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Strings seen so far; cleared whole when it grows past the limit (a frame
// draws far fewer distinct strings).
constexpr size_t kMaxCachedStrings = 2048;
std::unordered_map<std::string, Mask, StringHash, std::equal_to<>> cache;
TTF_Font* font = nullptr;
bool ttf_started = false;

TTF_Font* open_font(const char* path) {
    // A .ttc holds several faces; face 1 of the Noto CJK collection is the
    // monospaced one on Debian, face 0 elsewhere.
    std::string_view name(path);
    if (name.size() > 4 && name.substr(name.size() - 4) == ".ttc") {
        if (TTF_Font* mono = TTF_OpenFontIndex(path, kFontPixels, 1)) return mono;
    }
    return TTF_OpenFont(path, kFontPixels);
}

Mask render_mask(const char* text) {
    Mask mask;
    SDL_Color white{255, 255, 255, 255};
    if (SDL_Surface* surface = TTF_RenderUTF8_Solid(font, text, white)) {
        // Solid rendering gives an 8-bit surface: index 0 is the background.
        mask.width = surface->w;
        mask.height = surface->h;
        mask.bits.assign(size_t(mask.width) * mask.height, 0);
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w; ++x) mask.bits[size_t(y) * mask.width + x] = row[x] != 0;
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }
    return mask;
}

// At 16 pixels the emboldening closes the two gaps between the three stems
// of a half-width "m", which then reads as a solid block: each "m" of the
// string is drawn from the regular face instead, in the cell the bold
// string gives it.
void unblot_lowercase_m(const std::string& text, Mask& mask) {
    if (text.find('m') == std::string::npos || mask.width == 0) return;
    int bold_m_width = 0;
    if (TTF_SizeUTF8(font, "m", &bold_m_width, nullptr) != 0) return;
    TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    Mask regular_m = render_mask("m");
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (regular_m.width == 0) return;
    for (size_t at = text.find('m'); at != std::string::npos; at = text.find('m', at + 1)) {
        int left = 0;
        if (TTF_SizeUTF8(font, text.substr(0, at).c_str(), &left, nullptr) != 0) return;
        const int rows = std::min(mask.height, regular_m.height);
        for (int y = 0; y < rows; ++y) {
            uint8_t* row = mask.bits.data() + size_t(y) * mask.width;
            for (int x = left; x < std::min(left + bold_m_width, mask.width); ++x) row[x] = 0;
            for (int x = 0; x < regular_m.width && left + x < mask.width; ++x)
                row[left + x] |= regular_m.bits[size_t(y) * regular_m.width + x];
        }
    }
}

const Mask& mask_for(std::string_view text) {
    auto found = cache.find(text);
    if (found != cache.end()) return found->second;
    if (cache.size() >= kMaxCachedStrings) cache.clear();
    std::string owned(text);
    Mask mask = render_mask(owned.c_str());
    unblot_lowercase_m(owned, mask);
    return cache.emplace(std::move(owned), std::move(mask)).first->second;
}

void draw_mask(const Mask& mask, int x, int y, uint32_t colour) {
    if (!back_pixels || clip_empty() || mask.width == 0) return;
    const int opacity = current_opacity();
    if (opacity == 0) return;
    before_drawing();
    const uint32_t c = (uint32_t(bright_lut[0][(colour >> 16) & 255]) << 16) |
                       (uint32_t(bright_lut[1][(colour >> 8) & 255]) << 8) | bright_lut[2][colour & 255];
    int x1 = std::max(x, draw_state.clip_x1);
    int x2 = int(std::min<int64_t>(int64_t(x) + mask.width, draw_state.clip_x2));
    int y1 = std::max(y, draw_state.clip_y1);
    int y2 = int(std::min<int64_t>(int64_t(y) + mask.height, draw_state.clip_y2));
    for (int py = y1; py < y2; ++py) {
        const uint8_t* bits = mask.bits.data() + size_t(py - y) * mask.width + (x1 - x);
        uint32_t* dst = back_pixels + py * kScreenWidth + x1;
        for (int i = 0; i < x2 - x1; ++i) {
            if (!bits[i]) continue;
            dst[i] = opacity >= 255 ? (c | 0xFF000000u) : blend_pixel(dst[i], c, opacity);
        }
    }
}

}  // namespace

void text_startup() {
    if (TTF_Init() != 0) {
        warn_once("font", std::string("vrexion: no text: SDL_ttf failed: ") + TTF_GetError());
        return;
    }
    ttf_started = true;
    // The system's candidates in order of preference; VREXION_FONT, when
    // set, comes first.
    for (const std::string& path : os_font_files()) {
        if (font) break;
        font = open_font(path.c_str());
    }
    if (!font) {
        warn_once("font", "vrexion: no text: none of the fonts (VL Gothic, Noto Sans Mono CJK, "
                          "DejaVu Sans Mono) could be opened");
        return;
    }
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
}

void text_shutdown() {
    cache.clear();
    if (font) TTF_CloseFont(font);
    font = nullptr;
    if (ttf_started) TTF_Quit();
    ttf_started = false;
}

void draw_text_now(int x, int y, uint32_t colour, std::string_view text) {
    if (font) draw_mask(mask_for(text), x, y, colour);
}

}  // namespace kit

using namespace kit;

static void draw_text(int x, int y, uint32_t colour, std::string_view text) {
    if (drawing_deferred())
        defer_text(x, y, colour, text);
    else
        draw_text_now(x, y, colour, text);
}

void kit_draw_text(int x, int y, uint32_t colour, const char* format, ...) {
    if (!font || !format || !back_pixels || clip_empty()) return;  // nothing of it would show
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length <= 0) return;
    if (size_t(length) < sizeof buffer) {
        draw_text(x, y, colour, std::string_view(buffer, size_t(length)));
        return;
    }
    std::string long_text(size_t(length) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(long_text.data(), long_text.size(), format, args);
    va_end(args);
    long_text.resize(size_t(length));
    draw_text(x, y, colour, long_text);
}
