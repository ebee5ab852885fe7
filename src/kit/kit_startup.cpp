// Kit start-up and shut-down, the message pump, presenting and
// fullscreen: the shared steps, each handing what differs to the backend
// of the run (kit_backend.h).
#include <SDL.h>

#include <cstdio>
#include <set>

#include "archive/archive.h"
#include "kit/kit.h"
#include "kit/kit_backend.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

namespace kit {

bool started = false;
bool close_requested = false;
bool fullscreen_on = false;

namespace {

const Backend* chosen_backend = &window_backend;
std::set<std::string> warned;

}  // namespace

const Backend& backend() { return *chosen_backend; }
bool headless() { return chosen_backend == &headless_backend; }

int64_t clock_ms() { return chosen_backend->clock_ms(); }

void warn_once(const std::string& key, const std::string& message) {
    if (!warned.insert(key).second) return;
    std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace kit

using namespace kit;

void kit_sim_enable() {
    if (!started) chosen_backend = &headless_backend;
}

bool kit_sim_enabled() { return headless(); }

void kit_set_log_output(int on) {
    // No log file: with logging on, the archive layer's lines go to stderr.
    // Problems that change what the player gets (no font, no sound) are told
    // on stderr either way.
    ArchiveLogFn to_stderr = [](const char* line) { std::fprintf(stderr, "%s\n", line); };
    archive_set_log(on ? to_stderr : nullptr);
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
    input_reset();
    if (!backend().start()) {
        backend().stop();
        frames_stop();
        SDL_Quit();
        return -1;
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
    backend().stop();
    frames_stop();
    started = false;
    SDL_Quit();
}

void kit_set_fullscreen(bool on) {
    if (on == fullscreen_on) return;
    if (!backend().set_fullscreen(on)) return;
    fullscreen_on = on;
}

bool kit_fullscreen() { return fullscreen_on; }

int kit_set_draw_target(int target) { return target == -2 && started ? 0 : -1; }

int kit_message_pump() {
    if (!started) return 1;
    if (kit_stop_signal() != 0) close_requested = true;
    backend().pump();
    return close_requested ? 1 : 0;
}

void kit_present() {
    if (!started) return;
    present_back_buffer();
    backend().present();
}

void kit_sim_close_window() { close_requested = true; }

int kit_now_ms() { return int(clock_ms() & 0x7FFFFFFF); }

void kit_sleep(int ms) {
    if (ms > 0) backend().sleep_ms(ms);
}
