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

TEST(KeyMapping, KeysByTheirSdlNames) {
    const std::pair<const char*, int> names[] = {
        {"LEFT_CTRL", KEY_LCTRL}, {"right ctrl", KEY_RCTRL}, {"LEFT_SHIFT", KEY_LSHIFT},
        {"RIGHT_SHIFT", KEY_RSHIFT}, {"LEFT_ALT", KEY_LALT}, {"RIGHT_ALT", KEY_RALT},
        {"TAB", KEY_TAB}, {"-", KEY_MINUS}, {"=", KEY_EQUALS}, {"PAGEUP", 201},
        {"KEYPAD_7", 71}, {"F12", KEY_F12}, {"M", KEY_M},
    };
    for (auto [name, code] : names) EXPECT_EQ(kit_scan_code_from_name(name), code) << name;
    // Unknown names, a name SDL knows without a scan code here, and names
    // longer than any key's.
    for (const char* name : {"NOKEY", "", "AUDIOMUTE", "LEFT_CTRL_LEFT_CTRL_LEFT_CTRL_LEFT_CTRL_LEFT_CTRL_LEFT_CTRL_X"})
        EXPECT_EQ(kit_scan_code_from_name(name), 0) << name;
    EXPECT_EQ(kit_scan_code_from_name(nullptr), 0);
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
