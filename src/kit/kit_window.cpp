// Start-up settings, kit start-up and shut-down, the window, the message
// pump and presenting the back buffer.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <set>

#include "archive/archive.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

namespace kit {

bool sim_mode = false;
bool started = false;
SDL_Window* window = nullptr;

namespace {

SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
bool close_requested = false;
std::set<std::string> warned;
bool fullscreen_on = false;
int scaling_mode = 0;
int shown_scale_mode = -1;  // the texture's current SDL scale mode

struct Settings {
    double scale_x = 1.0, scale_y = 1.0;
    bool windowed = true;
    bool resizable = false;
    std::string title = "Vrexion";
    std::string app_id;
    int icon_resource = 0;
} settings;

struct IconResource {
    const unsigned char* png;
    size_t size;
};
std::map<int, IconResource> icon_resources;

// The chosen icon resource on the window; without one the desktop's
// default icon stays.
void apply_window_icon() {
    auto found = icon_resources.find(settings.icon_resource);
    if (found == icon_resources.end()) return;
    Pixels icon;
    if (!decode_picture(found->second.png, found->second.size, icon)) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

bool window_active() {
    Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_INPUT_FOCUS) && !(flags & SDL_WINDOW_MINIMIZED);
}

// Where the picture goes in the renderer's output (real pixels, so HiDPI
// displays get their full resolution): stretched over the whole window,
// or in fullscreen at the largest size that keeps 4:3, centred between
// black bars.
SDL_Rect picture_rect() {
    int out_w = kScreenWidth, out_h = kScreenHeight;
    if (renderer) SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    if (out_w <= 0 || out_h <= 0) return SDL_Rect{0, 0, kScreenWidth, kScreenHeight};
    if (!fullscreen_on) return SDL_Rect{0, 0, out_w, out_h};
    return fitted_picture(out_w, out_h);
}

void show_texture() {
    SDL_Rect rect = picture_rect();
    int mode = scale_is_sharp(rect.w, rect.h, scaling_mode) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    if (mode != shown_scale_mode && SDL_SetTextureScaleMode(texture, SDL_ScaleMode(mode)) == 0) shown_scale_mode = mode;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &rect);
    SDL_RenderPresent(renderer);
}

// Notes a close request from the window's close box (or the desktop), and
// repaints the last frame when the window was uncovered while the game
// stands still.
void handle_event(const SDL_Event& event) {
    if (event.type == SDL_QUIT) close_requested = true;
    if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED) pads_rescan();
    if (event.type != SDL_WINDOWEVENT) return;
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requested = true;
    if (event.window.event == SDL_WINDOWEVENT_EXPOSED && renderer && texture) show_texture();
}

}  // namespace

SDL_Rect fitted_picture(int out_w, int out_h) {
    // The largest 4:3 rectangle that fits, centred.
    int64_t w = out_w, h = int64_t(out_w) * kScreenHeight / kScreenWidth;
    if (h > out_h) {
        h = out_h;
        w = int64_t(out_h) * kScreenWidth / kScreenHeight;
    }
    return SDL_Rect{int((out_w - w) / 2), int((out_h - h) / 2), int(w), int(h)};
}

bool scale_is_sharp(int width, int height, int mode) {
    if (mode == 1) return true;
    if (mode == 2) return false;
    return width > 0 && width % kScreenWidth == 0 && height == width / kScreenWidth * kScreenHeight;
}

bool window_to_screen(int window_x, int window_y, int* x, int* y) {
    if (!window || !renderer) return false;
    int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window, &win_w, &win_h);
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    SDL_Rect rect = picture_rect();
    if (win_w <= 0 || win_h <= 0 || rect.w <= 0 || rect.h <= 0) return false;
    // Window points to output pixels, then through the picture's place.
    int64_t px = int64_t(window_x) * out_w / win_w - rect.x;
    int64_t py = int64_t(window_y) * out_h / win_h - rect.y;
    *x = int(px * kScreenWidth / rect.w);
    *y = int(py * kScreenHeight / rect.h);
    return true;
}

namespace {

bool invisible_driver_not_asked_for() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || name != asked;
}

