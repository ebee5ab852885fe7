// The main loop through the headless script runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <array>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/shared_state.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "shell/main_loop.h"
#include "test_support.h"

using namespace vrexion_test;
using nlohmann::json;

namespace {


// Red, green, blue of pixel (x, y) in a 1024 x 768 24-bit BMP (rows stored
// bottom-up).
std::array<int, 3> bmp_pixel(const std::vector<unsigned char>& bmp, int x, int y) {
    size_t at = 54 + size_t(767 - y) * 1024 * 3 + size_t(x) * 3;
    return {bmp[at + 2], bmp[at + 1], bmp[at]};
}

std::vector<unsigned char> save_bytes_with(size_t offset, int32_t value) {
    std::vector<unsigned char> bytes(1776, 0);
    bytes[0] = 1;
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

}  // namespace

TEST(MainLoop, StartsAtTheBootLogoWithANewGame) {
    std::string dir = make_game_dir(false);
    json state = run_and_dump(dir, "run 1");
    EXPECT_EQ(state["game_mode"], -1);
    EXPECT_EQ(state["pass"], 1);
    EXPECT_EQ(state["save"]["stage_unlock_flags"][0], 1);
    EXPECT_EQ(state["save"]["ball_stock"], 11);
    EXPECT_EQ(state["save"]["custom_palette_blue"][41], 255);
}

TEST(MainLoop, EscapeEndsTheProgramInThatPass) {
    std::string dir = make_game_dir(false);
    ScriptResult result = run_script(dir,
                                     "run 2\nset save.ball_stock 77\ndown ESCAPE\nrun 1\n"
                                     "dump " + dir + "/after.json\n");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(file_exists(dir + "/after.json")) << "no pass may run after Escape";
}

TEST(MainLoop, EscapeLeavesEvenTheDataErrorScreen) {
    std::string dir = make_game_dir(false);
    ScriptResult result = run_script(dir, "mode -101\nrun 3\ntap RETURN\ntap Z\ndown ESCAPE\nrun 1\ndump " + dir + "/x.json\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(file_exists(dir + "/x.json"));
}

TEST(MainLoop, UnlockAllNeedsF1AndF12InTheSamePass) {
    struct Case {
        const char* script;
        int unlocked_stage_100;
    } cases[] = {
        {"down F1\ndown F12\nrun 1", 1},
        {"down F1\nrun 1\ndown F12\nrun 1", 0},
        {"down F12\nrun 2\nup F12\nrun 1\ndown F1\nrun 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string dir = make_game_dir(false);
        json state = run_and_dump(dir, c.script);
        EXPECT_EQ(state["save"]["stage_unlock_flags"][99], c.unlocked_stage_100);
        EXPECT_FALSE(file_exists(dir + "/System/Data_00.ppt")) << "unlocking does not save";
    }
}

TEST(MainLoop, HiddenSwitchHoldsTheStockFromTheFirstPass) {
    std::string dir = make_game_dir(false);
    write_bytes(dir + "/System/Data_00.ppt", save_bytes_with(1764, 836913));
    json state = run_and_dump(dir, "run 1");
    EXPECT_EQ(state["save"]["ball_stock"], 99999999);
    state = run_and_dump(dir, "run 1\nset save.ball_stock 3\nrun 1");
    EXPECT_EQ(state["save"]["ball_stock"], 99999999);

    std::string plain = make_game_dir(false);
    write_bytes(plain + "/System/Data_00.ppt", save_bytes_with(1764, 836912));
    EXPECT_EQ(run_and_dump(plain, "run 1")["save"]["ball_stock"], 0);
}

TEST(MainLoop, FrameRateReadOutSamplesOncePerSecond) {
    std::string dir = make_game_dir(false);
    // The clock starts at 0 and each pass lasts 25 ms: the first sample is
    // taken in pass 40, until then the read-out shows the initial 16 ms.
    EXPECT_DOUBLE_EQ(run_and_dump(dir, "run 39")["frame_rate"].get<double>(), 62.5);
    EXPECT_DOUBLE_EQ(run_and_dump(dir, "run 40")["frame_rate"].get<double>(), 40.0);
}

TEST(MainLoop, ErrorScreens) {
    std::string dir = make_game_dir(false);
    // The data-error screen goes back to the main menu by Return, Z or X.
    for (const char* key : {"RETURN", "Z", "X"})
        EXPECT_EQ(run_and_dump(dir, std::string("mode -101\nrun 2\ntap ") + key + "\nrun 2")["game_mode"], 1) << key;
    // The editor-error screen hands over to the editor in the same pass.
    json state = run_and_dump(dir, "mode -100\nrun 2\ntap Z");
    EXPECT_EQ(state["game_mode"], -2);
    EXPECT_EQ(run_and_dump(dir, "mode -100\nrun 2\ntap RETURN")["game_mode"], -2);
    EXPECT_EQ(run_and_dump(dir, "mode -100\nrun 2\ntap X")["game_mode"], -100);
}

TEST(MainLoop, EditorErrorScreenDrawsTheEditorInTheHandOverPass) {
    // As after a failed dialog: the editor was fully faded in when it left.
    std::string dir = make_game_dir(true);
    ScriptResult result = run_script(dir, "set fade_level 255\nmode -100\nrun 2\nshot " + dir +
                                              "/error.bmp\ntap Z\nshot " + dir + "/editor.bmp\n");
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<unsigned char> error = read_bytes(dir + "/error.bmp"), editor = read_bytes(dir + "/editor.bmp");
    ASSERT_EQ(error.size(), 54u + 1024u * 768u * 3u);
    ASSERT_EQ(editor.size(), error.size());
    EXPECT_NE(editor, error) << "the editor must draw over the error picture in the pass of the key";
}

TEST(MainLoop, ReadOutIsDrawnUnderTheBrightnessTheScreenLeft) {
    // The main menu's fade-in leaves a low draw brightness; a pass with no
    // screen keeps it, and the red read-out is drawn dimmed by it.
    std::string dir = make_game_dir(false);
    json state = run_and_dump(dir, "set menu_state 0\nset menu_fade_level 0\nmode 1\nrun 1\nmode 99\nrun 1\nshot " +
                                       dir + "/dim.bmp");
    int brightness = state["draw_brightness"][0];
    ASSERT_LT(brightness, 255);
    std::vector<unsigned char> bmp = read_bytes(dir + "/dim.bmp");
    ASSERT_EQ(bmp.size(), 54u + 1024u * 768u * 3u);
    int brightest_red = 0;
    for (int y = 748; y < 768; ++y)
        for (int x = 954; x < 1024; ++x) brightest_red = std::max(brightest_red, bmp_pixel(bmp, x, y)[0]);
    EXPECT_EQ(brightest_red, brightness);
}

TEST(MainLoop, F5WritesA24BitScreenshotThroughTheSaveDialog) {
    std::string dir = make_game_dir(false);
    ScriptResult result = run_script(dir, "run 2\ndialog " + dir + "/shot\ntap F5\nrun 1\ntap F5\nrun 1\n");
    ASSERT_EQ(result.status, 0) << result.output;
    // The default extension is added to a name without one; the second F5
    // found no answer queued and counts as cancelled.
    std::vector<unsigned char> bmp = read_bytes(dir + "/shot.bmp");
    ASSERT_GE(bmp.size(), 54u);
    int32_t width, height;
    int16_t bits;
    std::memcpy(&width, bmp.data() + 18, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    std::memcpy(&bits, bmp.data() + 28, 2);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(std::abs(height), 768);
    EXPECT_EQ(bits, 24);

    // The shot holds what the screen drew, taken before the corner overlay
    // and the frame-rate read-out: with no screen it is all black, while
    // the presented frame shows the read-out.
    ScriptResult bare = run_script(dir, "mode 99\nrun 1\ndialog " + dir + "/bare.bmp\ntap F5\nshot " + dir + "/frame.bmp\n");
    ASSERT_EQ(bare.status, 0) << bare.output;
    std::vector<unsigned char> bare_bmp = read_bytes(dir + "/bare.bmp");
    ASSERT_EQ(bare_bmp.size(), 54u + 1024u * 768u * 3u);
    EXPECT_TRUE(std::all_of(bare_bmp.begin() + 54, bare_bmp.end(), [](unsigned char b) { return b == 0; }));
    std::vector<unsigned char> frame = read_bytes(dir + "/frame.bmp");
    ASSERT_EQ(frame.size(), bare_bmp.size());
    EXPECT_FALSE(std::all_of(frame.begin() + 54, frame.end(), [](unsigned char b) { return b == 0; }));
}

TEST(MainLoop, ScriptErrorsAndUntilModeStatus) {
    std::string dir = make_game_dir(false);
    ScriptResult bad = run_script(dir, "run 1\nfly away\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find(":2:"), std::string::npos) << bad.output;
    EXPECT_EQ(run_script(dir, "tap NOKEY\n").status, 2);
    // Modifier and other keys by name, held keys combining with a tap.
    EXPECT_EQ(run_script(dir, "down LCTRL\ndown RSHIFT\ntap Z\nup LCTRL\ntap RCTRL\ntap LSHIFT\ntap LALT\n"
                              "tap RALT\ntap TAB\ntap MINUS\ntap EQUALS\ntap F7\ntap PAGEUP\ntap KEYPAD_7\n")
                  .status,
              0);
    EXPECT_EQ(run_script(dir, "until-mode 5 10\n").status, 3);
    EXPECT_EQ(run_script(dir, "mode 7\nuntil-mode 7 1\n").status, 0);
    EXPECT_EQ(run_script(dir, "close\nrun 5\n").status, 0);
}

// The kit's clock counts 31 bits of milliseconds and wraps after about 24.8
// days; pacing and the read-out's once-a-second sample measure across it.
TEST(MainLoop, PassTimesAreMeasuredAcrossTheClockWrap) {
    struct Case { int start, now, expected; };
    const Case cases[] = {
        {1000, 1025, 25},
        {0x7FFFFFF0, 0x7FFFFFFF, 15},
        {0x7FFFFFF0, 9, 25},             // 16 ms before the wrap, 9 after
        {0x7FFFFC18 + 500, 500, 1000},   // a sample interval spanning the wrap
    };
    for (const Case& c : cases) EXPECT_EQ(ms_since(c.start, c.now), c.expected) << c.start << " -> " << c.now;
}

// A game left running for 24.8 days reaches the clock's wrap: the passes
// around it keep their 25 ms (and the deadline's sum does not overflow).
TEST(MainLoop, PacingHoldsAcrossTheClockWrap) {
    std::string dir = make_game_dir(false);
    ASSERT_TRUE(kit_set_current_dir(dir.c_str()));
    kit_sim_enable();
    ASSERT_TRUE(shell_startup());
    ASSERT_TRUE(shell_pass_paced());
    kit_sleep(0x7FFFFFFF - kit_now_ms() - 60);
    ASSERT_TRUE(shell_pass_paced());  // late: the schedule starts again from here
    const int start = kit_now_ms();
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(shell_pass_paced());
    EXPECT_LT(kit_now_ms(), start);  // the clock has wrapped
    EXPECT_EQ(ms_since(start, kit_now_ms()), 8 * 25);
    shell_shutdown();
}

// A key down holds one pass more than before, a key up holds 0, wherever
// the key sits among the 256 and whatever its neighbours do.
TEST(MainLoop, KeyHoldCountersCountThePassesAKeyIsDown) {
    kit_sim_enable();
    ASSERT_EQ(kit_startup(), 0);
    std::memset(key_hold, 0, sizeof key_hold);
    const struct {
        int code;
        int32_t before;
        bool first_down, second_down;
        int32_t after_first, after_second;
    } keys[] = {
        {0, 41, true, true, 42, 43},   // first of all, already held
        {1, 3, false, false, 0, 0},    // up beside a key down
        {7, 0, true, false, 1, 0},     // last of a group of eight, let go
        {8, 0, true, true, 1, 2},      // first of the next group
        {100, 9, false, true, 0, 1},   // up in a group with no key down
        {255, 0, true, true, 1, 2},    // last of all
    };
    for (const auto& key : keys) key_hold[key.code] = key.before;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (const auto& key : keys) kit_sim_set_key(key.code, pass == 0 ? key.first_down : key.second_down);
        update_key_hold_counters(key_hold);
        int32_t wanted[256] = {};
        for (const auto& key : keys) wanted[key.code] = pass == 0 ? key.after_first : key.after_second;
        for (int code = 0; code < 256; ++code) EXPECT_EQ(key_hold[code], wanted[code]) << code;
    }
    kit_shutdown();
}

// Presenting waits for the retrace of a simulated display: the loop still
// runs 40 passes a second and the read-out says so.
TEST(MainLoop, FortyPassesASecondBehindVsync) {
    for (int hz : {0, 60, 75, 144}) {
        SCOPED_TRACE(hz);
        std::string dir = make_game_dir(false);
        ASSERT_TRUE(kit_set_current_dir(dir.c_str()));
        kit_sim_enable();
        kit_sim_set_display_refresh(hz);
        ASSERT_TRUE(shell_startup());
        ASSERT_TRUE(shell_pass_paced());  // the schedule starts with the first pass
        int start = kit_now_ms();
        for (int i = 0; i < 2400; ++i) ASSERT_TRUE(shell_pass_paced());
        int took = ms_since(start, kit_now_ms());
        EXPECT_NEAR(took, 60000, 600);
        char read_out[32];
        std::snprintf(read_out, sizeof read_out, "%.1f", shell_frame_rate());
        EXPECT_STREQ(read_out, "40.0");
        shell_shutdown();
        kit_sim_set_display_refresh(0);
    }
}

TEST(MainLoop, ScriptKeyNamesCoverEveryKeyByItsUpperCaseName) {
    std::string dir = make_game_dir(false);
    std::string script;
    for (const char* name : {"LCTRL", "RCTRL", "LSHIFT", "RSHIFT", "LALT", "RALT", "TAB", "MINUS", "EQUALS",
                             "F1", "F6", "F11", "F12", "PAGEDOWN", "BACKSPACE", "LEFT_CTRL", "KEYPAD_ENTER"})
        script += std::string("down ") + name + "\nrun 1\nup " + name + "\n";
    ScriptResult result = run_script(dir, script + "tap Y\n");
    EXPECT_EQ(result.status, 0) << result.output;
    for (const char* bad : {"lctrl", "Tab", "NOSUCHKEY"}) {
        ScriptResult refused = run_script(dir, std::string("tap ") + bad + "\n");
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_NE(refused.output.find("unknown key"), std::string::npos) << refused.output;
    }
}

// SIGTERM and SIGINT end the headless runner at its next pass, through the
// normal shut-down, with 128 + the signal as its status; a second one ends
// it at once.
TEST(MainLoop, StopSignalsEndTheScriptRunner) {
    const std::string dir = make_game_dir(false);
    write_bytes(dir + "/long.script", std::vector<unsigned char>{'r', 'u', 'n', ' ', '9', '9', '9', '9', '9', '9', '9', '9', '\n'});
    for (int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        Child child = start_program({bin_path("vrexion-script"), "--dir", dir, dir + "/long.script"}, dir, dir + "/out");
        usleep(300000);
        ::kill(child.pid, signal_number);
        EXPECT_EQ(wait_program(child, 20), 128 + signal_number);
        EXPECT_NE(read_text(dir + "/out").find("stopped by signal"), std::string::npos) << read_text(dir + "/out");
    }
}
