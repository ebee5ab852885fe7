// The game mode: which screen runs in the next pass.
//
//   mode  screen                 mode  screen
//   -101  data-error screen         2  stage select
//   -100  editor-error screen       3  play screen
//     -2  stage editor              4  ending roll
//     -1  boot logo                 5  extra mode select
//      0  title screen              6  target game
//      1  main menu                 7  options screen
//                                   8  stage set list
//                                  12  settings screen
//
// Screens hand over through enter_screen; each screen function lives in
// its own room (frontend, play, editor, modes) and the shell runs the one
// that the game mode selects.
#pragma once

#include <cstdint>

enum GameMode : int {
    MODE_DATA_ERROR = -101,
    MODE_EDITOR_ERROR = -100,
    MODE_EDITOR = -2,
    MODE_BOOT_LOGO = -1,
    MODE_TITLE = 0,
    MODE_MAIN_MENU = 1,
    MODE_STAGE_SELECT = 2,
    MODE_PLAY = 3,
    MODE_ENDING_ROLL = 4,
    MODE_EXTRA_SELECT = 5,
    MODE_TARGET_GAME = 6,
    MODE_OPTIONS = 7,
    MODE_SET_LIST = 8,
    MODE_SETTINGS = 12,
};

// Screen of the next pass.
extern int32_t game_mode;

// Hands over to `mode` from the next pass on and runs the entered screen's
// own set-up (the state every way into that screen starts from). What
// depends on where the player comes from (stage index, stage step, music)
// is set by the leaving screen. Defined by the shell, which knows every
// screen.
void enter_screen(int mode);
