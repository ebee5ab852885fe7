// Pictures: loading (through the archive-aware asset reader), tile strips
// and cut sub-images that share their source's pixels, drawing them into
// the back buffer, pixel images for the picture import, screenshots.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <cmath>
#include <memory>

#include "kit/kit.h"
#include "kit/kit_blend.h"
#include "kit/kit_blit.h"
#include "kit/kit_internal.h"

namespace kit {
namespace {

// A picture keeps its file bytes until it is first needed or until the
// background decoding reaches it: start-up only reads files and their
// headers, and the background thread decodes all but the screen-sized ones
// in load order while the game runs, a few rows a step.
struct Picture {
    std::vector<uint8_t> encoded;
    int width = 0, height = 0;  // from the header
    std::mutex decoding;        // held by each step of the decode
    PictureDecoder decoder;     // the decode under way between its steps
    bool rows_decoded = false;  // what is left is looking the pixels over
    bool queued = false;        // handed to the background decoding
    std::atomic<bool> decoded{false};  // the decode has ended (drawing checks this first)
    bool ok = false;            // decoded without fault
    Pixels pixels;
    bool has_alpha = false;     // some pixel is not fully opaque
    // Pictures that are mostly empty with the transparency flag (frames,
    // overlays): per row, the runs of pixels that may draw. Empty when the
    // picture is not worth it.
    std::vector<uint32_t> row_runs;  // height + 1 offsets into runs
    std::vector<uint16_t> runs;      // [start, end) column pairs
};

// Rounds a row's runs out to whole vectors of the widest inner loop (8
// pixels), so that a run goes down in whole vectors without a partial one
// at its end: a run grows to the right (to the left at the picture's right
// edge) into skipped pixels, and runs that then meet are joined. A skipped
// pixel inside a run is left as it is by a transparent draw (black is
// skipped, alpha 0 blends to the destination itself), so the pixels drawn
// are the same; what is saved is the partial vectors and calls per run.
void round_runs_to_vectors(std::vector<uint16_t>& runs, size_t row_begin, int width) {
    constexpr int kVector = 8;
    size_t out = row_begin;  // runs[row_begin .. out) are rounded
    for (size_t in = row_begin; in < runs.size(); in += 2) {
        int start = runs[in], end = runs[in + 1];
        for (;;) {
            const int length = (end - start + kVector - 1) / kVector * kVector;
            int first = start, last = start + length;
            if (last > width) last = width, first = std::max(0, width - length);
            if (out > row_begin && first < runs[out - 1]) {
                // Meets the run before: join the two and round again.
                out -= 2;
                start = runs[out];
                end = std::max<int>(end, runs[out + 1]);
                continue;
            }
            runs[out] = uint16_t(first);
            runs[out + 1] = uint16_t(last);
            out += 2;
            break;
        }
    }
    runs.resize(out);
}

// Finds the runs of pixels a transparent draw can change (neither pure
// black nor of alpha 0). Kept only for pictures where at least a quarter
// of the pixels are skipped and the gaps between runs hold 32 skipped
// pixels or more on average, so drawing run by run (a call per run) is
// cheaper than looking at every pixel. Tile strips qualify as a whole:
// explosion frames side by side give a row several runs, each with wide
// empty gaps.
void find_visible_runs(Picture& picture) {
    const int width = picture.pixels.width, height = picture.pixels.height;
    if (width > 65535) return;
    const size_t total = size_t(width) * height;
    constexpr size_t kSkippedPerRun = 32;
    std::vector<uint32_t> row_runs(size_t(height) + 1);
    std::vector<uint16_t> runs;
    size_t visible = 0, exact_runs = 0;
    for (int y = 0; y < height; ++y) {
        const size_t row_begin = runs.size();
        row_runs[size_t(y)] = uint32_t(row_begin);
        const uint32_t* row = picture.pixels.data.data() + size_t(y) * width;
        for (int x = 0; x < width;) {
            auto shows = [](uint32_t p) { return (p & 0xFFFFFFu) != 0 && (p >> 24) != 0; };
            while (x < width && !shows(row[x])) ++x;
            if (x == width) break;
            const int start = x;
            while (x < width && shows(row[x])) ++x;
            runs.push_back(uint16_t(start));
            runs.push_back(uint16_t(x));
            visible += size_t(x - start);
            ++exact_runs;
            // More runs than this cannot leave kSkippedPerRun skipped pixels each.
            if (exact_runs * kSkippedPerRun > total) return;
        }
        round_runs_to_vectors(runs, row_begin, width);
    }
    row_runs[size_t(height)] = uint32_t(runs.size());
    const size_t skipped = total - visible;
    if (skipped * 4 < total || skipped < exact_runs * kSkippedPerRun) return;
    picture.row_runs = std::move(row_runs);
    picture.runs = std::move(runs);
}

// Pictures of this many pixels or more are decoded at their first draw.
constexpr int64_t kFirstDrawDecodePixels = 640 * 1024;

// A handle: a rectangle of one picture. Tiles and cut images point at the
// same picture as their source.
struct ImageRef {
    int picture;
    int x, y, width, height;
};

std::vector<std::unique_ptr<Picture>> pictures;
std::vector<ImageRef> images;
std::vector<std::unique_ptr<Pixels>> pixel_images;

const ImageRef* find_image(int handle) {
    if (handle < 0 || size_t(handle) >= images.size()) return nullptr;
    return &images[size_t(handle)];
}

int load_picture(const char* path) {
    if (!path) return -1;
    auto picture = std::make_unique<Picture>();
    if (!kit_read_asset(path, picture->encoded)) return -1;
    if (!read_picture_size(picture->encoded.data(), picture->encoded.size(), &picture->width, &picture->height))
        return -1;
    pictures.push_back(std::move(picture));
    return int(pictures.size() - 1);
}

// In a picture with alpha, pure black pixels are given alpha 0. Nothing
// reads a black pixel's alpha (a transparent draw skips black, any other
// draw gives every pixel the opacity), and the vectorised alpha blend can
// then leave out its test for black: alpha 0 blends to the destination
// itself.
void clear_black_alpha(Pixels& pixels) {
    for (uint32_t& p : pixels.data)
        if ((p & 0xFFFFFFu) == 0) p = 0;
}

// What follows the last row: the alpha and the runs found.
void finish_decode(Picture& picture) {
    picture.ok = picture_decoded(*picture.decoder) && picture.pixels.width == picture.width &&
                 picture.pixels.height == picture.height;
    picture.decoder.reset();
    if (picture.ok)
        for (uint32_t p : picture.pixels.data)
            if ((p >> 24) != 255) {
                picture.has_alpha = true;
                break;
            }
    if (picture.has_alpha) clear_black_alpha(picture.pixels);
    if (picture.ok) find_visible_runs(picture);
    std::vector<uint8_t>().swap(picture.encoded);
    picture.decoded.store(true, std::memory_order_release);
}

// One step of the picture's decode: up to `rows` rows, or, after the last
// one, looking the pixels over. True while more steps remain.
bool decode_step(Picture& picture, int rows) {
    std::lock_guard<std::mutex> lock(picture.decoding);
    if (picture.decoded.load(std::memory_order_relaxed)) return false;
    if (!picture.decoder)
        picture.decoder = start_picture_decode(picture.encoded.data(), picture.encoded.size(), picture.pixels);
    if (!picture.rows_decoded) {
        if (continue_picture_decode(*picture.decoder, rows)) return true;
        picture.rows_decoded = true;
        // Looking a large picture over is a step of its own.
        if (rows != INT_MAX) return true;
    }
    finish_decode(picture);
    return false;
}

// The picture's pixels, decoded now if the worker has not done it yet (or
// the rest of them); null when the data turned out damaged (the picture
// then draws nothing).
const Picture* decoded(int index) {
    Picture& picture = *pictures[size_t(index)];
    if (!picture.decoded.load(std::memory_order_acquire))
        while (decode_step(picture, INT_MAX)) {
        }
    return picture.ok ? &picture : nullptr;
}

// A background step decodes about this many pixels' rows: well under a
// millisecond's work for the browser, which runs the steps in its passes.
constexpr int kStepPixels = 32 * 1024;

// Hands a picture that is kept to the background decoding (once).
void decode_soon(int index) {
    Picture* picture = pictures[size_t(index)].get();
    if (picture->queued) return;
    picture->queued = true;
    const int rows = std::max(1, kStepPixels / std::max(1, picture->width));
    run_in_background([picture, rows] { return decode_step(*picture, rows); });
}

int add_image(int picture, int x, int y, int width, int height) {
    images.push_back(ImageRef{picture, x, y, width, height});
    return int(images.size() - 1);
}

// The handle's rectangle of its decoded picture.
BlitSource source_in(const Picture& picture, const ImageRef& image) {
    const int stride = picture.pixels.width;
    BlitSource source{picture.pixels.data.data() + size_t(image.y) * stride + image.x, stride, image.width,
                      image.height, picture.has_alpha};
    if (!picture.runs.empty()) {
        source.row_runs = picture.row_runs.data() + image.y;
        source.runs = picture.runs.data();
        source.run_x = image.x;
    }
    return source;
}

// The picture to draw now; null when it draws nothing (damaged data) or
// nothing can be drawn now. (Callers build their BlitSource from it in
// place: copying one just built stalls on its many small stores.)
const Picture* picture_to_draw(const ImageRef& image) {
    if (!back_pixels || clip_empty() || current_opacity() == 0) return nullptr;
    return decoded(image.picture);
}

// Small pictures drawn again and again under one draw brightness below
// full (the pieces and tiles of a faded play screen: thousands of draws a
// frame from a few hundred pictures) get a copy of their pixels under that
// brightness, made at their second draw at it. The fast blitters put the
// copy down as at full brightness: the same pixels, without scaling every
// source pixel at every draw. A copy is made again when the brightness
// changes: at the first draw under the new one for a picture that had a
// copy before (a fade changes it every frame), at the second for others,
// so a picture drawn once per brightness never gets one. Screen-sized
// pictures never do.
struct BrightCopy {
    static constexpr uint32_t kNone = ~0u;
    uint32_t levels = kNone;  // the brightness of the last draw (0xRRGGBB)
    bool made = false;        // `pixels` hold the picture under `levels`
    bool blackens = false;    // ... and some pixel that is not black became black
    std::vector<uint32_t> pixels;
};
constexpr int kBrightCopyMaxPixels = 64 * 64;
// At most this many pixels (4 MB) in copies over the run; pictures past it
// are drawn as they are.
constexpr size_t kBrightCopyBudget = size_t(1) << 20;
std::vector<BrightCopy> bright_copies;  // by handle, grown on use
size_t bright_copy_pixels = 0;

void make_bright_copy(BrightCopy& copy, const BlitSource& source) {
    const size_t count = size_t(source.width) * source.height;
    if (copy.pixels.empty()) {
        if (bright_copy_pixels + count > kBrightCopyBudget) return;
        bright_copy_pixels += count;
    }
    copy.pixels.resize(count);
    copy.blackens = brighten_picture(copy.pixels.data(), source);
    copy.made = true;
}

// Points `source` at the picture's copy under the current brightness when
// one is kept (or made now).
void find_bright_copy(const ImageRef& image, BlitSource& source, bool transparent, uint32_t levels) {
    if (int64_t(source.width) * source.height > kBrightCopyMaxPixels || blitters == &reference_blitters) return;
    const size_t handle = size_t(&image - images.data());
    if (handle >= bright_copies.size()) bright_copies.resize(images.size());
    BrightCopy& copy = bright_copies[handle];
    if (copy.levels != levels) {
        copy.levels = levels;
        copy.made = false;
        // The first draw at this brightness goes as it is, unless the
        // picture had a copy at an earlier one: drawn again and again then,
        // it is taken to be drawn again and again now (a fade changes the
        // brightness every frame), and the copy is made at once.
        if (copy.pixels.empty()) return;
    }
    if (!copy.made) make_bright_copy(copy, source);
    // A transparent draw skips black source pixels: the copy may not have
    // more of them.
    if (!copy.made || (transparent && copy.blackens)) return;
    source.pixels = copy.pixels.data();
    source.stride = source.width;
    source.brightened = true;
}

// The same, checking first (inline) that the brightness is below full.
inline void use_bright_copy(const ImageRef& image, BlitSource& source, bool transparent) {
    const uint32_t levels = uint32_t(draw_state.bright_r) << 16 | uint32_t(draw_state.bright_g) << 8 |
                            uint32_t(draw_state.bright_b);
    if (levels != 0xFFFFFFu) find_bright_copy(image, source, transparent, levels);
}

void blit(const ImageRef& image, int x, int y, bool transparent) {
    const Picture* picture = picture_to_draw(image);
    if (!picture) return;
    BlitSource source = source_in(*picture, image);
    use_bright_copy(image, source, transparent);
    // A picture that covers the whole screen at full opacity, where only
    // black could be skipped, writes every pixel of a cleared screen: black
    // skipped leaves the clear's black, black drawn is that same black
    // (under any brightness). The clear before it is then not needed.
    const bool covers_screen = x <= 0 && y <= 0 && int64_t(x) + source.width >= kScreenWidth &&
                               int64_t(y) + source.height >= kScreenHeight && draw_state.clip_x1 == 0 &&
                               draw_state.clip_y1 == 0 && draw_state.clip_x2 == kScreenWidth &&
                               draw_state.clip_y2 == kScreenHeight;
    if (covers_screen && current_opacity() == 255 && (!transparent || !source.has_alpha) && take_pending_clear())
        transparent = false;
    else if (covers_screen && take_pending_clear()) {
        // Drawn over the clear's black as the picture goes down.
        before_drawing();
        blitters->blit_over_black(source, x, y, transparent);
        return;
    }
    before_drawing();
    blitters->blit(source, x, y, transparent);
}

void blit_rotated(const ImageRef& image, double cx, double cy, double scale, double angle,
                  bool transparent, bool mirror) {
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(angle) || !(std::fabs(cx) < 1e7) ||
        !(std::fabs(cy) < 1e7))
        return;
    const Picture* picture = picture_to_draw(image);
    if (!picture) return;
    BlitSource source = source_in(*picture, image);
    use_bright_copy(image, source, transparent);
    before_drawing();
    blitters->blit_rotated(source, cx, cy, scale, angle, transparent, mirror);
}

}  // namespace