bool start_window() {
    // The window class (X11) and app id (Wayland) the desktop matches
    // against the program's desktop entry.
    // SDL reads them from the environment; a value the user set stays.
    if (!settings.app_id.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", settings.app_id.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings.app_id.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "vrexion: cannot start the video system: %s\n", SDL_GetError());
        return false;
    }
    // Without a reachable display SDL falls back to drivers that show
    // nothing; the game would then run invisible and wait forever for focus.
    if (invisible_driver_not_asked_for()) {
        std::fprintf(stderr, "vrexion: no display to open the window on (is DISPLAY or WAYLAND_DISPLAY set?)\n");
        return false;
    }
    int width = int(std::lround(kScreenWidth * settings.scale_x));
    int height = int(std::lround(kScreenHeight * settings.scale_y));
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        width = kScreenWidth;
        height = kScreenHeight;
    }
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!settings.windowed) fullscreen_on = true;
    if (fullscreen_on) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, flags);
    if (!window) {
        std::fprintf(stderr, "vrexion: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    apply_window_icon();
    SDL_RaiseWindow(window);  // ask for focus: an inactive window holds the game
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    shown_scale_mode = -1;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        std::fprintf(stderr, "vrexion: cannot create a renderer: %s\n", SDL_GetError());
        return false;
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidth, kScreenHeight);
    if (!texture) {
        std::fprintf(stderr, "vrexion: cannot create the screen texture: %s\n", SDL_GetError());
        return false;
    }
    SDL_UpdateTexture(texture, nullptr, back_pixels, kScreenWidth * 4);  // black until the first frame
    return true;
}

void stop_window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace

void warn_once(const std::string& key, const std::string& message) {
    if (!warned.insert(key).second) return;
    std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace kit

using namespace kit;

void kit_set_screen_mode(int, int, int, int) {
    // The back buffer is always 1024 x 768 at 32 bits; presenting follows
    // the display's own refresh.
}

void kit_set_window_scale(double horizontal, double vertical) {
    if (!(horizontal > 0) || !std::isfinite(horizontal)) return;
    settings.scale_x = horizontal;
    settings.scale_y = vertical == -1 ? horizontal : vertical;
    if (!(settings.scale_y > 0) || !std::isfinite(settings.scale_y)) settings.scale_y = horizontal;
}

void kit_set_window_mode(int windowed) { settings.windowed = windowed != 0; }
void kit_set_window_resizable(int resizable, int /*fit_picture: always stretched*/) {
    settings.resizable = resizable != 0;
}
void kit_set_window_title(const char* title) {
    if (title) settings.title = title;
}
void kit_set_log_output(int on) {
    // No log file: with logging on, the archive layer's lines go to stderr.
    // Problems that change what the player gets (no font, no sound) are told
    // on stderr either way.
    ArchiveLogFn to_stderr = [](const char* line) { std::fprintf(stderr, "%s\n", line); };
    archive_set_log(on ? to_stderr : nullptr);
}
void kit_set_window_icon(int resource_id) { settings.icon_resource = resource_id; }

void kit_add_icon_resource(int resource_id, const unsigned char* png, size_t size) {
    if (png && size > 0) icon_resources[resource_id] = IconResource{png, size};
}

void kit_set_app_id(const char* app_id) {
    if (app_id) settings.app_id = app_id;
}

int kit_startup() {
    if (started) return 0;
    // The kit's own handlers report the stop signals in every mode; SDL's
    // would turn them into quit events that the headless mode never reads.
    kit_watch_stop_signals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(0) != 0) return -1;
    frames_start();
    reset_draw_state();
    sim_drawing_off = false;
    close_requested = false;
    if (sim_mode) {
        input_reset();
    } else {
        seed_random_from_clock();
        if (!start_window()) {
            stop_window();
            frames_stop();
            SDL_Quit();
            return -1;
        }
        pads_startup();
    }
    archive_set_current_dir_provider(kit_get_current_dir);
    started = true;
    text_startup();
    sound_startup();
    return 0;
}

void kit_shutdown() {
    if (!started) return;
    pads_shutdown();
    sound_shutdown();
    text_shutdown();
    images_shutdown();
    archive_close_all();
    if (!sim_mode) stop_window();
    frames_stop();
    started = false;
    SDL_Quit();
}

void kit_set_fullscreen(bool on) {
    if (on == fullscreen_on) return;
    if (started && window && SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        warn_once("fullscreen", std::string("vrexion: cannot switch to or from fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_on = on;
    if (started && renderer && texture) show_texture();
}

bool kit_fullscreen() { return fullscreen_on; }

void kit_set_scaling(int mode) { scaling_mode = mode >= 0 && mode <= 2 ? mode : 0; }

int kit_set_draw_target(int target) { return target == -2 && started ? 0 : -1; }

int kit_message_pump() {
    if (!started) return 1;
    if (kit_stop_signal() != 0) close_requested = true;
    if (sim_mode) return close_requested ? 1 : 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_event(event);
    // An inactive window holds the game still until it is active again; the
    // wait looks up now and then for a stop signal.
    while (!close_requested && !window_active()) {
        if (SDL_WaitEventTimeout(&event, 100)) handle_event(event);
        while (SDL_PollEvent(&event)) handle_event(event);
        if (kit_stop_signal() != 0) close_requested = true;
    }
    return close_requested ? 1 : 0;
}

void kit_present() {
    if (!started) return;
    present_back_buffer();
    if (sim_mode) {
        sim_wait_for_retrace();
        return;
    }
    SDL_UpdateTexture(texture, nullptr, back_pixels, kScreenWidth * 4);
    show_texture();
}

void kit_sim_close_window() { close_requested = true; }
