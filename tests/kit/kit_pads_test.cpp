// Gamepads, driven through SDL's virtual joystick: buttons and sticks reach
// the game as its keys, controllers come and go, bad mappings are ignored.
#include <SDL.h>

#include <cstdlib>

#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"
#include "kit_fixtures.h"

namespace {

// Every pad test starts from a running kit with pads started; the ASSERT stops the test before any
// pad is plugged in if pads_startup fails.
class PadTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(kit::pads_startup());
    }
    // A virtual controller with SDL's standard layout (buttons and axes in
    // SDL_GameControllerButton / SDL_GameControllerAxis order).
    SDL_Joystick* plug_in() {
        // With SDL_CONTROLLER_AXIS_MAX axes, SDL_CONTROLLER_BUTTON_MAX buttons and no hats, each
        // SDL button or axis enum value is also its virtual index, so tests pass the enums
        // straight to SDL_JoystickSetVirtualButton/Axis. A negative result means the attach
        // failed.
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        // The virtual states are set through this open handle, which the caller must later hand to
        // pull_out.
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        // The kit sees the new device only after a rescan; pads_open_count is read after this.
        kit::pads_rescan();
        return joystick;
    }
    // The device index is looked up by instance ID because indices shift when other pads are
    // detached; if none matches, index stays -1 and the detach ASSERT fails.
    void pull_out(SDL_Joystick* joystick) {
        int index = -1;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == SDL_JoystickInstanceID(joystick)) index = i;
        SDL_JoystickClose(joystick);
        ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
        // Rescan after detaching so the kit drops the pad and its held buttons stop counting.
        kit::pads_rescan();
    }
    // The keys of a new pass's input record.
    static std::vector<int> keys_down() {
        // Starts a new pass, so the keys read below reflect the current pad and keyboard state
        // rather than the previous pass.
        kit_take_input();
        char keys[256];
        kit_read_all_keys(keys);
        std::vector<int> down;
        // Keys are collected in index order, so expected vectors in the tests must list keys in
        // that order.
        for (int i = 0; i < 256; ++i)
            if (keys[i]) down.push_back(i);
        return down;
    }
};

// X and the left shoulder both give KEY_A, and Y and the right shoulder both give KEY_S, so two
// buttons can press one key.
TEST_F(PadTest, ButtonsPressTheGameKeys) {
    SDL_Joystick* pad = plug_in();
    ASSERT_EQ(kit::pads_open_count(), 1);
    struct Case {
        SDL_GameControllerButton button;
        int key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, KEY_Z},           {SDL_CONTROLLER_BUTTON_B, KEY_X},
        {SDL_CONTROLLER_BUTTON_X, KEY_A},           {SDL_CONTROLLER_BUTTON_Y, KEY_S},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KEY_A}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KEY_S},
        {SDL_CONTROLLER_BUTTON_START, KEY_SPACE},   {SDL_CONTROLLER_BUTTON_BACK, KEY_C},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KEY_UP},    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KEY_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KEY_LEFT}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KEY_RIGHT},
    };
    EXPECT_TRUE(keys_down().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        SDL_JoystickSetVirtualButton(pad, c.button, 1);
        // Exactly one key: a button never presses extra keys.
        EXPECT_EQ(keys_down(), std::vector<int>{c.key});
        EXPECT_EQ(kit_key_down(c.key), 1);
        SDL_JoystickSetVirtualButton(pad, c.button, 0);
        // Releasing the button clears its key in the very next pass.
        EXPECT_TRUE(keys_down().empty());
    }
    // Guide and the stick buttons press nothing.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_GUIDE, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSTICK, 1);
    // Both buttons are still held here, and together they still press nothing.
    EXPECT_TRUE(keys_down().empty());
    pull_out(pad);
}

TEST_F(PadTest, LeftStickOutsideTheDeadZoneIsAnArrow) {
    SDL_Joystick* pad = plug_in();
    struct Case {
        int x, y;
        std::vector<int> keys;
    } cases[] = {
        {0, 0, {}},
        {-10000, 10000, {}},  // inside the dead zone (a third)
        {-11000, 0, {KEY_LEFT}},
        {32767, 0, {KEY_RIGHT}},
        {0, -32768, {KEY_UP}},
        {20000, 20000, {KEY_RIGHT, KEY_DOWN}},
    };
    // A third of 32767 is about 10922, so 10000 stays inside the dead zone and -11000 leaves it;
    // negative Y is up, and a diagonal past the zone on both axes gives two arrows.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, Sint16(c.x));
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, Sint16(c.y));
        EXPECT_EQ(keys_down(), c.keys);
    }
    // The right stick moves nothing.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    // The left stick is centred first, so any key seen here could only come from the right stick.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    EXPECT_TRUE(keys_down().empty());
    pull_out(pad);
}

TEST_F(PadTest, ControllersComeAndGoAndActAsOne) {
    SDL_Joystick* first = plug_in();
    SDL_Joystick* second = plug_in();
    EXPECT_EQ(kit::pads_open_count(), 2);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_B, 1);
    kit_sim_set_key(KEY_C, true);  // the keyboard still counts
    // Keys from both pads and the simulated keyboard merge into one record.
    EXPECT_EQ(keys_down(), (std::vector<int>{KEY_Z, KEY_X, KEY_C}));
    kit_sim_set_key(KEY_C, false);
    pull_out(first);
    EXPECT_EQ(kit::pads_open_count(), 1);
    // The first pad's A is still set when it is pulled out, yet KEY_Z no longer appears.
    EXPECT_EQ(keys_down(), std::vector<int>{KEY_X});
    pull_out(second);
    EXPECT_EQ(kit::pads_open_count(), 0);
    EXPECT_TRUE(keys_down().empty());
    // A pad plugged in after all were removed is counted again.
    SDL_Joystick* again = plug_in();
    EXPECT_EQ(kit::pads_open_count(), 1);
    pull_out(again);
}

TEST_F(PadTest, RejectedMappingsAreToldOnceAndIgnored) {
    const std::string good = "03000000aaaa0000bbbb000000000000,Test Pad,a:b0,b:b1,platform:Linux,";
    testing::internal::CaptureStderr();
    // The text mixes a comment, one well-formed line, a malformed line ending in CRLF and a blank
    // line; both calls are expected to return 1.
    EXPECT_EQ(kit::add_controller_mappings("# comment\n" + good + "\nnot a mapping\r\n\n", "test-source"), 1);
    EXPECT_EQ(kit::add_controller_mappings("garbage,\n", "test-source"), 1);
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("test-source"), std::string::npos) << told;
    // find equal to rfind means the source name appears exactly once in stderr across both calls.
    EXPECT_EQ(told.find("test-source"), told.rfind("test-source")) << "told once: " << told;
    // A mapping file with bad lines and a huge one: nothing breaks.
    write_file(dir + "/gamecontrollerdb.txt", std::vector<uint8_t>(good.begin(), good.end()));
    kit_add_controller_mapping_file((dir + "/gamecontrollerdb.txt").c_str());
    // 5 << 20 is 5,242,880 bytes of 'x', a file with no valid mapping line.
    write_file(dir + "/big.txt", std::vector<uint8_t>(size_t(5) << 20, 'x'));
    kit_add_controller_mapping_file((dir + "/big.txt").c_str());
    kit_add_controller_mapping_file((dir + "/missing.txt").c_str());
    SDL_Joystick* pad = plug_in();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    // After the good, huge and missing files, the standard pad still maps A to KEY_Z.
    EXPECT_EQ(keys_down(), std::vector<int>{KEY_Z});
    pull_out(pad);
}

}  // namespace
