// The input of a pass, split into the game's and the system's; the key
// bindings and names; the random generator. The devices are read through
// the backend (kit_backend.h).
#include <SDL.h>

#include <cstring>
#include <string>

#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/kit_backend.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

namespace kit {
namespace {

// What every input read of the pass answers: taken once at the start of
// the pass (in the headless mode the simulated devices, which only change
// between passes, are written through to it at once).
KitInput pass_input{};
// The system's keys of the devices, taken with pass_input.
char system_keys[256];
// Return went down while an Alt key was down: it is the system's (Alt+
// Return) until it is let go, and the game does not see it.
bool return_is_system = false;
bool return_was_down = false;  // on the devices, at the last take
// Taken out of the game's input: the screenshot, the volumes, fullscreen
// and quitting work from the devices alone, never from a replay.
constexpr int kSystemKeys[] = {KEY_ESCAPE, KEY_F5, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11};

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

// What went down since the last kit_take_input: a tap that came and went
// between two passes still counts as down for one pass.
char keys_pressed_since_take[256];
int buttons_pressed_since_take = 0;
uint32_t pads_pressed_since_take = 0;
// The raw devices of the last take, taps included.
char raw_keys[256];
uint32_t raw_pad_buttons = 0;
KitKeyMapper key_mapper = nullptr;

// Focus: pausing the sound on a loss is on by default; a loss not yet
// taken by the game.
bool pause_on_focus_loss = true;
bool focus_lost_pending = false;
bool sound_paused_for_focus = false;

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

void note_key_pressed(int scan_code) {
    if (scan_code > 0 && scan_code < 256) keys_pressed_since_take[scan_code] = 1;
}

void note_button_pressed(int bit) {
    if (bit >= 0 && bit <= 2) buttons_pressed_since_take |= 1 << bit;
}

void note_pad_pressed(int button) {
    if (button >= 0 && button < KIT_PAD_BUTTON_COUNT) pads_pressed_since_take |= 1u << button;
}

void note_focus(bool focused) {
    if (!pause_on_focus_loss) return;
    if (!focused) focus_lost_pending = true;
    if (focused == !sound_paused_for_focus) return;
    sound_paused_for_focus = !focused;
    if (started) backend().pause_sound(sound_paused_for_focus);
}

void input_reset() {
    pointer_hidden = false;
    std::memset(keys_pressed_since_take, 0, sizeof keys_pressed_since_take);
    buttons_pressed_since_take = 0;
    pads_pressed_since_take = 0;
    std::memset(raw_keys, 0, sizeof raw_keys);
    raw_pad_buttons = 0;
    focus_lost_pending = false;
    sound_paused_for_focus = false;
    pass_input = KitInput{};
    std::memset(system_keys, 0, sizeof system_keys);
    return_is_system = false;
    return_was_down = false;
}

void seed_random_from_clock() { random_state = SDL_GetPerformanceCounter() ^ (uint64_t(SDL_GetTicks64()) << 32); }

}  // namespace kit

using namespace kit;

namespace {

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

// Without a mapper from the game: the keyboard through the kit's key
// bindings, and the pads pressing their default keys.
void map_by_default(const char keyboard[256], uint32_t pad_buttons, char keys[256]) {
    apply_bindings(keyboard, keys);
    for (int button = 0; button < KIT_PAD_BUTTON_COUNT; ++button)
        if (pad_buttons & (1u << button))
            if (int key = kit_pad_default_key(button)) keys[key] = 1;
}

// The devices (with the taps since the last take when `with_taps`) mapped
// to the game's keys, and the mouse; then the system's keys are taken out
// of what the game gets. Every step writes 1 for a key down and 0 for a
// key up, so the keys are taken over as they are.
void read_input(KitInput& input, bool with_taps) {
    char keyboard[256], keys[256];
    backend().read_keyboard(keyboard);
    uint32_t pad_buttons = pads_read_buttons();
    int buttons = backend().read_buttons();
    if (with_taps) {
        for (int code = 0; code < 256; ++code) keyboard[code] |= keys_pressed_since_take[code];
        pad_buttons |= pads_pressed_since_take;
        buttons |= buttons_pressed_since_take;
        std::memset(keys_pressed_since_take, 0, sizeof keys_pressed_since_take);
        pads_pressed_since_take = 0;
        buttons_pressed_since_take = 0;
    }
    std::memcpy(raw_keys, keyboard, sizeof raw_keys);
    raw_pad_buttons = pad_buttons;
    if (key_mapper) key_mapper(keyboard, pad_buttons, keys);
    else map_by_default(keyboard, pad_buttons, keys);
    const bool return_down = keys[KEY_RETURN] != 0;
    if (!return_down) return_is_system = false;
    else if (!return_was_down && (keys[KEY_LALT] || keys[KEY_RALT])) return_is_system = true;
    return_was_down = return_down;
    std::memset(system_keys, 0, sizeof system_keys);
    for (int code : kSystemKeys) {
        system_keys[code] = keys[code];
        keys[code] = 0;
    }
    if (return_is_system) {
        system_keys[KEY_RETURN] = 1;
        keys[KEY_RETURN] = 0;
    }
    for (int code = 0; code < 256; ++code) input.keys[code] = keys[code] ? 1 : 0;
    int x = 0, y = 0;
    backend().read_pointer(&x, &y);
    input.mouse_x = x;
    input.mouse_y = y;
    input.buttons = buttons;
}

}  // namespace

const KitInput& kit_take_input() {
    read_input(pass_input, true);
    return pass_input;
}

const KitInput& kit_input() { return pass_input; }

void kit::take_devices() { read_input(pass_input, false); }

void kit_read_system_keys(char keys[256]) {
    if (keys) std::memcpy(keys, system_keys, 256);
}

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

void kit_set_key_mapper(KitKeyMapper mapper) { key_mapper = mapper; }

void kit_read_raw_devices(char keys[256], uint32_t* pad_buttons) {
    if (keys) std::memcpy(keys, raw_keys, 256);
    if (pad_buttons) *pad_buttons = raw_pad_buttons;
}

void kit_set_pause_on_focus_loss(bool on) {
    if (!on && sound_paused_for_focus) note_focus(true);
    pause_on_focus_loss = on;
    if (!on) focus_lost_pending = false;
}

bool kit_take_focus_lost() {
    const bool lost = focus_lost_pending;
    focus_lost_pending = false;
    return lost;
}

bool kit_sound_paused() { return sound_paused_for_focus; }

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
    if (started && hide != pointer_hidden) backend().show_pointer(!hide);
    pointer_hidden = hide;
}

bool kit_pointer_hidden() { return pointer_hidden; }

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

uint64_t kit_random_state() { return random_state; }
void kit_set_random_state(uint64_t state) { random_state = state; }

void kit_sim_seed(unsigned seed) { random_state = seed; }
