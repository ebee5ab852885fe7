// The headless backend of the script runner and tests: no window and no
// audio device. The devices are what the kit_sim_* calls set, the clock
// advances only when slept on (or to a simulated retrace at a present),
// sounds and music count as playing for their decoded length in simulated
// time, and file dialogs answer from a queue.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_backend.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

namespace kit {
namespace {

char keyboard[256];
int mouse_x = 0, mouse_y = 0;
int buttons = 0;
int64_t clock_now = 0;
int refresh_hz = 0;
std::deque<std::optional<std::string>> dialog_answers;

bool start() {
    std::memset(keyboard, 0, sizeof keyboard);
    mouse_x = mouse_y = 0;
    buttons = 0;
    return true;
}

void stop() {}
void pump() {}

// With a simulated display, presenting waits until its next retrace:
// strictly after now, rounded up to the millisecond.
void present() {
    if (refresh_hz <= 0) return;
    int64_t frame = clock_now * refresh_hz / 1000 + 1;
    clock_now = (frame * 1000 + refresh_hz - 1) / refresh_hz;
}

void read_keyboard(char keys[256]) { std::memcpy(keys, keyboard, 256); }

void read_pointer(int* x, int* y) {
    *x = mouse_x;
    *y = mouse_y;
}

int read_buttons() { return buttons; }
void show_pointer(bool) {}
int64_t read_clock() { return clock_now; }
void sleep_for(int ms) { clock_now += ms; }
bool set_fullscreen(bool) { return true; }

std::optional<std::string> file_dialog(int, const KitFileFilter*, int, char*, int, const char*, const char*) {
    if (dialog_answers.empty()) return std::nullopt;
    std::optional<std::string> answer = dialog_answers.front();
    dialog_answers.pop_front();
    return answer;
}

// ---- simulated sound ----------------------------------------------------------

// Tracks measured, one per path, kept with the bytes they were measured
// from: a track is measured again only when its file's bytes differ.
// Headless runs start the same few tracks over and over, and decoding one
// costs far more than reading and comparing its bytes.
struct MeasuredTrack {
    std::string path;
    std::vector<uint8_t> bytes;
    int64_t length_ms = 0;
};
std::vector<MeasuredTrack> measured_tracks;
std::vector<uint8_t> track_bytes;  // the one buffer tracks are read into
// kit_sim_assets_fixed: a track measured once is not read again.
bool assets_fixed = false;

MeasuredTrack* measured_track(const char* path) {
    for (MeasuredTrack& track : measured_tracks)
        if (track.path == path) return &track;
    return nullptr;
}

bool open_audio() {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return open_mixer();
}

void allocate_channels(int) {}
void play_channel(int, Mix_Chunk*, bool) {}
bool channel_playing(int, int64_t end_ms) { return clock_now < end_ms; }

// Nothing is played: the track only counts as playing for its length.
int64_t load_music(const char* path, std::vector<uint8_t>&, Mix_Music** keep) {
    *keep = nullptr;
    MeasuredTrack* track = measured_track(path);
    if (track && assets_fixed) return track->length_ms;
    if (!kit_read_asset(path, track_bytes) || track_bytes.empty()) return 0;
    if (!track) {
        measured_tracks.push_back({path, track_bytes, measure_music(track_bytes, nullptr)});
        return measured_tracks.back().length_ms;
    }
    if (track->bytes != track_bytes) {
        track->length_ms = measure_music(track_bytes, nullptr);
        track->bytes = track_bytes;
    }
    return track->length_ms;
}

bool start_music(Mix_Music*, bool) { return true; }
bool music_playing(int64_t end_ms) { return clock_now < end_ms; }
void apply_volumes(int, int) {}

void pause_sound(bool) {}

void sound_stopped() {
    std::vector<MeasuredTrack>().swap(measured_tracks);
    std::vector<uint8_t>().swap(track_bytes);
    assets_fixed = false;
}

}  // namespace

const Backend headless_backend = {
    start, stop, pump, present,
    read_keyboard, read_pointer, read_buttons, show_pointer,
    read_clock, sleep_for, set_fullscreen, file_dialog,
    open_audio, allocate_channels, play_channel, channel_playing,
    load_music, start_music, music_playing, apply_volumes, sound_stopped,
    pause_sound,
};

}  // namespace kit

using namespace kit;

void kit_sim_set_key(int scan_code, bool down) {
    if (scan_code < 0 || scan_code >= 256) return;
    if (down) note_key_pressed(scan_code);
    keyboard[scan_code] = down ? 1 : 0;
    take_devices();
}

void kit_sim_set_keys(const int* scan_codes, const bool* down, int count) {
    if (!scan_codes || !down) return;
    for (int i = 0; i < count; ++i)
        if (scan_codes[i] >= 0 && scan_codes[i] < 256) keyboard[scan_codes[i]] = down[i] ? 1 : 0;
}

void kit_sim_set_mouse(int x, int y) {
    mouse_x = x;
    mouse_y = y;
    take_devices();
}

void kit_sim_set_button(int bit, bool down) {
    if (bit < 0 || bit > 2) return;
    if (down) note_button_pressed(bit);
    buttons = down ? (buttons | (1 << bit)) : (buttons & ~(1 << bit));
    take_devices();
}

void kit_sim_set_focus(bool focused) { note_focus(focused); }

void kit_sim_set_display_refresh(int hz) { refresh_hz = hz > 0 && hz <= 1000 ? hz : 0; }

void kit_sim_assets_fixed(bool on) { assets_fixed = on; }

void kit_sim_queue_dialog(const std::string& path) { dialog_answers.emplace_back(path); }
void kit_sim_queue_dialog_cancel() { dialog_answers.emplace_back(std::nullopt); }
