// The program's start-up, its one loop pass, the pacing between passes and
// shut-down, shared by the windowed game and the headless script runner.
// The loop itself belongs to the entry point: a desktop loop runs
// shell_pass and shell_pace back to back; a host that calls back once per
// display frame (a browser) runs one shell_pass per call.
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
// Stores what the player would lose if the program ended now: the save
// record when it changed and the kept replays still to be written (as
// quitting does), not while a replay is watched. The page calls it when it
// is hidden or closed, between passes. True when something was stored and
// everything was.
bool shell_keep_records();
// One pass of the main loop: input, the screen, the frame presented. It
// never sleeps. Returns false when the program ends.
bool shell_pass();
// Sleeps until the deadline of the pass just run: passes start 25 ms
// apart on a schedule (a pass that ran late starts the schedule again
// from its own start). Headless, the clock advances by exactly what is
// left of the 25 ms.
void shell_pace();
// shell_pass, then shell_pace when the program goes on: one paced pass,
// as the entry points' loops and headless test loops run it.
bool shell_pass_paced();
void shell_shutdown();
// False when the program ended on a quit whose save of the records (the
// save record, the kept replays) failed or was not allowed; the entry
// points turn it into their exit status.
bool shell_quit_saved();

// Number of passes run so far.
int shell_pass_count();
// The frame-rate read-out, sampled once a second: passes per second over
// the last second, pass start to pass start (62.5 until the first sample,
// which measures the one pass it is taken in). A pass samples at the time
// its pacing ends, and draws what it sampled.
double shell_frame_rate();

// Milliseconds from start_ms to now_ms on the kit's 31-bit clock, across
// its wrap (after about 24.8 days of running).
int ms_since(int start_ms, int now_ms);

// The F5 screenshot: save dialog, then the back buffer as BMP.
void take_screenshot();
