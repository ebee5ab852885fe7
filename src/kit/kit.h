// The platform layer: window, back buffer and drawing, pictures, text, sound
// and music, keyboard and mouse, clock, random numbers, file access, current
// directory and file dialogs. Game code reaches the platform only through
// these functions; only files in src/kit talk to SDL, and they reach the
// operating system through the OS door (os/os.h).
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
#include <string>
#include <vector>

#include "kit/portable.h"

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
// The picture (PNG bytes, kept by the caller for the whole run) that
// kit_set_window_icon's resource id stands for.
void kit_add_icon_resource(int resource_id, const unsigned char* png, size_t size);
// The application id the desktop knows the program by (its window class),
// matching its desktop entry.
void kit_set_app_id(const char* app_id);

// Returns 0 on success, -1 on failure.
int kit_startup();
void kit_shutdown();

// Desktop fullscreen (the 1024 x 768 picture centred with black bars) or
// the window; may be called before and after kit_startup.
void kit_set_fullscreen(bool on);
bool kit_fullscreen();
// How the picture is scaled to the window: 0 nearest-neighbour for whole
// scales and linear otherwise, 1 always nearest-neighbour, 2 always linear.
void kit_set_scaling(int mode);

// -2 selects the back buffer; returns 0 on success.
int kit_set_draw_target(int target);

// 0 normally; non-zero once the window was closed or SIGINT or SIGTERM
// came in. While the window is not active (unfocused or minimised) it waits
// until it is active again.
int kit_message_pump();

// SIGINT and SIGTERM ask the program to end: kit_startup starts watching
// for them (tools without the kit call this themselves), after which the
// message pump reports them like the close box and kit_stop_signal() gives
// the signal's number (0 while none came). A second one ends the program
// at once.
void kit_watch_stop_signals();
int kit_stop_signal();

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

// A screen-sized picture is decoded at its first draw, unless
// kit_decode_image_soon hands it to the background decoding first (one that
// will be drawn at a moment that must not wait for it).
int kit_load_image(const char* path);
void kit_decode_image_soon(int handle);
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
// One item of kit_draw_list: a picture with its top-left corner at
// (x1, y1), or a filled box covering x1..x2-1, y1..y2-1 in `colour`.
enum KitDrawItemKind { KIT_ITEM_IMAGE = 0, KIT_ITEM_BOX = 1 };
struct KitDrawItem {
    int kind;
    int x1, y1, x2, y2;
    int handle;
    uint32_t colour;
};
// Draws the items in order, each exactly as kit_draw_image(x1, y1, handle,
// transparent) or kit_draw_box(x1, y1, x2, y2, colour, 1) would, for the
// cost of one call (a broken block's 16 pieces, each on its box).
void kit_draw_list(const KitDrawItem* items, int count, int transparent);
// Default font (16 px fixed-pitch gothic), top-left corner at (x, y).
void kit_draw_text(int x, int y, uint32_t colour, const char* format, ...)
    KIT_PRINTF_FORMAT(4, 5);

// Saves the rectangle (right/bottom exclusive) of the back buffer as a
// 24-bit BMP. Returns 0 on success.
int kit_save_screenshot(int x1, int y1, int x2, int y2, const char* path);

