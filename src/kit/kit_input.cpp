// Keyboard and mouse (SDL state in window mode, set by calls in simulation
// mode), the millisecond clock and the random generator.
#include <SDL.h>

#include <cstring>
#include <string>

#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

namespace kit {
namespace {

char sim_keys[256];
int sim_mouse_x = 0, sim_mouse_y = 0;
int sim_buttons = 0;
// What every input read of the pass answers: taken once at the start of
// the pass (in simulation mode the simulated state, which only changes
// between passes, is written through to it at once).
KitInput pass_input{};
int64_t sim_clock = 0;
int sim_refresh_hz = 0;

// Game key bindings: binding_count[g] keyboard keys press game key g
// instead of its own key.
constexpr int kMaxBoundKeys = 8;
uint8_t binding_count[256];
uint8_t bound_keys[256][kMaxBoundKeys];
// The game keys that have bindings, in order: a pass looks at these alone.
uint8_t bound_game_keys[256];
int bound_game_key_count = 0;
bool pointer_hidden = false;
uint64_t random_state = 1;

// SDL scancode -> DirectInput scan code, for every key that has one.
struct KeyPair {
    SDL_Scancode sdl;
    int code;
};
constexpr KeyPair kKeyPairs[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_F13, 100}, {SDL_SCANCODE_F14, 101}, {SDL_SCANCODE_F15, 102},
    {SDL_SCANCODE_INTERNATIONAL2, 112}, {SDL_SCANCODE_INTERNATIONAL1, 115},
    {SDL_SCANCODE_INTERNATIONAL4, 121}, {SDL_SCANCODE_INTERNATIONAL5, 123},
    {SDL_SCANCODE_INTERNATIONAL3, 125}, {SDL_SCANCODE_KP_EQUALS, 141},
    {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_KP_COMMA, 179},
    {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197}, {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201}, {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207}, {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220}, {SDL_SCANCODE_APPLICATION, 221}, {SDL_SCANCODE_POWER, 222},
    {SDL_SCANCODE_SLEEP, 223},
};

// splitmix64: small, fast, and the same sequence on every machine.
uint32_t next_random() {
    uint64_t z = (random_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 32);
}

}  // namespace

int scan_code_from_sdl(int sdl_scancode) {
    for (const KeyPair& pair : kKeyPairs)
        if (pair.sdl == sdl_scancode) return pair.code;
    return 0;
}

int64_t clock_ms() { return sim_mode ? sim_clock : int64_t(SDL_GetTicks64()); }

void sim_wait_for_retrace() {
    if (sim_refresh_hz <= 0) return;
    // The next retrace strictly after now, rounded up to the millisecond.
    int64_t frame = sim_clock * sim_refresh_hz / 1000 + 1;
    sim_clock = (frame * 1000 + sim_refresh_hz - 1) / sim_refresh_hz;
}

void input_reset() {
    std::memset(sim_keys, 0, sizeof sim_keys);
    sim_mouse_x = sim_mouse_y = 0;
    sim_buttons = 0;
    pointer_hidden = false;
    pass_input = KitInput{};
}

void seed_random_from_clock() { random_state = SDL_GetPerformanceCounter() ^ (uint64_t(SDL_GetTicks64()) << 32); }

}  // namespace kit

using namespace kit;

