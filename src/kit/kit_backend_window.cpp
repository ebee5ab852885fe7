// The window backend: an SDL window showing the back buffer through a
// streaming texture (in the browser: on the page's canvas through the web
// door), SDL's keyboard, mouse and pointer, its clock, the audio device
// through SDL2_mixer and the desktop's file dialog; with the window's
// start-up settings.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include <SDL_mixer.h>

#include "kit/kit.h"
#include "kit/kit_backend.h"
#include "kit/kit_internal.h"
#ifdef __EMSCRIPTEN__
#include "kit/os/web/os_web.h"
#endif

namespace kit {

SDL_Window* window = nullptr;

namespace {

SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int scaling_mode = 0;
int shown_scale_mode = -1;  // the texture's current SDL scale mode
bool frame_waiting = false;  // presented, to be shown at the next pump
bool timed_by_clock = false;  // sounds play for their length on the clock (no mixing)
#ifdef __EMSCRIPTEN__
// What of a 25 ms pass the browser's background decoding may take.
constexpr double kBackgroundSliceMs = 8;
#endif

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
// displays get their full resolution): in a window of any shape, as in
// fullscreen, at the largest size that keeps 4:3, centred between black
// bars.
SDL_Rect picture_rect() {
    int out_w = kScreenWidth, out_h = kScreenHeight;
    if (renderer) SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    if (out_w <= 0 || out_h <= 0) return SDL_Rect{0, 0, kScreenWidth, kScreenHeight};
    return fitted_picture(out_w, out_h);
}

#ifdef __EMSCRIPTEN__
// The frame on the page's canvas, sharp or smoothed as the scaling setting
// says for the size the page shows it at.
void show_frame_on_canvas(const uint32_t* frame) {
    int shown_w = 0, shown_h = 0;
    os_web_canvas_shown_size(&shown_w, &shown_h);
    os_web_show_frame(frame, kScreenWidth, kScreenHeight, scale_is_sharp(shown_w, shown_h, scaling_mode));
}
#endif

void show_texture() {
    SDL_Rect rect = picture_rect();
    int mode = scale_is_sharp(rect.w, rect.h, scaling_mode) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    if (mode != shown_scale_mode && SDL_SetTextureScaleMode(texture, SDL_ScaleMode(mode)) == 0) shown_scale_mode = mode;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &rect);
    SDL_RenderPresent(renderer);
}

// A focus loss not yet followed by a pass: the pump lets one pass run
// (the game reacts to the loss and draws it) before it waits.
bool pass_owed_after_focus_loss = false;

// Notes a close request from the window's close box (or the desktop), the
// presses (so a tap between two passes is seen), the focus coming and
// going, and repaints the last frame when the window was uncovered while
// the game stands still.
void handle_event(const SDL_Event& event) {
    if (event.type == SDL_QUIT) close_requested = true;
    if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED) pads_rescan();
    if (event.type == SDL_KEYDOWN && !event.key.repeat) note_key_pressed(scan_code_from_sdl(event.key.keysym.scancode));
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (event.button.button == SDL_BUTTON_LEFT) note_button_pressed(0);
        if (event.button.button == SDL_BUTTON_RIGHT) note_button_pressed(1);
        if (event.button.button == SDL_BUTTON_MIDDLE) note_button_pressed(2);
    }
    if (event.type == SDL_CONTROLLERBUTTONDOWN) note_pad_pressed(event.cbutton.button);
    if (event.type != SDL_WINDOWEVENT) return;
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requested = true;
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        note_focus(false);
        pass_owed_after_focus_loss = true;
    }
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) note_focus(true);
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
#ifdef __EMSCRIPTEN__
    // The canvas shows the whole picture (the page keeps it 4:3), and SDL
    // gives the pointer in the window's points across it.
    int win_w = 0, win_h = 0;
    if (window) SDL_GetWindowSize(window, &win_w, &win_h);
    if (win_w <= 0 || win_h <= 0) return false;
    *x = int(int64_t(window_x) * kScreenWidth / win_w);
    *y = int(int64_t(window_y) * kScreenHeight / win_h);
    return true;
