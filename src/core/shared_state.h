// State shared by every screen: the game mode (core/game_mode.h), the key
// hold counters, the two fade levels, the start-up directory and the shared
// file-dialog settings. Listed in the core room's field table
// (core/state_fields.h).
#pragma once

#include <cstdint>

#include "core/game_mode.h"

// Per scan code: 0 up, 1 pressed in this pass, above 1 held.
extern int32_t key_hold[256];

// Fade-outs of the main menu, stage select, play screen and editor.
extern int32_t fade_level;
// The title's fade-out, main menu fade-in, extra mode select, target game.
extern int32_t menu_fade_level;
// The kit takes brightness 0..255; the fades count a little beyond both
// ends (260 at the top, -5 at the bottom).
inline int brightness_of(int32_t level) { return level < 0 ? 0 : (level > 255 ? 255 : int(level)); }

// Current directory at start-up; restored after every file dialog.
extern char startup_directory[260];

// One settings record shared by every file dialog, filled once by the
// first dialog: the last chosen path is offered by the next dialog.
struct FileDialogSettings {
    bool filled;
    char file_name[260];
    char default_extension[16];
};
extern FileDialogSettings file_dialog_settings;
// Fills the shared settings on first use; `default_extension` is what
// that first fill stores (the stage dialogs give "vrex").
void fill_file_dialog_settings(const char* default_extension);

// True on the pass in which the key went down.
inline bool key_pressed(int scan_code) { return key_hold[scan_code] == 1; }

// Updates the counters from the kit's key states.
void update_key_hold_counters(int32_t counters[256]);
