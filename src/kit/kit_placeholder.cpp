// Placeholder kit: compiles and links, draws and plays nothing. Replaced
// by the SDL2 kit.
#include <cstdarg>
#include <cstring>
#include <string>
#include <unistd.h>

#include "archive/archive.h"
#include "kit/kit.h"
#include "kit/sim.h"

namespace {
// Simulated milliseconds. Only kit_sleep moves it forward and kit_now_ms reads it, so time stands
// still unless the program sleeps.
int sim_clock = 0;
bool sim_mode = false;
bool close_requested = false;
// The seed of kit_random's sequence. It starts at 1, kit_sim_seed replaces it, and each kit_random
// call advances it.
unsigned random_state = 1;
// Indexed by key code 0..255 and set only through kit_sim_set_key. kit_key_down and
// kit_read_all_keys read it.
char keys_down[256];
int mouse_x, mouse_y, buttons;
}  // namespace

void kit_set_screen_mode(int, int, int, int) {}
void kit_set_window_scale(double, double) {}
void kit_set_window_mode(int) {}
void kit_set_window_resizable(int, int) {}
void kit_set_window_title(const char*) {}
void kit_set_log_output(int) {}
void kit_set_window_icon(int) {}
int kit_startup() { return 0; }
void kit_shutdown() {}
int kit_set_draw_target(int) { return 0; }
// Once kit_sim_close_window has run, every later pump returns 1, because nothing clears the flag.
int kit_message_pump() { return close_requested ? 1 : 0; }
void kit_clear_screen() {}
void kit_present() {}
void kit_set_clip_rect(int, int, int, int) {}
// Packs the colour as 0x00RRGGBB. For example, (255, 128, 0) becomes 0xFF0000 | 0x8000 | 0 =
// 0xFF8000.
uint32_t kit_rgb(int r, int g, int b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }
void kit_set_draw_brightness(int, int, int) {}
void kit_set_blend_mode(int, int) {}
int kit_load_image(const char*) { return -1; }
// Marks every one of the `total` slots as -1, so callers see no tile loaded. `out` must have room
// for `total` entries.
int kit_load_tile_strip(const char*, int total, int, int, int, int, int* out) {
    for (int i = 0; i < total; ++i) out[i] = -1;
    return -1;
}
int kit_cut_image(int, int, int, int, int) { return -1; }
void kit_image_size(int, int* w, int* h) { *w = *h = 0; }
void kit_draw_image(int, int, int, int) {}
void kit_draw_image_f(float, float, int, int) {}
void kit_draw_image_rotated(double, double, double, double, int, int, int) {}
void kit_draw_box(int, int, int, int, uint32_t, int) {}
void kit_draw_line(int, int, int, int, uint32_t, int) {}
void kit_draw_text(int, int, uint32_t, const char*, ...) {}
int kit_save_screenshot(int, int, int, int, const char*) { return -1; }
void kit_read_all_keys(char keys[256]) { std::memcpy(keys, keys_down, 256); }
int kit_key_down(int code) { return code >= 0 && code < 256 ? keys_down[code] : 0; }
int kit_mouse_buttons() { return buttons; }
void kit_mouse_position(int* x, int* y) { *x = mouse_x; *y = mouse_y; }
int kit_now_ms() { return sim_clock; }
// Zero or negative waits leave the clock as it is. A loop that waits for kit_now_ms to change must
// sleep.
void kit_sleep(int ms) { if (ms > 0) sim_clock += ms; }
// The state takes one linear congruential step. Dropping its low 8 bits and taking the rest modulo
// n + 1 gives 0..n inclusive. From seed 1 the state is 1103527590, shifted it is 4310654, and with
// n = 5 the result is 4310654 % 6 = 2.
int kit_random(int n) {
    random_state = random_state * 1103515245u + 12345u;
    return n <= 0 ? 0 : int((random_state >> 8) % unsigned(n + 1));
}
int kit_load_sound(const char*, int) { return -1; }
void kit_play_sound(int, int, int) {}
int kit_sound_playing(int) { return 0; }
void kit_set_sound_volume(int, int) {}
void kit_play_music(const char*, int) {}
void kit_stop_music() {}
int kit_music_playing() { return 0; }
int kit_load_pixel_image(const char*) { return -1; }
int kit_pixel_image_size(int, int*, int*) { return -1; }
int kit_read_pixel(int, int, int, int*, int*, int*, int*) { return -1; }
void kit_free_pixel_image(int) {}
void kit_set_archive_extension(const char* extension) { archive_set_extension(extension); }
bool kit_read_asset(const char*, std::vector<uint8_t>&) { return false; }
FILE* kit_fopen(const char* path, const char* mode) {
    std::string native(path);
    // Backslash separators become '/', so "data\\a.txt" opens as "data/a.txt".
    for (char& ch : native) if (ch == '\\') ch = '/';
    return std::fopen(native.c_str(), mode);
}
bool kit_write_file_atomic(const char* path, const void* data, size_t size) {
    FILE* file = kit_fopen(path, "wb");
    if (!file) return false;
    // fclose runs even after a short write, so the handle is always released. Success needs both
    // the full write and the close.
    bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}
bool kit_get_current_dir(char* buffer, int size) { return getcwd(buffer, size_t(size)) != nullptr; }
bool kit_set_current_dir(const char* path) { return chdir(path) == 0; }
int kit_file_dialog(int, const KitFileFilter*, int, int, const char*, char*, int) { return 0; }

void kit_sim_enable() { sim_mode = true; }
bool kit_sim_enabled() { return sim_mode; }
void kit_sim_seed(unsigned seed) { random_state = seed; }
// Codes outside 0..255 are ignored rather than written past the table. The bool is stored as 0 or
// 1, which kit_key_down returns.
void kit_sim_set_key(int code, bool down) { if (code >= 0 && code < 256) keys_down[code] = down; }
void kit_sim_set_mouse(int x, int y) { mouse_x = x; mouse_y = y; }
// Sets or clears one bit of the button mask. With bits 0 and 2 down the mask is 5; releasing bit 0
// leaves 4.
void kit_sim_set_button(int bit, bool down) { buttons = down ? (buttons | (1 << bit)) : (buttons & ~(1 << bit)); }
void kit_sim_close_window() { close_requested = true; }
void kit_sim_queue_dialog(const std::string&) {}
void kit_sim_queue_dialog_cancel() {}
bool kit_sim_write_last_frame(const char*) { return false; }
int kit_sim_dialog_count() { return 0; }
std::string kit_music_path() { return std::string(); }
// Reports full brightness, 255, on all three channels.
void kit_draw_brightness(int rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 255; }