#else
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
#endif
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
    seed_random_from_clock();
    // The window class (X11) and app id (Wayland) the desktop matches
    // against the program's desktop entry.
    // SDL reads them from the environment; a value the user set stays.
    if (!settings.app_id.empty()) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", settings.app_id.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", settings.app_id.c_str(), 0);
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
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas's box; SDL is not to size its pixels.
    settings.resizable = false;
#endif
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
#ifdef __EMSCRIPTEN__
    // No renderer: frames go onto the canvas through the web door.
    show_frame_on_canvas(back_pixels);  // black until the first frame
    pads_startup();
    return true;
#endif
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
    pads_startup();
    return true;
}

void stop_window() {
    frame_waiting = false;
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void pump() {
    if (frame_waiting) {
        frame_waiting = false;
        if (const uint32_t* frame = presented_frame()) {
            SDL_UpdateTexture(texture, nullptr, frame, kScreenWidth * 4);
            show_texture();
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_event(event);
#ifdef __EMSCRIPTEN__
    // A page is never waited on: the browser stops calling a hidden tab.
    os_web_deliver_downloads();
    return;
#endif
    // An inactive window holds the game still until it is active again (after
    // the one pass that follows a focus loss); the wait looks up now and then
    // for a stop signal.
    if (pass_owed_after_focus_loss) {
        pass_owed_after_focus_loss = false;
        return;
    }
    while (!close_requested && !window_active()) {
        if (SDL_WaitEventTimeout(&event, 100)) handle_event(event);
        while (SDL_PollEvent(&event)) handle_event(event);
        if (kit_stop_signal() != 0) close_requested = true;
    }
}

// A presented frame is carried out at once, and uploaded and shown when
// the next pass starts (its message pump), after the loop's pacing sleep:
// frames reach the display on the passes' 25 ms schedule however long each
// pass's own work took, and the wait for the display's retrace falls
// before the next pass, not into this pass's budget.
void present() {
#ifdef __EMSCRIPTEN__
    // No threads: the background decoding takes a slice of each pass.
    os_web_run_background_jobs(kBackgroundSliceMs);
    // Nothing here waits for a retrace: the browser shows the canvas once
    // the frame's callback returns.
    if (presented_frame()) show_frame_on_canvas(presented_frame());
    return;
#endif
    if (!presented_frame() || !texture) return;
    frame_waiting = true;
}

void read_keyboard(char keys[256]) {
    std::memset(keys, 0, 256);
    if (!window) return;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int sdl = 0; sdl < count; ++sdl)
        if (state[sdl])
            if (int code = scan_code_from_sdl(sdl)) keys[code] = 1;
}

int read_buttons() {
    if (!window) return 0;
    Uint32 state = SDL_GetMouseState(nullptr, nullptr);
    int bits = 0;
    if (state & SDL_BUTTON_LMASK) bits |= 1;
    if (state & SDL_BUTTON_RMASK) bits |= 2;
    if (state & SDL_BUTTON_MMASK) bits |= 4;
    return bits;
}

void read_pointer(int* x, int* y) {
    int mx = 0, my = 0;
    if (window) {
        if (SDL_GetMouseFocus() == window) {
            SDL_GetMouseState(&mx, &my);
        } else {
            // Outside the window: the desktop position relative to the
            // window, so the position is not clamped to the window's edge.
            int gx = 0, gy = 0, wx = 0, wy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            SDL_GetWindowPosition(window, &wx, &wy);
            mx = gx - wx;
            my = gy - wy;
        }
        // Back through the picture's place in the window.
        int sx = 0, sy = 0;
        if (window_to_screen(mx, my, &sx, &sy)) {
            mx = sx;
            my = sy;
        }
    }
    *x = mx;
    *y = my;
}

void show_pointer(bool shown) {
    if (window) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

int64_t read_clock() { return int64_t(SDL_GetTicks64()); }
void sleep_for(int ms) { SDL_Delay(Uint32(ms)); }

bool set_fullscreen(bool on) {
#ifdef __EMSCRIPTEN__
    // The page switches fullscreen itself (a browser allows it only inside
    // the key's or click's own event); the canvas always keeps 4:3.
    fullscreen_on = on;
    return true;
#endif
    if (started && window && SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        warn_once("fullscreen", std::string("vrexion: cannot switch to or from fullscreen: ") + SDL_GetError());
        return false;
    }
    fullscreen_on = on;
    if (started && renderer && texture) show_texture();
    return true;
}

std::optional<std::string> file_dialog(int kind, const KitFileFilter* filters, int filter_count, char* file_name,
                                       int capacity, const char* title, const char* start_folder) {
    file_name[capacity - 1] = '\0';
    return run_native_dialog(kind, filters, filter_count, file_name, title, start_folder);
}

// The sound device: the audio device, else (told once) SDL's silent one.
bool open_audio() {
    sound_device_missing = false;
    if (open_mixer()) return true;
    sound_device_missing = true;
    warn_once("audio", std::string("vrexion: no audio device (") + SDL_GetError() + "); running silent");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
#ifdef __EMSCRIPTEN__
    // Without threads nothing mixes for the silent driver, so its channels
    // would play for ever: sounds and music count as playing for their
    // decoded length on the clock instead.
    timed_by_clock = true;
#endif
    return open_mixer();
}

void allocate_channels(int count) { Mix_AllocateChannels(count); }

void play_channel(int channel, Mix_Chunk* chunk, bool loop) { Mix_PlayChannel(channel, chunk, loop ? -1 : 0); }

bool channel_playing(int channel, int64_t end_ms) {
    if (timed_by_clock) return read_clock() < end_ms;
    return Mix_Playing(channel) != 0;
}

int64_t load_music(const char* path, std::vector<uint8_t>& bytes, Mix_Music** keep) {
    *keep = nullptr;
    if (!kit_read_asset(path, bytes) || bytes.empty()) return 0;
    return measure_music(bytes, keep);
}

bool start_music(Mix_Music* music, bool loop) { return Mix_PlayMusic(music, loop ? -1 : 0) == 0; }

bool music_playing(int64_t end_ms) {
    if (timed_by_clock) return read_clock() < end_ms;
    return Mix_PlayingMusic() != 0;
}

void apply_volumes(int music_percent, int effects_percent) {
    Mix_VolumeMusic(MIX_MAX_VOLUME * music_percent / 100);
    // With no channels yet there is nothing to set, and SDL_mixer would
    // divide by their count (a trap in WebAssembly).
    if (Mix_AllocateChannels(-1) > 0) Mix_Volume(-1, MIX_MAX_VOLUME * effects_percent / 100);
}

void sound_stopped() {}

void pause_sound(bool paused) {
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace

const Backend window_backend = {
    start_window, stop_window, pump, present,
    read_keyboard, read_pointer, read_buttons, show_pointer,
    read_clock, sleep_for, set_fullscreen, file_dialog,
    open_audio, allocate_channels, play_channel, channel_playing,
    load_music, start_music, music_playing, apply_volumes, sound_stopped,
    pause_sound,
};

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
#ifndef __EMSCRIPTEN__
    // A window already open takes the size at once (a fullscreen one when
    // it goes back to the window).
    if (!started || !window || headless()) return;
    const int width = int(std::lround(kScreenWidth * settings.scale_x));
    const int height = int(std::lround(kScreenHeight * settings.scale_y));
    if (width >= 1 && height >= 1 && width <= 16384 && height <= 16384) SDL_SetWindowSize(window, width, height);
#endif
}

void kit_set_window_mode(int windowed) { settings.windowed = windowed != 0; }
void kit_set_window_resizable(int resizable, int /*fit_picture: the picture always keeps its shape*/) {
    settings.resizable = resizable != 0;
}
void kit_set_window_title(const char* title) {
    if (title) settings.title = title;
}
void kit_set_window_icon(int resource_id) { settings.icon_resource = resource_id; }

void kit_add_icon_resource(int resource_id, const unsigned char* png, size_t size) {
    if (png && size > 0) icon_resources[resource_id] = IconResource{png, size};
}

void kit_set_app_id(const char* app_id) {
    if (app_id) settings.app_id = app_id;
}

void kit_set_scaling(int mode) { scaling_mode = mode >= 0 && mode <= 2 ? mode : 0; }
