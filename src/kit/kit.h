// The platform layer: window, back buffer and drawing, pictures, text, sound
// and music, keyboard and mouse, clock, random numbers, file access, current
// directory and file dialogs. Game code reaches the platform only through
// these functions; only files in src/kit talk to SDL or the operating system.
//
// Conventions the game relies on:
// - Handles are int; -1 means "failed" and every call taking a handle
//   quietly does nothing for -1 or any unknown handle.
// - Coordinates are on the 1024 x 768 logical screen, origin top-left.
// - Drawing state (draw brightness, blend mode, clip rectangle) lasts until
//   changed.
// - Paths use '\' or '/' as separators and are relative to the current
//   directory; the kit turns them into native paths.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// ---- set-up (before kit_startup) -------------------------------------------
void kit_set_screen_mode(int width, int height, int bits, int refresh_hz);
// Window scale: factor of the 1024 x 768 screen; a vertical factor of -1
// means "same as horizontal". Never called: default window size.
void kit_set_window_scale(double horizontal, double vertical);
void kit_set_window_mode(int windowed);
void kit_set_window_resizable(int resizable, int fit_picture);
void kit_set_window_title(const char* title);
void kit_set_log_output(int on);
void kit_set_window_icon(int resource_id);

// Returns 0 on success, -1 on failure.
int kit_startup();
void kit_shutdown();

// -2 selects the back buffer; returns 0 on success.
int kit_set_draw_target(int target);

// 0 normally; non-zero once the window was closed. While the window is not
// active (unfocused or minimised) it waits until it is active again.
int kit_message_pump();

// ---- back buffer and drawing ------------------------------------------------
void kit_clear_screen();
void kit_present();
// Right and bottom edges exclusive, clamped to the screen; an empty
// rectangle suppresses all drawing.
void kit_set_clip_rect(int x1, int y1, int x2, int y2);

uint32_t kit_rgb(int red, int green, int blue);
// Every later drawing is multiplied by value / 255 per channel.
void kit_set_draw_brightness(int red, int green, int blue);
// 0 opaque; 1 alpha blending with opacity param / 255.
void kit_set_blend_mode(int mode, int param);

int kit_load_image(const char* path);
// Cuts `total` tiles, numbered row by row, into out[0..total-1]; all -1 on
// failure. Returns 0 or -1.
int kit_load_tile_strip(const char* path, int total, int columns, int rows, int tile_width,
                        int tile_height, int* out);
// A handle on part of another picture (shares its pixels).
int kit_cut_image(int x, int y, int width, int height, int source);
void kit_image_size(int handle, int* width, int* height);

// Top-left corner at (x, y). With `transparent`, pure black pixels are
// skipped and the picture's alpha channel is applied.
void kit_draw_image(int x, int y, int handle, int transparent);
void kit_draw_image_f(float x, float y, int handle, int transparent);
// Picture centre at (x, y); positive angle (radians) turns clockwise on
// screen; `mirror` flips left-right.
void kit_draw_image_rotated(double x, double y, double scale, double angle, int handle,
                            int transparent, int mirror = 0);
// Covers x1..x2-1, y1..y2-1; an outline when not filled.
void kit_draw_box(int x1, int y1, int x2, int y2, uint32_t colour, int fill);
void kit_draw_line(int x1, int y1, int x2, int y2, uint32_t colour, int thickness = 1);
// Default font (16 px fixed-pitch gothic), top-left corner at (x, y).
void kit_draw_text(int x, int y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Saves the rectangle (right/bottom exclusive) of the back buffer as a
// 24-bit BMP. Returns 0 on success.
int kit_save_screenshot(int x1, int y1, int x2, int y2, const char* path);

// ---- input ------------------------------------------------------------------
// Fills 256 entries by DirectInput scan code, 1 meaning down.
void kit_read_all_keys(char keys[256]);
int kit_key_down(int scan_code);
// Scan code of a key named as SDL names it, in any case, with '_' for a
// space ("LEFT_CTRL", "KEYPAD_7", "PAGEUP"); 0 for a name with no key.
int kit_scan_code_from_name(const char* name);
// Bit 0 left, bit 1 right, bit 2 middle.
int kit_mouse_buttons();
// Logical-screen coordinates, not clamped.
void kit_mouse_position(int* x, int* y);

// ---- time and chance --------------------------------------------------------
int kit_now_ms();  // 31-bit millisecond clock
void kit_sleep(int ms);
int kit_random(int n);  // uniform 0..n inclusive

// ---- sound and music --------------------------------------------------------
enum { KIT_PLAY_ONCE = 1, KIT_PLAY_LOOP = 3 };
// A sound with `buffers` (at most 10) overlapping plays.
int kit_load_sound(const char* path, int buffers);
// Plays on the handle's next buffer (the oldest one when all play).
void kit_play_sound(int handle, int play_type, int restart = 1);
int kit_sound_playing(int handle);
// 0..255, an attenuation of 1000 x log10(volume / 255) hundredths of a dB.
void kit_set_sound_volume(int volume, int handle);
void kit_play_music(const char* path, int play_type);
void kit_stop_music();
int kit_music_playing();

// ---- pixel images (CPU-side, for the picture import) -----------------------
int kit_load_pixel_image(const char* path);
int kit_pixel_image_size(int handle, int* width, int* height);  // 0 or -1
int kit_read_pixel(int handle, int x, int y, int* red, int* green, int* blue, int* alpha);
void kit_free_pixel_image(int handle);

// ---- files ------------------------------------------------------------------
// Extension under which a folder's archive is looked for ("pack": the
// folder `image` may stand as the archive file `image.pack`).
void kit_set_archive_extension(const char* extension);
// Reads an asset (picture, sound, music) whole, from a loose file or from
// the archive that stands for one of its folders. False when not found.
bool kit_read_asset(const char* path, std::vector<uint8_t>& out);
// fopen with the path's separators made native.
FILE* kit_fopen(const char* path, const char* mode);
// Writes `size` bytes to `path` through a temporary file in the same folder
// and a rename, so an interrupted write never damages the old file.
bool kit_write_file_atomic(const char* path, const void* data, size_t size);
bool kit_get_current_dir(char* buffer, int size);
bool kit_set_current_dir(const char* path);

// ---- file dialogs -----------------------------------------------------------
struct KitFileFilter {
    const char* display;  // "Vrexionファイル {*.vrex}"
    const char* pattern;  // "*.vrex" or "*.png;*.jpg"
};
enum { KIT_DIALOG_OPEN = 0, KIT_DIALOG_SAVE = 1 };
// Runs a modal file dialog. `file_name` (capacity `capacity`) holds the
// path the dialog opens with and receives the chosen path. A name without
// extension gets `default_extension` (when not null or empty). Returns 1
// when a path was chosen, 0 when cancelled or no dialog could be shown. An
// open dialog only returns existing files; a save dialog accepts new names.
int kit_file_dialog(int kind, const KitFileFilter* filters, int filter_count, const char* default_extension,
                    char* file_name, int capacity);
