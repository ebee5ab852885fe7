// The game's input beyond the kit: bindings per context (play, menus,
// editor) for keys and pad buttons, taps between two passes, the window's
// focus, and the settings screen that changes all of them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/game_mode.h"
#include "core/settings.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"
#include "shell/main_loop.h"
#include "test_support.h"

using namespace vrexion_test;
using nlohmann::json;

namespace {

void write_settings(const std::string& dir, const std::string& text) {
    write_bytes(dir + "/System/settings.ini", std::vector<unsigned char>(text.begin(), text.end()));
}

const std::string kToTitle = "until-mode 0 400\nrun 60\n";
// Stage 1 running after its fade-in.
const std::string kStage1 = "set stage_index 0\nset saved_stock 11\nset stage_step 0\nmode 3\nrun 70\n";
// The editor entered through the test hook, its fade-in waited out.
const std::string kEnterEditor = "mode -2\nrun 55\n";
// The normal block from the palette, then one cell of the grid drawn.
const std::string kNormalBlock = "mouse 810 234\npress LEFT\nrun 1\nrelease LEFT\nrun 1\n";
const std::string kDrawCell = kNormalBlock + "mouse 170 170\npress LEFT\nrun 1\nrelease LEFT\nrun 1\n";

int filled_cells(const json& state) {
    int filled = 0;
    for (const json& cell : state["grid"]) filled += cell.get<int>() != 0;
    return filled;
}

}  // namespace

// A key down and up again between two passes is seen in one pass, as a
// press, and not after: the options cursor moves one entry. A mouse click
// as quick draws in the editor.
TEST(Taps, AQuickTapIsSeenOnceAndAQuickClickDraws) {
    std::string dir = make_game_dir();
    json moved = run_and_dump(dir, kToTitle + "mode 7\nset options_cursor 0\nrun 2\ntap-quick DOWN\nrun 5");
    EXPECT_EQ(moved["frontend"]["options"]["cursor"], 1);
    json drawn = run_and_dump(dir, kToTitle + kEnterEditor + kNormalBlock + "mouse 170 170\nrun 2\nclick-quick LEFT\nrun 3");
    EXPECT_EQ(drawn["game_mode"], -2);
    EXPECT_EQ(filled_cells(drawn), 1);
}

// A run paused and quit by taps alone plays back from its replay to the
// same end: the taps are in the recorded input.
TEST(Taps, AReplayOfTapsPlaysBackTheSame) {
    std::string dir = make_game_dir();
    ScriptResult recorded = run_script(dir, kStage1 + "tap-quick SPACE\nrun 3\ntap-quick RETURN\nuntil-mode 2 200\n"
                                                      "save-replay " + dir + "/taps.vrxr\n");
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    ScriptResult played = run_script(dir, "replay " + dir + "/taps.vrxr\n");
    EXPECT_EQ(played.status, 0) << played.output;
}

// [keys] binds in play and the menus, never in the editor, where Ctrl
// alone stays Ctrl; [keys.CONTEXT] binds in that context alone.
TEST(Bindings, EachContextReadsItsOwnKeys) {
    struct Case {
        const char* settings;
        std::string script;
        int mode;  // the game mode the script ends in
    };
    const Case cases[] = {
        // The shared section in the menus: Ctrl decides as Z does.
        {"[keys]\nZ = Z, Left Ctrl\n", kToTitle + "tap LCTRL\nrun 30", MODE_MAIN_MENU},
        // A binding of play alone leaves the menus' keys as they are.
        {"[keys.play]\nReturn = J\n", kToTitle + "tap J\nrun 30", MODE_TITLE},
        {"[keys.menus]\nReturn = J\n", kToTitle + "tap J\nrun 30", MODE_MAIN_MENU},
        {"[keys.menus]\nReturn = J\n", kToTitle + "tap RETURN\nrun 30", MODE_TITLE},
        // The editor's own: F starts the test play, T no longer does.
        {"[keys.editor]\nT = F\n", kToTitle + kEnterEditor + kDrawCell + "tap F\nrun 60", MODE_PLAY},
        {"[keys.editor]\nT = F\n", kToTitle + kEnterEditor + kDrawCell + "tap T\nrun 60", MODE_EDITOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + c.script);
        std::string dir = make_game_dir();
        write_settings(dir, c.settings);
        EXPECT_EQ(run_and_dump(dir, c.script)["game_mode"], c.mode);
    }
}

