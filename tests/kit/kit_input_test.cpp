// Keyboard mapping, simulated input, clock and random numbers.
#include <SDL.h>

#include <set>

#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"
#include "kit_fixtures.h"

namespace {

using InputTest = KitTest;

TEST(KeyMapping, GameKeysMapToTheirScanCodes) {
    const std::pair<SDL_Scancode, int> keys[] = {
        {SDL_SCANCODE_ESCAPE, KEY_ESCAPE}, {SDL_SCANCODE_Y, 21},      {SDL_SCANCODE_RETURN, KEY_RETURN},
        {SDL_SCANCODE_A, KEY_A},           {SDL_SCANCODE_S, KEY_S},   {SDL_SCANCODE_Z, KEY_Z},
        {SDL_SCANCODE_X, KEY_X},           {SDL_SCANCODE_C, KEY_C},   {SDL_SCANCODE_SPACE, KEY_SPACE},
        {SDL_SCANCODE_F1, 59},             {SDL_SCANCODE_F5, 63},     {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_UP, 200},            {SDL_SCANCODE_DOWN, 208},  {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},         {SDL_SCANCODE_1, 2},       {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_F11, 87},            {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_KP_ENTER, 156},      {SDL_SCANCODE_KP_0, 82},   {SDL_SCANCODE_DELETE, 211},
    };
    for (auto [sdl, code] : keys) EXPECT_EQ(kit::scan_code_from_sdl(sdl), code) << SDL_GetScancodeName(sdl);
    EXPECT_EQ(kit::scan_code_from_sdl(SDL_SCANCODE_UNKNOWN), 0);
    // No two SDL keys of the main block share a code by mistake.
    std::set<int> letters;
    for (int sdl = SDL_SCANCODE_A; sdl <= SDL_SCANCODE_Z; ++sdl) letters.insert(kit::scan_code_from_sdl(sdl));
    EXPECT_EQ(letters.size(), 26u);
    EXPECT_EQ(letters.count(0), 0u);
}

TEST(KeyMapping, KeysByName) {
    const std::pair<const char*, int> names[] = {
        {"LCTRL", 29},  {"RCTRL", 157},      {"LSHIFT", 42},     {"RSHIFT", 54},  {"LALT", 56},
        {"RALT", 184},  {"F1", 59},          {"F11", 87},        {"F12", 88},     {"TAB", 15},
        {"MINUS", 12},  {"EQUALS", 13},      {"-", 12},          {"=", 13},       {"Left Ctrl", 29},
        {"left_shift", 42}, {"PAGEUP", 201}, {"BACKSPACE", 14},  {"RETURN", 28},  {"KEYPAD_ENTER", 156},
        {"z", 44},      {"SPACE", 57},       {"DELETE", 211},    {"COMMA", 51},   {"LEFTBRACKET", 26},
        // Unknown names, and keys the scan-code table has no place for.
        {"", -1},       {"NOSUCHKEY", -1},   {"LCTRL ", -1},     {"F24", -1},     {"AC Back", -1},
    };
    for (auto [name, code] : names) EXPECT_EQ(kit_key_from_name(name), code) << '"' << name << '"';
    EXPECT_EQ(kit_key_from_name(nullptr), -1);
}

TEST_F(InputTest, SimulatedKeysMouseAndClose) {
    kit_sim_set_key(KEY_Z, true);
    kit_sim_set_key(KEY_LEFT, true);
    kit_sim_set_key(300, true);  // ignored
    char keys[256];
    kit_read_all_keys(keys);
    EXPECT_EQ(keys[KEY_Z], 1);
    EXPECT_EQ(keys[KEY_LEFT], 1);
    EXPECT_EQ(keys[KEY_X], 0);
    EXPECT_EQ(kit_key_down(KEY_Z), 1);
    kit_sim_set_key(KEY_Z, false);
    EXPECT_EQ(kit_key_down(KEY_Z), 0);
    EXPECT_EQ(kit_key_down(-1), 0);

    kit_sim_set_mouse(-20, 900);  // not clamped
    kit_sim_set_button(0, true);
    kit_sim_set_button(2, true);
    int x, y;
    kit_mouse_position(&x, &y);
    EXPECT_EQ(x, -20);
    EXPECT_EQ(y, 900);
    EXPECT_EQ(kit_mouse_buttons(), 5);
    kit_sim_set_button(0, false);
    EXPECT_EQ(kit_mouse_buttons(), 4);

    EXPECT_EQ(kit_message_pump(), 0);
    kit_sim_close_window();
    EXPECT_NE(kit_message_pump(), 0);
}

TEST_F(InputTest, BoundKeysPressTheirGameKey) {
    const int fire[] = {KEY_J, 29 /* Left Ctrl */};
    kit_bind_game_key(KEY_Z, fire, 2);
    char keys[256];
    struct Case {
        int keyboard_key;
        int z, j;
    } cases[] = {
        {KEY_J, 1, 1},   // the bound key presses Z and stays itself
        {29, 1, 0},
        {KEY_Z, 0, 0},   // Z's own key no longer presses it
        {KEY_X, 0, 0},   // unbound keys press themselves only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard_key);
        kit_sim_set_key(c.keyboard_key, true);
        kit_read_all_keys(keys);
        EXPECT_EQ(keys[KEY_Z], c.z);
        EXPECT_EQ(keys[KEY_J], c.j);
        EXPECT_EQ(kit_key_down(KEY_Z), c.z);
        EXPECT_EQ(keys[KEY_X], c.keyboard_key == KEY_X);
        kit_sim_set_key(c.keyboard_key, false);
    }
    kit_clear_key_bindings();
    kit_sim_set_key(KEY_Z, true);
    EXPECT_EQ(kit_key_down(KEY_Z), 1);
    kit_sim_set_key(KEY_Z, false);

    // Bound again with no valid key, a game key presses itself again; the
    // other bindings stay.
    const int none[] = {0, 300};
    kit_bind_game_key(KEY_Z, fire, 2);
    kit_bind_game_key(KEY_X, fire, 1);
    kit_bind_game_key(KEY_Z, none, 2);
    kit_sim_set_key(KEY_J, true);
    EXPECT_EQ(kit_key_down(KEY_Z), 0);
    EXPECT_EQ(kit_key_down(KEY_X), 1);
    kit_sim_set_key(KEY_J, false);
    kit_sim_set_key(KEY_Z, true);
    EXPECT_EQ(kit_key_down(KEY_Z), 1);
    kit_sim_set_key(KEY_Z, false);
    kit_clear_key_bindings();
}

// The system's keys reach the system's record from the devices only: they
// are not in the game's input (what replays record), and input that stands
// in for the devices (a replay) cannot press them.
TEST_F(InputTest, SystemKeysComeFromTheDevicesAndStayOutOfTheGamesInput) {
    char system[256];
    for (int key : {KEY_ESCAPE, KEY_F5, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11}) {
        SCOPED_TRACE(key);
        kit_sim_set_key(key, true);
        kit_take_input();
        EXPECT_EQ(kit_key_down(key), 0);
        EXPECT_EQ(kit_input().keys[key], 0);
        kit_read_system_keys(system);
        EXPECT_EQ(system[key], 1);
        kit_sim_set_key(key, false);
    }
    // Game keys stay the game's; F1, F6 and F12 are game keys too.
    for (int key : {KEY_Z, KEY_RETURN, KEY_LALT, KEY_F1, KEY_F6, KEY_F12}) {
        SCOPED_TRACE(key);
        kit_sim_set_key(key, true);
        kit_take_input();
        EXPECT_EQ(kit_key_down(key), 1);
        kit_read_system_keys(system);
        EXPECT_EQ(system[key], 0);
        kit_sim_set_key(key, false);
    }
    // A replaced record holding system keys presses none of them.
    KitInput fed{};
    fed.keys[KEY_F5] = fed.keys[KEY_F7] = fed.keys[KEY_F11] = fed.keys[KEY_ESCAPE] = 1;
    kit_take_input();
    kit_replace_input(fed);
    kit_read_system_keys(system);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(system[code], 0) << code;
    // A key bound to stand for F11 is the system's in its place.
    const int j[] = {KEY_J};
    kit_bind_game_key(KEY_F11, j, 1);
    kit_sim_set_key(KEY_J, true);
    kit_take_input();
    kit_read_system_keys(system);
    EXPECT_EQ(system[KEY_F11], 1);
    EXPECT_EQ(kit_key_down(KEY_F11), 0);
    kit_sim_set_key(KEY_J, false);
    kit_clear_key_bindings();
}

// Return pressed while an Alt key is down is the system's Alt+Return until
// it is let go, Alt released or not; pressed before Alt it stays the
// game's.
TEST_F(InputTest, TheReturnOfAltReturnIsTheSystemsUntilLetGo) {
    struct Step {
        int key;
        bool down;
        bool game_return, system_return;
    } steps[] = {
        {KEY_RALT, true, false, false},
        {KEY_RETURN, true, false, true},
        {KEY_RALT, false, false, true},   // still held: still the system's
        {KEY_RETURN, false, false, false},
        {KEY_RETURN, true, true, false},  // Return first, then Alt
        {KEY_LALT, true, true, false},
        {KEY_RETURN, false, false, false},
        {KEY_RETURN, true, false, true},  // Left Alt still down
        {KEY_LALT, false, false, true},
        {KEY_RETURN, false, false, false},
    };
    char system[256];
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.key << (step.down ? " down" : " up"));
        kit_sim_set_key(step.key, step.down);
        kit_take_input();
        kit_read_system_keys(system);
        EXPECT_EQ(kit_key_down(KEY_RETURN), int(step.game_return));
        EXPECT_EQ(system[KEY_RETURN], int(step.system_return));
    }
}