void images_shutdown() {
    stop_background_jobs();
    pictures.clear();
    images.clear();
    bright_copies.clear();
    bright_copy_pixels = 0;
    pixel_images.clear();
}

}  // namespace kit

using namespace kit;

int kit_load_image(const char* path) {
    int picture = load_picture(path);
    if (picture < 0) return -1;
    // Screen-sized pictures (backdrops, overlays: 3 MB and more decoded
    // each, most of them shown in few places) are decoded when first drawn,
    // so that a run holds only those it shows. Smaller ones, and every tile
    // strip, are decoded ahead.
    const Picture& loaded = *pictures[size_t(picture)];
    if (int64_t(loaded.width) * loaded.height < kFirstDrawDecodePixels) decode_soon(picture);
    return add_image(picture, 0, 0, pictures[size_t(picture)]->width, pictures[size_t(picture)]->height);
}

void kit_decode_image_soon(int handle) {
    const ImageRef* image = find_image(handle);
    if (image && !pictures[size_t(image->picture)]->decoded.load(std::memory_order_acquire)) decode_soon(image->picture);
}

int kit_load_tile_strip(const char* path, int total, int columns, int rows, int tile_width,
                        int tile_height, int* out) {
    if (!out || total <= 0) return -1;
    for (int i = 0; i < total; ++i) out[i] = -1;
    if (columns <= 0 || rows <= 0 || tile_width <= 0 || tile_height <= 0 ||
        int64_t(columns) * rows < total)
        return -1;
    int picture = load_picture(path);
    if (picture < 0) return -1;
    const Picture& loaded = *pictures[size_t(picture)];
    // Every tile must lie inside the picture; otherwise the strip fails.
    const int used_rows = (total + columns - 1) / columns;
    const int used_columns = std::min(total, columns);
    if (int64_t(used_columns) * tile_width > loaded.width || int64_t(used_rows) * tile_height > loaded.height) {
        pictures.pop_back();  // never handed to the worker
        return -1;
    }
    decode_soon(picture);
    for (int i = 0; i < total; ++i)
        out[i] = add_image(picture, (i % columns) * tile_width, (i / columns) * tile_height,
                           tile_width, tile_height);
    return 0;
}