namespace {

// The keyboard as it is, by scan code: 1 for a key down, 0 for a key up.
void read_keyboard(char keys[256]) {
    if (sim_mode) {
        std::memcpy(keys, sim_keys, 256);
        return;
    }
    std::memset(keys, 0, 256);
    if (!started) return;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (const KeyPair& pair : kKeyPairs)
        if (int(pair.sdl) < count && state[pair.sdl]) keys[pair.code] = 1;
}

// The game keys as the bindings make them: a key without bindings is its
// own keyboard key, a bound one is down when any of its keyboard keys is.
void apply_bindings(const char keyboard[256], char keys[256]) {
    std::memcpy(keys, keyboard, 256);
    for (int i = 0; i < bound_game_key_count; ++i) {
        const int game_key = bound_game_keys[i];
        char down = 0;
        for (int k = 0; k < binding_count[game_key]; ++k) down |= keyboard[bound_keys[game_key][k]];
        keys[game_key] = down;
    }
}

void list_bound_game_keys() {
    bound_game_key_count = 0;
    for (int game_key = 0; game_key < 256; ++game_key)
        if (binding_count[game_key] != 0) bound_game_keys[bound_game_key_count++] = uint8_t(game_key);
}

int read_buttons() {
    if (sim_mode) return sim_buttons;
    if (!started) return 0;
    Uint32 state = SDL_GetMouseState(nullptr, nullptr);
    int bits = 0;
    if (state & SDL_BUTTON_LMASK) bits |= 1;
    if (state & SDL_BUTTON_RMASK) bits |= 2;
    if (state & SDL_BUTTON_MMASK) bits |= 4;
    return bits;
}

void read_mouse_position(int* x, int* y) {
    int mx = 0, my = 0;
    if (sim_mode) {
        mx = sim_mouse_x;
        my = sim_mouse_y;
    } else if (started && window) {
        if (SDL_GetMouseFocus() == window) {
            SDL_GetMouseState(&mx, &my);
        } else {
            // Outside the window: the desktop position relative to the
            // window, so the position is not clamped to the window's edge.
            int gx = 0, gy = 0, wx = 0, wy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            SDL_GetWindowPosition(window, &wx, &wy);
            mx = gx - wx;
            my = gy - wy;
        }
        // Back through the picture's place in the window.
        int sx = 0, sy = 0;
        if (window_to_screen(mx, my, &sx, &sy)) {
            mx = sx;
            my = sy;
        }
    }
    *x = mx;
    *y = my;
}

// Everything the game reads of the input devices: the keyboard through
// the key bindings, the gamepads pressing their keys, the mouse. Every
// step writes 1 for a key down and 0 for a key up, so the keys are taken
// over as they are.
void read_input(KitInput& input) {
    char keyboard[256], keys[256];
    read_keyboard(keyboard);
    apply_bindings(keyboard, keys);
    pads_read(keys);
    std::memcpy(input.keys, keys, sizeof input.keys);
    int x = 0, y = 0;
    read_mouse_position(&x, &y);
    input.mouse_x = x;
    input.mouse_y = y;
    input.buttons = read_buttons();
}

}  // namespace

const KitInput& kit_take_input() {
    read_input(pass_input);
    return pass_input;
}

const KitInput& kit_input() { return pass_input; }

void kit_replace_input(const KitInput& input) { pass_input = input; }

void kit_read_all_keys(char keys[256]) {
    if (!keys) return;
    for (int code = 0; code < 256; ++code) keys[code] = pass_input.keys[code] ? 1 : 0;
}

int kit_key_down(int scan_code) {
    if (scan_code < 0 || scan_code > 255) return 0;
    return pass_input.keys[scan_code] ? 1 : 0;
}

void kit_bind_game_key(int game_key, const int* keys, int count) {
    if (game_key < 0 || game_key > 255 || !keys || count <= 0) return;
    int stored = 0;
    for (int i = 0; i < count && stored < kMaxBoundKeys; ++i)
        if (keys[i] > 0 && keys[i] < 256) bound_keys[game_key][stored++] = uint8_t(keys[i]);
    binding_count[game_key] = uint8_t(stored);
    list_bound_game_keys();
}

void kit_clear_key_bindings() {
    std::memset(binding_count, 0, sizeof binding_count);
    list_bound_game_keys();
}

// Names a settings file may give a key besides SDL's own (those with a
// comma cannot stand in a comma-separated list).
const struct {
    const char* short_name;
    SDL_Scancode sdl;
} kShortNames[] = {
    {"LCTRL", SDL_SCANCODE_LCTRL},   {"RCTRL", SDL_SCANCODE_RCTRL},
    {"LSHIFT", SDL_SCANCODE_LSHIFT}, {"RSHIFT", SDL_SCANCODE_RSHIFT},
    {"LALT", SDL_SCANCODE_LALT},     {"RALT", SDL_SCANCODE_RALT},
    {"LGUI", SDL_SCANCODE_LGUI},     {"RGUI", SDL_SCANCODE_RGUI},
    {"MINUS", SDL_SCANCODE_MINUS},   {"EQUALS", SDL_SCANCODE_EQUALS},
    {"COMMA", SDL_SCANCODE_COMMA},   {"PERIOD", SDL_SCANCODE_PERIOD},
    {"SLASH", SDL_SCANCODE_SLASH},   {"SEMICOLON", SDL_SCANCODE_SEMICOLON},
    {"APOSTROPHE", SDL_SCANCODE_APOSTROPHE}, {"GRAVE", SDL_SCANCODE_GRAVE},
    {"BACKSLASH", SDL_SCANCODE_BACKSLASH},   {"LEFTBRACKET", SDL_SCANCODE_LEFTBRACKET},
    {"RIGHTBRACKET", SDL_SCANCODE_RIGHTBRACKET},
    {"KEYPAD_COMMA", SDL_SCANCODE_KP_COMMA},
};

