// The program's start-up, its one loop pass and shut-down, shared by the
// windowed game and the headless script runner.
#pragma once

// Fullscreen (1) or windowed (0) for this run whatever the settings say;
// -1 (the default) follows the settings. Before shell_startup.
void shell_set_window_override(int fullscreen);

// The window game's places (see core/game_places.h): for an installed
// game the data folder becomes the current folder and the save record
// moves to the player's folder. False, after one line on stderr, when the
// data folder lacks the game's files.
bool shell_settle_places(const char* data_option);

// The icon resource the start-up sequence asks the kit for.
inline constexpr int kWindowIconResource = 101;

// Start-up sequence; returns false when the kit cannot start.
bool shell_startup();
// One pass of the main loop; returns false when the program ends.
bool shell_pass();
void shell_shutdown();

// Number of passes run so far.
int shell_pass_count();
// The frame-rate read-out, sampled once a second: passes per second over
// the last second, pass start to pass start (62.5 until the first sample,
// which measures the one pass it is taken in).
double shell_frame_rate();

// Milliseconds from start_ms to now_ms on the kit's 31-bit clock, across
// its wrap (after about 24.8 days of running).
int ms_since(int start_ms, int now_ms);

// The F5 screenshot: save dialog, then the back buffer as BMP.
void take_screenshot();
