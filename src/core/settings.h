// The player's settings, kept in settings.ini: window mode, picture
// scaling, music and effects volume, the frame-rate read-out and the
// keyboard keys behind each game key. Every entry defaults to the game's
// behaviour without a settings file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum Scaling { SCALING_AUTO = 0, SCALING_SHARP = 1, SCALING_SMOOTH = 2 };

// Keyboard keys (scan codes) that press one game key instead of its own.
struct KeyBinding {
    int game_key;
    std::vector<int> keyboard_keys;
};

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
// Hands the key bindings and volumes to the kit.
void apply_settings_to_kit();

// Name used for a game key in the [keys] section ("Z", "Return", "Up",
// "music_down", ...); nullptr when the scan code is no game key.
const char* game_key_name(int game_key);