std::string kit_key_name(int scan_code) {
    for (const KeyPair& pair : kKeyPairs) {
        if (pair.code != scan_code) continue;
        const char* name = SDL_GetScancodeName(pair.sdl);
        if (!std::strchr(name, ',')) return name;
        for (const auto& entry : kShortNames)
            if (entry.sdl == pair.sdl) return entry.short_name;
        return "";
    }
    return "";
}

int kit_mouse_buttons() { return pass_input.buttons; }

void kit_mouse_position(int* x, int* y) {
    if (x) *x = pass_input.mouse_x;
    if (y) *y = pass_input.mouse_y;
}

int kit_key_from_name(const char* name) {
    if (!name || !*name) return -1;
    for (const auto& entry : kShortNames)
        if (SDL_strcasecmp(name, entry.short_name) == 0) {
            int code = scan_code_from_sdl(entry.sdl);
            return code > 0 ? code : -1;
        }
    std::string spaced = name;
    for (char& c : spaced)
        if (c == '_') c = ' ';
    // SDL compares key names without regard to case.
    SDL_Scancode sdl = SDL_GetScancodeFromName(spaced.c_str());
    if (sdl == SDL_SCANCODE_UNKNOWN) return -1;
    int code = scan_code_from_sdl(sdl);
    return code > 0 ? code : -1;
}

void kit_hide_pointer_over(int x1, int y1, int x2, int y2) {
    int x = 0, y = 0;
    kit_mouse_position(&x, &y);
    bool hide = x >= x1 && x < x2 && y >= y1 && y < y2;
    if (!sim_mode && started && window && hide != pointer_hidden) SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    pointer_hidden = hide;
}

bool kit_pointer_hidden() { return pointer_hidden; }

int kit_now_ms() { return int(clock_ms() & 0x7FFFFFFF); }

void kit_sleep(int ms) {
    if (ms <= 0) return;
    if (sim_mode) sim_clock += ms;
    else SDL_Delay(Uint32(ms));
}

int kit_random(int n) {
    if (n <= 0) return 0;
    // Rejection keeps every value of 0..n equally likely.
    const uint32_t range = uint32_t(n) + 1;
    const uint32_t limit = uint32_t((uint64_t(1) << 32) / range * range - 1);
    uint32_t value;
    do value = next_random();
    while (value > limit);
    return int(value % range);
}

void kit_sim_set_display_refresh(int hz) { sim_refresh_hz = hz > 0 && hz <= 1000 ? hz : 0; }
uint64_t kit_random_state() { return random_state; }
void kit_set_random_state(uint64_t state) { random_state = state; }

void kit_sim_seed(unsigned seed) { random_state = seed; }
void kit_sim_set_key(int scan_code, bool down) {
    if (scan_code < 0 || scan_code >= 256) return;
    sim_keys[scan_code] = down ? 1 : 0;
    read_input(pass_input);
}
void kit_sim_set_keys(const int* scan_codes, const bool* down, int count) {
    if (!scan_codes || !down) return;
    for (int i = 0; i < count; ++i)
        if (scan_codes[i] >= 0 && scan_codes[i] < 256) sim_keys[scan_codes[i]] = down[i] ? 1 : 0;
}
void kit_sim_set_mouse(int x, int y) {
    sim_mouse_x = x;
    sim_mouse_y = y;
    read_input(pass_input);
}
void kit_sim_set_button(int bit, bool down) {
    if (bit < 0 || bit > 2) return;
    sim_buttons = down ? (sim_buttons | (1 << bit)) : (sim_buttons & ~(1 << bit));
    read_input(pass_input);
}