int kit_cut_image(int x, int y, int width, int height, int source) {
    const ImageRef* parent = find_image(source);
    if (!parent || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        int64_t(x) + width > parent->width || int64_t(y) + height > parent->height)
        return -1;
    ImageRef copy = *parent;
    return add_image(copy.picture, copy.x + x, copy.y + y, width, height);
}

void kit_image_size(int handle, int* width, int* height) {
    const ImageRef* image = find_image(handle);
    if (width) *width = image ? image->width : 0;
    if (height) *height = image ? image->height : 0;
}

void kit::draw_image_now(int x, int y, int handle, bool transparent) {
    if (const ImageRef* image = find_image(handle)) blit(*image, x, y, transparent);
}

void kit::draw_image_rotated_now(double cx, double cy, double scale, double angle, int handle, bool transparent,
                                 bool mirror) {
    if (const ImageRef* image = find_image(handle)) blit_rotated(*image, cx, cy, scale, angle, transparent, mirror);
}

void kit_draw_image(int x, int y, int handle, int transparent) {
    if (!find_image(handle)) return;
    if (drawing_deferred())
        defer_image(x, y, handle, transparent != 0);
    else
        draw_image_now(x, y, handle, transparent != 0);
}

void kit_draw_list(const KitDrawItem* items, int count, int transparent) {
    if (!items || count <= 0) return;
    if (drawing_deferred())
        defer_list(items, count, transparent != 0);
    else
        draw_list_now(items, count, transparent != 0);
}