// ---- input ------------------------------------------------------------------
// All the input of one pass: keys by DirectInput scan code (1 down), the
// mouse position on the logical screen (not clamped) and the buttons (bit 0
// left, bit 1 right, bit 2 middle).
struct KitInput {
    uint8_t keys[256];
    int32_t mouse_x;
    int32_t mouse_y;
    int32_t buttons;
};
// Takes the devices once, at the start of a pass, and splits what they
// hold into the game's input and the system's keys. The game's input is
// the record every read below answers until the next take, so a pass sees
// one consistent state, and it is what a replay records and stands in
// for. The system's keys are taken out of it: Escape, F5, F7 to F10, F11
// (after the mapping, so a bound key stands in for them), and Return
// while it is part of Alt+Return (pressed with an Alt key down, until it
// is let go).
const KitInput& kit_take_input();
const KitInput& kit_input();
// Makes `input` the record that this pass's reads answer; the system's
// keys stay those of the devices.
void kit_replace_input(const KitInput& input);
// The system's keys of the devices at the last take, 1 meaning down (all
// other entries 0; Return stands for Alt+Return).
void kit_read_system_keys(char keys[256]);
// The reads of the pass's record. Fills 256 entries, 1 meaning down.
void kit_read_all_keys(char keys[256]);
int kit_key_down(int scan_code);
// Bit 0 left, bit 1 right, bit 2 middle.
int kit_mouse_buttons();
// Logical-screen coordinates, not clamped.
void kit_mouse_position(int* x, int* y);
// The mouse pointer is hidden while it is inside x1..x2-1, y1..y2-1 of
// the logical screen and shown elsewhere; an empty area shows it
// everywhere. Checked at every call, so callers call it once per pass.
void kit_hide_pointer_over(int x1, int y1, int x2, int y2);
bool kit_pointer_hidden();
// A key, mouse button or gamepad button pressed and let go again between
// two takes counts as down in the next take (for that one pass): a quick
// tap is never lost. Keys held across a take read as they are.
//
// Gamepad buttons, raw, as bits of a pad-button set (SDL's game-controller
// numbering; the left stick pushed past about a third of its travel counts
// as the d-pad).
enum KitPadButton {
    KIT_PAD_A = 0, KIT_PAD_B, KIT_PAD_X, KIT_PAD_Y, KIT_PAD_BACK, KIT_PAD_GUIDE, KIT_PAD_START,
    KIT_PAD_LEFT_STICK, KIT_PAD_RIGHT_STICK, KIT_PAD_LEFT_SHOULDER, KIT_PAD_RIGHT_SHOULDER,
    KIT_PAD_UP, KIT_PAD_DOWN, KIT_PAD_LEFT, KIT_PAD_RIGHT,
    KIT_PAD_BUTTON_COUNT
};
// By default gamepads press the game's keys: d-pad and left stick the
// arrows, A Z, B X, X the A key, Y the S key (also the left and right
// shoulders), Start Space, Back C. The default game key of a pad button
// (0 for none). Adds the mappings of a gamecontrollerdb.txt when that file
// exists (bad lines are told once and ignored).
int kit_pad_default_key(int button);
void kit_add_controller_mapping_file(const char* path);
// Short names of the pad buttons ("A", "Start", "LB", "Up", ...); "" for
// none. kit_pad_button_from_name matches them in any case; -1 for none.
const char* kit_pad_button_name(int button);
int kit_pad_button_from_name(const char* name);
// Turns the raw devices (keyboard keys by scan code, 1 down, taps
// included; the pad buttons held, as bits) into the game's keys. The game
// sets one to map keys per screen; without one, the key bindings below and
// the pads' default keys apply. Called at every take, before the system's
// keys are taken out.
using KitKeyMapper = void (*)(const char raw_keys[256], uint32_t pad_buttons, char game_keys[256]);
void kit_set_key_mapper(KitKeyMapper mapper);
// The raw devices of the last take, before any mapping (a binding screen
// waits on them for the new key or button).
void kit_read_raw_devices(char keys[256], uint32_t* pad_buttons);
// Scan code of a keyboard key by its SDL key name in any case, '_' standing
// for a space ("Left Ctrl", "LEFT_CTRL", "F11", "Tab", "-"), or by one of
// the short names LCTRL, RCTRL, LSHIFT, RSHIFT, LALT, RALT, LGUI, RGUI,
// MINUS, EQUALS, COMMA, PERIOD, SLASH, SEMICOLON, APOSTROPHE, GRAVE,
// BACKSLASH, LEFTBRACKET, RIGHTBRACKET, KEYPAD_COMMA. -1 for a name that
// is none of these or a key without a scan code.
int kit_key_from_name(const char* name);
// SDL's name of the key with that scan code ("Left Ctrl"), or its short
// name when SDL's holds a comma (COMMA, KEYPAD_COMMA); "" for none.
std::string kit_key_name(int scan_code);
// The kit's own key bindings, used while no mapper is set: the game key
// `game_key` (a scan code the game reads) is down while any of the
// keyboard keys `keys` is down, and no longer by its own key. Keys without
// a binding press themselves. Read-all-keys and key-down both follow the
// bindings.
void kit_bind_game_key(int game_key, const int* keys, int count);
void kit_clear_key_bindings();

// ---- focus -----------------------------------------------------------------
// With pausing on (the default), losing the window's focus pauses the music
// and every sound until the focus comes back, and is reported once by
// kit_take_focus_lost; with it off nothing happens but the wait (below).
void kit_set_pause_on_focus_loss(bool on);
bool kit_take_focus_lost();
// Whether the sound is paused for a lost focus.
bool kit_sound_paused();

