// The game's keys per context: which raw keyboard keys and gamepad buttons
// press each game key on the play screens, the menus and the editor. The
// kit reports the raw devices; the mapper set here turns them into the
// game keys of the current game mode's context, so that key_hold and
// kit_key_down always mean "the game key of this context".
#pragma once

#include <cstdint>
#include <vector>

enum InputContext { CONTEXT_PLAY = 0, CONTEXT_MENUS = 1, CONTEXT_EDITOR = 2, CONTEXT_COUNT = 3 };
// A binding of settings.ini's plain [keys] section: play and the menus
// (never the editor, whose keys are its own, Ctrl+Z among them).
constexpr int kContextPlayAndMenus = -1;

// Keyboard keys (scan codes) and pad buttons (KitPadButton) that press one
// game key in a context instead of its own sources. A binding that lists
// no keyboard key leaves the keyboard as it is, one that lists no pad
// button leaves the pads' default buttons.
struct KeyBinding {
    int game_key;
    std::vector<int> keyboard_keys;
    std::vector<int> pad_buttons = {};
    int context = kContextPlayAndMenus;
};

// The context a game mode reads its keys in.
int input_context_of_mode(int mode);
// "play", "menus", "editor"; "" for none.
const char* input_context_name(int context);

// What presses a game key in a context: keyboard keys (scan codes) and
// pad buttons as bits.
struct KeySources {
    int keys[8];
    int key_count;
    uint32_t pad_buttons;
};
// The sources of `game_key` in `context` under `bindings`: its own key
// and the pads' default buttons, then [keys] where it applies, then the
// context's own lines, each list replacing the one before when given.
KeySources sources_of_game_key(const std::vector<KeyBinding>& bindings, int context, int game_key);

// Builds the per-context tables from `bindings` and makes the kit map the
// devices through them by the current game mode.
void apply_input_bindings(const std::vector<KeyBinding>& bindings);