// The fault the shared section had: with Z bound to Ctrl as well, Ctrl
// alone in the editor undid the last stroke. Now the stroke stays, and
// Ctrl+Z still undoes.
TEST(Bindings, ABindingOfPlayKeepsTheEditorsCtrl) {
    std::string dir = make_game_dir();
    write_settings(dir, "[keys]\nZ = Z, Left Ctrl\n");
    json ctrl = run_and_dump(dir, kToTitle + kEnterEditor + kDrawCell + "run 2\ntap LCTRL\nrun 3");
    EXPECT_EQ(filled_cells(ctrl), 1);
    json undo = run_and_dump(dir, kToTitle + kEnterEditor + kDrawCell + "run 2\ndown LCTRL\ntap Z\nup LCTRL\nrun 3");
    EXPECT_EQ(filled_cells(undo), 0);
    // In play the same Ctrl is Z: a bound Space pauses only there.
    write_settings(dir, "[keys.play]\nSpace = P\n");
    EXPECT_EQ(run_and_dump(dir, kStage1 + "tap P\nrun 2")["play"]["play_phase"], 5);
    EXPECT_EQ(run_and_dump(dir, kStage1 + "tap SPACE\nrun 2")["play"]["play_phase"], 0);
}

// Pad buttons are bound per context like keys: the A button presses Z
// everywhere by default and Space too in play once bound there.
TEST(Bindings, PadButtonsFollowTheContext) {
    std::string dir = make_game_dir(false);
    write_settings(dir, "[keys.play]\nSpace = Pad A\n");
    ASSERT_TRUE(kit_set_current_dir(dir.c_str()));
    kit_sim_enable();
    ASSERT_TRUE(shell_startup());
    ASSERT_TRUE(kit::pads_startup());
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    kit::pads_rescan();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    struct Case {
        int mode;
        bool space;
    } cases[] = {{MODE_TITLE, false}, {MODE_PLAY, true}, {MODE_EDITOR, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        game_mode = c.mode;
        kit_take_input();
        EXPECT_EQ(kit_key_down(KEY_Z), 1);
        EXPECT_EQ(kit_key_down(KEY_SPACE), c.space ? 1 : 0);
    }
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    game_mode = MODE_TITLE;
    shell_shutdown();
}

// Losing the focus in play opens the pause menu; anywhere it pauses the
// sound until the focus is back; the setting turns both off.
TEST(Focus, LossPausesThePlayAndTheSound) {
    std::string dir = make_game_dir();
    json lost = run_and_dump(dir, kStage1 + "focus lost\nrun 2");
    EXPECT_EQ(lost["play"]["play_phase"], 5);
    EXPECT_EQ(lost["window"]["sound_paused"], true);
    json back = run_and_dump(dir, kStage1 + "focus lost\nrun 2\nfocus back\nrun 2");
    EXPECT_EQ(back["play"]["play_phase"], 5) << "the pause menu stays for the player";
    EXPECT_EQ(back["window"]["sound_paused"], false);
    json title = run_and_dump(dir, kToTitle + "focus lost\nrun 2");
    EXPECT_EQ(title["game_mode"], MODE_TITLE);
    EXPECT_EQ(title["window"]["sound_paused"], true);

    write_settings(dir, "pause_on_focus_loss = false\n");
    json off = run_and_dump(dir, kStage1 + "focus lost\nrun 2");
    EXPECT_EQ(off["play"]["play_phase"], 0);
    EXPECT_EQ(off["window"]["sound_paused"], false);
}
