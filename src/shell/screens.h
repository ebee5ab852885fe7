// One function per screen, each called once per pass by the main loop
// while the game mode selects it.
//
//   mode  screen                 mode  screen
//   -101  data-error screen         2  stage select
//   -100  editor-error screen       3  play screen
//     -2  stage editor              4  ending roll
//     -1  boot logo                 5  extra mode select
//      0  title screen              6  target game
//      1  main menu                 7  options screen
#pragma once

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
};

void stage_editor_screen();
// Returns 1 in the pass in which the logo has finished.
int boot_logo_screen();
void title_screen();
void main_menu_screen();
void stage_select_screen();
void play_screen();
void ending_roll_screen();
void extra_mode_select_screen();
void target_game_screen();
void options_screen();