// ---- time and chance --------------------------------------------------------
int kit_now_ms();  // 31-bit millisecond clock
void kit_sleep(int ms);
int kit_random(int n);  // uniform 0..n inclusive
// The generator's whole state: a run started again from the same state
// draws the same numbers.
uint64_t kit_random_state();
void kit_set_random_state(uint64_t state);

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
// The player's volumes, 0..100 percent of the volumes the game sets for
// the music and for the sound effects (100 and 100 until changed).
void kit_set_master_volumes(int music_percent, int effects_percent);
void kit_master_volumes(int* music_percent, int* effects_percent);
// 1 when the window's sound device could not be opened at start-up and the
// game plays on silently; 0 otherwise (and always headless).
int kit_sound_device_missing();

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
// fopen with the path's separators made native. For reading, only regular
// files open (a folder, pipe or device gives null without waiting).
FILE* kit_fopen(const char* path, const char* mode);
// Reads a regular file whole, through the same open as kit_fopen. False
// with errno telling why: the open's error (ENOENT for a missing file),
// EFBIG when it holds more than `limit` bytes, EIO when reading failed.
bool kit_read_file(const char* path, std::vector<uint8_t>& out, uint64_t limit);
// Writes `size` bytes to `path` through a temporary file in the same folder
// and a rename, so an interrupted write never damages the old file. On
// failure errno tells why.
bool kit_write_file_atomic(const char* path, const void* data, size_t size);
// Creates a folder and the folders above it that are missing.
bool kit_make_directories(const char* path);
// Removes the temporaries that writes to `path` left when the program was
// killed mid-write (a write still going on elsewhere is left alone).
// Returns how many were removed.
int kit_remove_write_leftovers(const char* path);
// The same for every file in `folder` whose name ends in `suffix`
// (".vrxr": the temporaries of every replay written there).
int kit_remove_write_leftovers_in(const char* folder, const char* suffix);
// Renames `from` to `to` unless something stands at `to` (then false with
// errno EEXIST); on any failure `from` stays as it was.
bool kit_rename_without_replacing(const char* from, const char* to);
// The local date and time as "YYYYMMDD-HHMMSS".
std::string kit_local_time_stamp();
// Moves a damaged file out of the way, for the player or a tool to look at:
// renames `path` to "<path>.bad-YYYYMMDD-HHMMSS" ("-2", "-3"... when that
// name is taken), never over another file. True with the new name in
// `aside`; false, errno telling why, when it could not be moved.
bool kit_set_file_aside(const char* path, std::string& aside);
// The path as the system writes it (the game's '\\' separators made
// native), for messages that name a file.
std::string kit_native_path(const char* path);
// One copy of the game at a time in a folder: kit_lock_folder takes the
// folder for this process until kit_unlock_folder or the process ends.
// 1 when this process holds it, 0 when another running copy does, -1 when
// the folder cannot be locked (missing, or the system refused).
int kit_lock_folder(const char* folder);
void kit_unlock_folder(const char* folder);
// Checks the archive file at `path` (a disk path) and lists its files'
// paths ("image\\BACK01.jpg": names inside the archive joined with '\\').
// False with a one-line reason when it is missing, no archive or corrupt.
bool kit_list_archive(const char* path, std::vector<std::string>& files, std::string& error);
bool kit_get_current_dir(char* buffer, int size);
bool kit_set_current_dir(const char* path);
// The folder part of a path with either separator, up to and including the
// last one ("System/" for "System/settings.ini"); "" for a bare name.
std::string kit_folder_of(const char* path);

// ---- places -------------------------------------------------------------------
// Where an installed game keeps its data, relative to the program's real
// file: "<program folder>/../share/<name>" on this system; "" when the
// program's folder cannot be found. The folder need not exist.
std::string kit_installed_data_dir(const char* name);
// The program's folder when the game runs there as a portable copy that
// keeps the player's files in its own System folder (on Windows, while that
// folder can be written); "" on this system.
std::string kit_portable_game_dir();
// The absolute path of an existing file or folder, links resolved; "" when
// it does not exist.
std::string kit_real_path(const char* path);
// The player's data folder: $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share; "" when there is no home folder.
std::string kit_user_data_home();
// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config.
std::string kit_user_config_dir();
// The player's pictures folder (xdg-user-dir PICTURES), else the home folder.
std::string kit_pictures_dir();
bool kit_is_dir(const char* path);
bool kit_is_file(const char* path);
// The names in a folder (files and folders), sorted, at most `limit`;
// false when the folder cannot be read.
bool kit_list_folder(const char* path, std::vector<std::string>& names, size_t limit);
// Creates `path` and its missing parents, each readable by its owner only
// (0700). True when the folder is there afterwards.
bool kit_make_private_dirs(const char* path);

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
// `title` names the dialog's window; with an empty `file_name` the dialog
// opens in `start_folder` (when not null or empty).
int kit_file_dialog(int kind, const KitFileFilter* filters, int filter_count, const char* default_extension,
                    char* file_name, int capacity, const char* title = nullptr,
                    const char* start_folder = nullptr);