void kit::draw_list_now(const KitDrawItem* items, int count, bool transparent) {
    // What every picture of the list shares is checked once; each picture
    // then goes straight to the blitters.
    const int opacity = current_opacity();
    const bool can_draw = back_pixels && !clip_empty() && opacity != 0;
    const Picture* picture = nullptr;
    int picture_index = -1;
    bool settled = false;  // before_drawing done
    auto settle = [&] {
        if (settled) return;
        before_drawing();
        settled = true;
    };
    // The loop for pictures like the last one drawn whole inside the clip
    // (the same alpha, brightness copy and runs: `put_kind`), chosen once.
    RectPut put = nullptr;
    int put_kind = -1;
    for (const KitDrawItem* item = items; item < items + count; ++item) {
        if (item->kind == KIT_ITEM_BOX) {
            if (can_draw && item->x1 < item->x2 && item->y1 < item->y2) {
                settle();
                fill_rect(item->x1, item->y1, item->x2, item->y2, brighten(item->colour), opacity);
            }
            continue;
        }
        if (item->kind != KIT_ITEM_IMAGE) continue;
        const ImageRef* image = find_image(item->handle);
        if (!image) continue;
        // A picture as large as the screen may take the place of a pending
        // clear, which blit() decides.
        if (image->width >= kScreenWidth && image->height >= kScreenHeight) {
            draw_image_now(item->x1, item->y1, item->handle, transparent);
            continue;
        }
        if (!can_draw) continue;
        if (image->picture != picture_index) {
            picture_index = image->picture;
            picture = decoded(picture_index);
        }
        if (!picture) continue;
        BlitSource source = source_in(*picture, *image);
        use_bright_copy(*image, source, transparent);
        settle();
        const int x = item->x1, y = item->y1;
        if (x >= draw_state.clip_x1 && y >= draw_state.clip_y1 && int64_t(x) + source.width <= draw_state.clip_x2 &&
            int64_t(y) + source.height <= draw_state.clip_y2) {
            const int kind = int(source.has_alpha) | int(source.brightened) << 1 | int(source.runs != nullptr) << 2;
            if (kind != put_kind) {
                put = blitters->whole_put(source, transparent);
                put_kind = kind;
            }
            if (put) {
                put(back_pixels + y * kScreenWidth + x, source.pixels, source.stride, source.width, source.height, opacity);
                continue;
            }
        }
        blitters->blit(source, x, y, transparent);
    }
}