TEST(WindowPicture, FullscreenKeepsFourToThreeAndScalesSharpOnlyWhole) {
    struct Case {
        int out_w, out_h;
        int x, y, w, h;
        bool auto_sharp;
    } cases[] = {
        {1920, 1080, 240, 0, 1440, 1080, false},  // bars left and right
        {1024, 1280, 0, 256, 1024, 768, true},    // bars above and below
        {2048, 1536, 0, 0, 2048, 1536, true},     // HiDPI: twice, whole
        {3840, 2160, 480, 0, 2880, 2160, false},
        {1024, 768, 0, 0, 1024, 768, true},
        {1, 1, 0, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.out_w) + "x" + std::to_string(c.out_h));
        SDL_Rect rect = kit::fitted_picture(c.out_w, c.out_h);
        EXPECT_EQ(rect.x, c.x);
        EXPECT_EQ(rect.y, c.y);
        EXPECT_EQ(rect.w, c.w);
        EXPECT_EQ(rect.h, c.h);
        EXPECT_EQ(kit::scale_is_sharp(rect.w, rect.h, 0), c.auto_sharp);
        EXPECT_TRUE(kit::scale_is_sharp(rect.w, rect.h, 1));
        EXPECT_FALSE(kit::scale_is_sharp(rect.w, rect.h, 2));
    }
    // A stretched window out of 4:3 is no whole scale.
    EXPECT_FALSE(kit::scale_is_sharp(2048, 768, 0));
}

