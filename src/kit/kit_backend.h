// What differs between the places the kit runs on: a backend owns the
// display, the event pump, showing a finished frame, the input devices,
// the clock, the pointer, the sound device and the file dialogs. The rest
// of the kit (drawing, pictures, text, the pass's input record, sounds'
// bookkeeping) is shared and calls the chosen backend.
//
// Two backends today: the SDL window (kit_backend_window.cpp) and the
// headless one of the script runner and tests (kit_backend_headless.cpp,
// chosen by kit_sim_enable before kit_startup). Another platform is one
// more file set filling in the same table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/kit.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace kit {

struct Backend {
    // Opens the display and the devices (the kit's back buffer exists
    // already); false, after one line on stderr, when it cannot.
    bool (*start)();
    void (*stop)();
    // Handles the events waiting; a close request sets close_requested.
    // May wait while the display is inactive.
    void (*pump)();
    // Shows the frame just presented (the back buffer, carried out).
    void (*present)();

    // The devices as they are now: keys by scan code (1 down, 0 up,
    // before the bindings), the pointer on the logical screen, the
    // buttons (bit 0 left, 1 right, 2 middle).
    void (*read_keyboard)(char keys[256]);
    void (*read_pointer)(int* x, int* y);
    int (*read_buttons)();
    void (*show_pointer)(bool shown);

    int64_t (*clock_ms)();
    void (*sleep_ms)(int ms);

    // Desktop fullscreen on or off; false when the display refuses.
    bool (*set_fullscreen)(bool on);

    // A modal file dialog's answer; nothing when cancelled.
    std::optional<std::string> (*file_dialog)(int kind, const KitFileFilter* filters, int filter_count,
                                              char* file_name, int capacity, const char* title,
                                              const char* start_folder);

    // The sound device. open_audio opens the mixer (the headless backend
    // on SDL's silent driver). A played channel is heard on a real device;
    // the headless one only keeps the time it ends at (end_ms).
    bool (*open_audio)();
    void (*allocate_channels)(int count);
    void (*play_channel)(int channel, Mix_Chunk* chunk, bool loop);
    bool (*channel_playing)(int channel, int64_t end_ms);
    // The track's length in ms (0: nothing decodable). The window backend
    // hands over the opened decoder in `keep` to play from `bytes`, which
    // must then stay alive; the headless one measures (and remembers) it.
    int64_t (*load_music)(const char* path, std::vector<uint8_t>& bytes, _Mix_Music** keep);
    bool (*start_music)(_Mix_Music* music, bool loop);
    bool (*music_playing)(int64_t end_ms);
    void (*apply_volumes)(int music_percent, int effects_percent);
    void (*sound_stopped)();  // the sound system shut down: forget what was kept
    // Pauses (true) or resumes every channel and the music.
    void (*pause_sound)(bool paused);
};

extern const Backend window_backend;
extern const Backend headless_backend;

// The backend of this run: the window unless kit_sim_enable chose the
// headless one.
const Backend& backend();
bool headless();

// Set by a backend's pump (the close box) or kit_sim_close_window.
extern bool close_requested;
// Desktop fullscreen asked for (kit_set_fullscreen, the window settings).
extern bool fullscreen_on;

// Shared by the backends' sound devices (kit_sound.cpp): opens SDL2_mixer
// on the audio driver SDL chose; measures an encoded track in ms (0 when
// nothing in it decodes), handing the opened decoder over in `keep` when
// not null.
bool open_mixer();
int64_t measure_music(const std::vector<uint8_t>& bytes, _Mix_Music** keep);

}  // namespace kit