void kit_draw_image_f(float x, float y, int handle, int transparent) {
    const ImageRef* image = find_image(handle);
    if (!image || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e8f || std::fabs(y) > 1e8f)
        return;
    // Nearest pixel position.
    kit_draw_image(int(std::floor(x + 0.5f)), int(std::floor(y + 0.5f)), handle, transparent);
}

void kit_draw_image_rotated(double x, double y, double scale, double angle, int handle,
                            int transparent, int mirror) {
    if (!find_image(handle)) return;
    if (drawing_deferred())
        defer_image_rotated(x, y, scale, angle, handle, transparent != 0, mirror != 0);
    else
        draw_image_rotated_now(x, y, scale, angle, handle, transparent != 0, mirror != 0);
}

int kit_save_screenshot(int x1, int y1, int x2, int y2, const char* path) {
    if (!back_pixels || !path) return -1;
    settle_back_buffer();
    x1 = std::clamp(x1, 0, kScreenWidth);
    x2 = std::clamp(x2, 0, kScreenWidth);
    y1 = std::clamp(y1, 0, kScreenHeight);
    y2 = std::clamp(y2, 0, kScreenHeight);
    if (x1 >= x2 || y1 >= y2) return -1;
    std::vector<uint8_t> file =
        encode_bmp24(back_pixels + y1 * kScreenWidth + x1, x2 - x1, y2 - y1, kScreenWidth);
    return kit_write_file_atomic(path, file.data(), file.size()) ? 0 : -1;
}

