// The player's settings, kept in settings.ini: window mode, picture
// scaling, music and effects volume, the frame-rate read-out, pausing on
// a lost focus and the keys and pad buttons behind each game key. Every entry defaults to the game's
// behaviour without a settings file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/input_bindings.h"

enum Scaling { SCALING_AUTO = 0, SCALING_SHARP = 1, SCALING_SMOOTH = 2 };

struct GameSettings {
    bool fullscreen = false;
    int scaling = SCALING_AUTO;
    int music_volume = 100;    // percent of the volume the game sets
    int effects_volume = 100;  // percent
    bool show_frame_rate = true;
    // Assist: balls one speed step slower and more stock at a stage's
    // start; records made with it are marked. 0 off, 1 on (an int so that
    // the script runner can set it).
    int32_t assist = 0;
    bool pause_on_focus_loss = true;  // the pause menu and silence while the window is away
    std::vector<KeyBinding> key_bindings;  // only keys not left as they are
};

extern GameSettings game_settings;

// Where settings.ini is read and written: System/settings.ini beside the
// save record, or $XDG_CONFIG_HOME/vrexion/settings.ini (~/.config when
// unset) for an installed game.
std::string settings_path();

// Reads the text of a settings file into `out` (which starts from the
// defaults); every problem found adds one line to `problems`.
void parse_settings(const char* text, size_t size, GameSettings& out, std::vector<std::string>& problems);
std::string format_settings(const GameSettings& settings);

// Reads settings.ini into game_settings; a missing file means defaults,
// problems go to stderr (one line each, the entry keeps its default).
void load_settings();
// Writes game_settings to settings.ini (atomically). False on failure.
bool save_settings();
// The window's scale of a window-size option of the save record (0
// 1024 x 768, 1 800 x 600, 2 640 x 480); 0 for any other value.
double window_scale_of_option(int option);

// Hands the key bindings, volumes, scaling and pausing to the kit.
void apply_settings_to_kit();

// Name used for a game key in the [keys] sections ("Z", "Return", "Up",
// "music_down", ...); nullptr when the scan code is no game key.
const char* game_key_name(int game_key);
// The game keys a binding can name, in the [keys] sections' order (-1
// past the end).
int bindable_game_key_count();
int bindable_game_key(int index);
// The name a binding value gives a source: a keyboard key's (as
// kit_key_name) or "Pad " and the pad button's.
std::string key_source_name(int keyboard_key);
std::string pad_source_name(int pad_button);
