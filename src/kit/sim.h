// Headless simulation mode of the kit (its headless backend), used by the
// script runner and tests.
// In this mode there is no window and no audio device: drawing goes to the
// same software back buffer, the clock advances only by kit_sleep (so one
// paced pass is exactly 25 ms), random numbers come from a seeded
// generator, input comes from the calls below, sounds and music "play" for
// their decoded length in simulated time, and file dialogs answer from a
// queue.
#pragma once

#include <cstdint>
#include <string>

// Must be called before kit_startup.
void kit_sim_enable();
bool kit_sim_enabled();
void kit_sim_seed(unsigned seed);

void kit_sim_set_key(int scan_code, bool down);
// Several keys at once, for loops that run whole passes: unlike the
// calls around it, the input the game reads changes only at the next
// kit_take_input (the start of a pass), not at once.
void kit_sim_set_keys(const int* scan_codes, const bool* down, int count);
void kit_sim_set_mouse(int x, int y);
void kit_sim_set_button(int bit, bool down);  // bit 0 left, 1 right, 2 middle
// The window losing (false) or getting back (true) the focus.
void kit_sim_set_focus(bool focused);
// Stand-in for a display with vertical sync: with hz > 0 every present
// waits on the simulated clock until the next retrace of a display of that
// refresh rate (retraces at k * 1000 / hz ms); 0 (the default) presents at
// once.
void kit_sim_set_display_refresh(int hz);
// Drawing on (the default) or off. While off, passes whose frames nobody
// reads cost only the game's logic: clearing, every drawing call and
// presenting do nothing (the last presented frame stays as it was).
void kit_sim_set_drawing(bool on);
// The asset files stay as they are for the rest of the run (a fuzzer over
// the build's own pictures and sounds): music measured once keeps its
// length without its file being read again. Off by default, and off again
// at kit_shutdown; a file rewritten under the same name is then noticed.
void kit_sim_assets_fixed(bool on);
// Makes the next message pump report that the window was closed.
void kit_sim_close_window();

// Answer for the next file dialog: a path (taken as given; relative paths
// are relative to the current directory), or cancel.
void kit_sim_queue_dialog(const std::string& path);
void kit_sim_queue_dialog_cancel();

// The last presented frame, written as PNG (or BMP when the name ends in
// .bmp). Returns true on success.
bool kit_sim_write_last_frame(const char* path);

// Introspection for dumps and tests.
int kit_sim_dialog_count();                 // dialogs run so far
std::string kit_music_path();               // playing music's path, "" if none
void kit_draw_brightness(int rgb[3]);

// 0xRRGGBB of the back buffer as drawn so far (kit_sim_pixel) or of the last
// presented frame (kit_sim_frame_pixel); 0 outside the screen.
uint32_t kit_sim_pixel(int x, int y);
uint32_t kit_sim_frame_pixel(int x, int y);