// ---- pixel images -------------------------------------------------------------

int kit_load_pixel_image(const char* path) {
    if (!path) return -1;
    std::vector<uint8_t> bytes;
    if (!kit_read_asset(path, bytes)) return -1;
    auto pixels = std::make_unique<Pixels>();
    if (!decode_picture(bytes.data(), bytes.size(), *pixels)) return -1;
    for (size_t i = 0; i < pixel_images.size(); ++i)
        if (!pixel_images[i]) {
            pixel_images[i] = std::move(pixels);
            return int(i);
        }
    pixel_images.push_back(std::move(pixels));
    return int(pixel_images.size() - 1);
}

static const Pixels* find_pixel_image(int handle) {
    if (handle < 0 || size_t(handle) >= pixel_images.size()) return nullptr;
    return pixel_images[size_t(handle)].get();
}

int kit_pixel_image_size(int handle, int* width, int* height) {
    const Pixels* pixels = find_pixel_image(handle);
    if (!pixels) return -1;
    if (width) *width = pixels->width;
    if (height) *height = pixels->height;
    return 0;
}

int kit_read_pixel(int handle, int x, int y, int* red, int* green, int* blue, int* alpha) {
    const Pixels* pixels = find_pixel_image(handle);
    if (!pixels || x < 0 || y < 0 || x >= pixels->width || y >= pixels->height) return -1;
    uint32_t p = pixels->data[size_t(y) * pixels->width + x];
    if (red) *red = int((p >> 16) & 255);
    if (green) *green = int((p >> 8) & 255);
    if (blue) *blue = int(p & 255);
    if (alpha) *alpha = int(p >> 24);
    return 0;
}

void kit_free_pixel_image(int handle) {
    if (handle >= 0 && size_t(handle) < pixel_images.size()) pixel_images[size_t(handle)].reset();
}
