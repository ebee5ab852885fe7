// State and helpers shared by the kit's own source files. Nothing outside
// src/kit includes this header (tests may, to check inner mappings).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

#include "kit/kit.h"

struct SDL_Window;
struct SDL_Rect;

namespace kit {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The back buffer: 1024 x 768 pixels of 0xAARRGGBB, drawn by the kit's own
// software blitters in every backend alike, so the same
// drawing gives the same pixels on every machine (kit_frames.cpp).
extern uint32_t* back_pixels;     // kScreenWidth * kScreenHeight
void frames_start();  // the back buffer, black
void frames_stop();
// The last presented frame, or null before the first (or while headless
// drawing is off); deferred drawing calls of that frame are carried out
// first.
const uint32_t* presented_frame();
// The back buffer becomes the presented frame as it stands (its drawing
// still to carry out: presented_frame does).
void present_back_buffer();
// Called before anything is drawn into the back buffer. The presented
// frame stays in the back buffer until then, and is copied
// aside only when drawing starts without a clear.
void before_drawing();
// Makes the back buffer opaque black (the presented frame, when it is
// still there, moves aside without a copy). The black is filled in only
// when something reads or draws into the back buffer, and not at all when
// the first drawing covers the whole screen (take_pending_clear).
void clear_back_buffer();
// Carries out what is pending for the back buffer (a clear, deferred
// drawing calls); everything that reads the back buffer calls it.
void settle_back_buffer();
// True (and the clear is dropped) when a clear is pending: the caller is
// about to write every pixel of the screen regardless of what is there.
bool take_pending_clear();

// Deferred drawing (every backend): while drawing_deferred(), the drawing
// calls record themselves with defer_* and are carried out, through the
// *_now functions under the state they were made in, when the frame is
// read. set_drawing_deferred(false) draws every call at once (tests compare
// the two).
bool drawing_deferred();
void set_drawing_deferred(bool on);
void defer_image(int x, int y, int handle, bool transparent);
void defer_image_rotated(double cx, double cy, double scale, double angle, int handle, bool transparent,
                         bool mirror);
void defer_box(int x1, int y1, int x2, int y2, uint32_t colour, bool fill);
void defer_line(int x1, int y1, int x2, int y2, uint32_t colour, int thickness);
void defer_text(int x, int y, uint32_t colour, std::string_view text);
// A kit_draw_list: one entry holding a copy of its items.
void defer_list(const KitDrawItem* items, int count, bool transparent);
void draw_image_now(int x, int y, int handle, bool transparent);
void draw_image_rotated_now(double cx, double cy, double scale, double angle, int handle, bool transparent,
                            bool mirror);
void draw_box_now(int x1, int y1, int x2, int y2, uint32_t colour, bool fill);
// Fills x1..x2-1 by y1..y2-1, clipped, in `colour` (brightness applied) at
// `opacity`, on a back buffer already made ready (before_drawing).
void fill_rect(int x1, int y1, int x2, int y2, uint32_t colour, int opacity);
void draw_line_now(int x1, int y1, int x2, int y2, uint32_t colour, int thickness);
void draw_text_now(int x, int y, uint32_t colour, std::string_view text);
void draw_list_now(const KitDrawItem* items, int count, bool transparent);

extern bool sim_drawing_off;  // kit_sim_set_drawing(false): clear, draw and present do nothing
extern bool started;
extern SDL_Window* window;  // the window backend's, null without one

// Drawing state.
struct DrawState {
    int clip_x1 = 0, clip_y1 = 0, clip_x2 = kScreenWidth, clip_y2 = kScreenHeight;
    int bright_r = 255, bright_g = 255, bright_b = 255;
    int blend_mode = 0;
    int blend_param = 255;
};
extern DrawState draw_state;

// Opacity 0..255 of the current blend mode (255 for mode 0). Internal
// linkage, like the blitters' per-pixel helpers: the AVX2 files include it.
static inline int current_opacity() {
    if (draw_state.blend_mode != 1) return 255;
    return draw_state.blend_param < 0 ? 0 : draw_state.blend_param > 255 ? 255 : draw_state.blend_param;
}
// Nothing drawn can show: drawing is off or the clip rectangle is empty.
static inline bool clip_empty() {
    return sim_drawing_off || draw_state.clip_x1 >= draw_state.clip_x2 || draw_state.clip_y1 >= draw_state.clip_y2;
}
void reset_draw_state();
// Rebuilds the brightness table when draw_state's brightness is not the
// one it was built for.
void refresh_bright_lut();

// Decoded picture: 0xAARRGGBB pixels, row-major.
// Memory for large pixel buffers, backed by huge pages where the system
// offers them: first touching a decoded picture page by page was most of
// the start-up time.
void* allocate_pixel_memory(size_t bytes);
void free_pixel_memory(void* memory, size_t bytes);

// Leaves new elements uninitialised on resize (decoders overwrite every
// pixel, and zero-filling the pictures first cost a third of start-up) and
// takes large buffers from allocate_pixel_memory.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    T* allocate(size_t count) { return static_cast<T*>(allocate_pixel_memory(count * sizeof(T))); }
    void deallocate(T* memory, size_t count) noexcept { free_pixel_memory(memory, count * sizeof(T)); }
    template <class U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t, UninitialisedAllocator<uint32_t>> data;  // 0xAARRGGBB
};
// Decodes a PNG or JPEG held in memory (told apart by their signatures).
// Damaged or hostile data and absurd sizes fail with false.
bool decode_picture(const uint8_t* bytes, size_t size, Pixels& out);
// The same decode a few rows at a time (a large picture decoded by the
// background jobs in steps: the browser runs them in slices of a pass).
// `bytes` and `out` must stay while it runs. continue_picture_decode
// decodes up to `rows` more rows and says whether more remain; then
// picture_decoded tells whether the whole picture decoded (a failed one
// leaves `out` empty, as decode_picture does).
struct PictureDecode;
struct PictureDecodeDeleter {
    void operator()(PictureDecode* decode) const;
};
using PictureDecoder = std::unique_ptr<PictureDecode, PictureDecodeDeleter>;
PictureDecoder start_picture_decode(const uint8_t* bytes, size_t size, Pixels& out);
bool continue_picture_decode(PictureDecode& decode, int rows);
bool picture_decoded(const PictureDecode& decode);
// Reads only the size from a PNG or JPEG header (no pixel data). False for
// anything decode_picture would refuse by its header alone.
bool read_picture_size(const uint8_t* bytes, size_t size, int* width, int* height);
// Largest picture side and pixel count accepted from a file.
constexpr int kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t(4096) * 4096;