TEST_F(InputTest, PointerHiddenOnlyInsideTheArea) {
    struct Case {
        int x, y;
        bool hidden;
    } cases[] = {{0, 0, true}, {799, 767, true}, {800, 300, false}, {400, 768, false}, {-1, 10, false}};
    for (const Case& c : cases) {
        kit_sim_set_mouse(c.x, c.y);
        kit_hide_pointer_over(0, 0, 800, 768);
        EXPECT_EQ(kit_pointer_hidden(), c.hidden) << c.x << "," << c.y;
    }
    kit_sim_set_mouse(10, 10);
    kit_hide_pointer_over(0, 0, 0, 0);
    EXPECT_FALSE(kit_pointer_hidden());
}

TEST_F(InputTest, ClockAdvancesOnlyBySleep) {
    int start = kit_now_ms();
    EXPECT_EQ(kit_now_ms(), start);
    kit_sleep(25);
    EXPECT_EQ(kit_now_ms(), start + 25);
    kit_sleep(0);
    kit_sleep(-10);
    EXPECT_EQ(kit_now_ms(), start + 25);
}

TEST_F(InputTest, SeededRandomRepeatsAndStaysInRange) {
    auto draw = [](unsigned seed) {
        kit_sim_seed(seed);
        std::vector<int> values;
        for (int i = 0; i < 200; ++i) values.push_back(kit_random(i % 7));
        return values;
    };
    std::vector<int> first = draw(7);
    EXPECT_EQ(draw(7), first);
    EXPECT_NE(draw(8), first);
    for (int i = 0; i < 200; ++i) {
        EXPECT_GE(first[i], 0);
        EXPECT_LE(first[i], i % 7);
    }
    EXPECT_EQ(kit_random(0), 0);
    EXPECT_EQ(kit_random(-5), 0);

    // Every value of 0..2 comes up about equally often.
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i) ++counts[kit_random(2)];
    for (int c : counts) EXPECT_NEAR(c, 10000, 400);
    // The widest range works too.
    for (int i = 0; i < 100; ++i) EXPECT_GE(kit_random(0x7FFFFFFF), 0);
}

}  // namespace