// A whole 24-bit BMP file of `pixels` (row-major 0xAARRGGBB, `stride`
// pixels per row).
std::vector<uint8_t> encode_bmp24(const uint32_t* pixels, int width, int height, int stride);
// A whole PNG file (RGB, 8 bit) of the same; empty on failure.
std::vector<uint8_t> encode_png24(const uint32_t* pixels, int width, int height, int stride);

// The length in samples, and the sample rate, of an MP3 stream with a LAME
// tag once the encoder's delay and padding are cut (as a gapless decoder
// gives it); false for anything else (kit_mp3_length.cpp).
bool mp3_gapless_length(const uint8_t* data, size_t size, int64_t* samples, int* rate);

// Runs `job` on the kit's one background thread, after the jobs given
// before it (decoding what start-up loaded), again while it returns true (a
// job in steps). stop_background_jobs drops the jobs not yet started and
// waits for the one running; the pictures' and sounds' shut-downs call it
// before freeing what the jobs work on.
void run_in_background(std::function<bool()> job);
void stop_background_jobs();

// Text and sound subsystems, started and stopped with the kit.
void text_startup();
void text_shutdown();
void sound_startup();
void sound_shutdown();
void images_shutdown();
void input_reset();
void seed_random_from_clock();

// SDL's keyboard mapped to DirectInput scan codes (the SDL backends).
// Returns the DirectInput code of an SDL scancode, or 0 when none.
int scan_code_from_sdl(int sdl_scancode);

// Mixer volume (0..128) of a kit volume 0..255: amplitude sqrt(v / 255),
// which is the attenuation 1000 x log10(v / 255) hundredths of a dB.
int mixer_volume(int volume);

// One line on stderr, printed at most once per `key`.
void warn_once(const std::string& key, const std::string& message);
// Set by a backend whose sound device could not be opened: the game runs
// silent on a stand-in.
extern bool sound_device_missing;

// Window backend: the place of the picture in an output of out_w x out_h
// pixels when it keeps its 4:3 shape (largest fit, centred).
SDL_Rect fitted_picture(int out_w, int out_h);
// Whether a picture shown at width x height pixels is scaled with nearest
// neighbour: scaling mode 1 always, 2 never, 0 (auto) at whole scales.
bool scale_is_sharp(int width, int height, int mode);
// A position in window coordinates on the logical screen, through the
// picture's place and size (bars included); false without a window.
bool window_to_screen(int window_x, int window_y, int* x, int* y);

// Gamepads (the window backend starts them with the window; tests may
// start them headless). pads_rescan opens controllers plugged in since and
// closes those pulled out.
bool pads_startup();
void pads_shutdown();
void pads_rescan();
// The buttons held on every open controller, as KitPadButton bits, with
// the left stick as the d-pad.
uint32_t pads_read_buttons();
int pads_open_count();
// Adds one mapping per line (lines starting with '#' skipped); rejected
// lines are counted and told once per `source`. Returns the rejected count.
int add_controller_mappings(const std::string& text, const std::string& source);

// Current time of the kit clock in milliseconds (the backend's).
int64_t clock_ms();
// Takes the devices into the pass's input again (the headless devices
// changed); the taps since the last take wait for the next kit_take_input.
void take_devices();
// A backend saw a key (scan code), mouse button (bit 0..2) or pad button
// go down: it counts as down at the next take even when let go before.
void note_key_pressed(int scan_code);
void note_button_pressed(int bit);
void note_pad_pressed(int button);
// A backend's display lost or got back the focus: pauses or resumes the
// sound and notes the loss for kit_take_focus_lost, when pausing is on.
void note_focus(bool focused);

// A file name with `extension` appended when its last component has none.
std::string with_default_extension(const std::string& path, const char* extension);

// Runs the desktop's file dialog (os_file_dialog: zenity on this system)
// and returns the chosen path as it came, or nothing when cancelled or when
// it cannot run. The dialog opens with `initial`, or in `start_folder` when
// `initial` is empty.
std::optional<std::string> run_native_dialog(int kind, const ::KitFileFilter* filters,
                                             int filter_count, const char* initial,
                                             const char* title = nullptr,
                                             const char* start_folder = nullptr);

}  // namespace kit
