// The settings screen end to end: every row changed by keys (and the
// volume by the mouse), found in settings.ini and in effect, a binding made
// on its page, and the way back to where it was opened.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "test_support.h"

using namespace vrexion_test;
using nlohmann::json;

namespace {

const std::string kToOptions = "until-mode 0 400\nrun 60\nmode 7\nset options_cursor 2\nrun 2\n";
// S (or a click on the entry) opens the screen.
const std::string kToSettings = kToOptions + "tap S\nrun 2\n";

std::string taps(const char* key, int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += std::string("tap ") + key + "\nrun 1\n";
    return script;
}

bool has_line(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

}  // namespace

TEST(SettingsScreen, EveryRowIsKeptAndInEffect) {
    std::string dir = make_game_dir();
    std::string script = kToSettings + "dump " + dir + "/opened.json\nshot " + dir + "/settings.png\n";
    script += "tap LEFT\nrun 1\n" + taps("DOWN", 1) + "tap LEFT\nrun 1\ntap LEFT\nrun 1\n";  // music 90, effects 80
    script += "dump " + dir + "/effects.json\n";
    script += taps("DOWN", 1) + "tap RETURN\nrun 1\n";  // fullscreen on
    script += taps("DOWN", 1) + "tap RIGHT\nrun 1\n";   // 800 x 600
    script += taps("DOWN", 1) + "tap RIGHT\nrun 1\n";   // sharp
    script += taps("DOWN", 1) + "tap RETURN\nrun 1\n";  // no frame-rate read-out
    script += taps("DOWN", 1) + "tap RETURN\nrun 1\n";  // no pause on a lost focus
    script += taps("DOWN", 1) + "tap RETURN\nrun 1\n";  // assist on
    // The bindings' page: Space (the third row) in play pressed by J.
    script += taps("DOWN", 1) + "tap RETURN\nrun 1\n" + taps("DOWN", 2) + "tap RETURN\nrun 2\ntap J\nrun 2\n";
    script += "shot " + dir + "/bindings.png\ndump " + dir + "/bindings.json\n";
    script += "tap X\nrun 1\n" + taps("DOWN", 1) + "tap RETURN\nrun 2\n";  // back, then BACK
    script += "dump " + dir + "/left.json\n";
    // In effect: J pauses a stage, the volumes reached the kit.
    script += "set stage_index 0\nset saved_stock 11\nset stage_step 0\nmode 3\nrun 70\ntap J\nrun 2\n";
    ScriptResult result = run_script(dir, script + "dump " + dir + "/play.json\n");
    ASSERT_EQ(result.status, 0) << result.output;

    EXPECT_EQ(read_dump(dir + "/opened.json")["game_mode"], 12);
    json effects = read_dump(dir + "/effects.json");
    EXPECT_EQ(effects["window"]["music_volume"], 90);
    EXPECT_EQ(effects["window"]["effects_volume"], 80);
    EXPECT_EQ(effects["frontend"]["sounds"]["SE03"], true) << "the new effects volume is heard";
    json bindings = read_dump(dir + "/bindings.json");
    EXPECT_EQ(bindings["frontend"]["settings"]["page"], 1);
    EXPECT_EQ(bindings["frontend"]["settings"]["binding_wait"], 0);
    json left = read_dump(dir + "/left.json");
    EXPECT_EQ(left["game_mode"], 7);
    EXPECT_EQ(left["window"]["fullscreen"], true);
    EXPECT_EQ(left["save"]["window_size_option"], 1);
    json play = read_dump(dir + "/play.json");
    EXPECT_EQ(play["play"]["play_phase"], 5);
    EXPECT_EQ(play["play"]["ball_speed"], 3) << "stage 1's speed 4, one step slower with assist on";

    const std::string ini = read_text(dir + "/System/settings.ini");
    for (const char* line : {"fullscreen = true", "scaling = sharp", "music_volume = 90", "effects_volume = 80",
                             "show_frame_rate = false", "pause_on_focus_loss = false", "assist = yes", "[keys.play]",
                             "Space = J"})
        EXPECT_TRUE(has_line(ini, line)) << line << " in\n" << ini;
}

// A hand-written file is read back as the screen shows it, and the
// defaults of a context come back from its page.
TEST(SettingsScreen, DefaultsComeBackPerContext) {
    std::string dir = make_game_dir();
    const std::string text = "[keys]\nSpace = P\n[keys.editor]\nT = F\n";
    write_bytes(dir + "/System/settings.ini", std::vector<unsigned char>(text.begin(), text.end()));
    // A click on the options screen's entry opens it too; row 8 opens the
    // page in play; its restore row follows the game keys.
    std::string script = kToOptions + "mouse 500 540\npress LEFT\nrun 1\nrelease LEFT\nrun 2\n";
    script += taps("DOWN", 8) + "tap RETURN\nrun 1\n";
    script += "set binding_cursor 25\nrun 1\ntap RETURN\nrun 2\n";  // after the 25 game keys
    ScriptResult result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string ini = read_text(dir + "/System/settings.ini");
    EXPECT_TRUE(has_line(ini, "[keys.menus]")) << ini;  // what [keys] still does in the menus
    EXPECT_TRUE(has_line(ini, "Space = P")) << ini;
    EXPECT_TRUE(has_line(ini, "[keys.editor]")) << ini;
    EXPECT_FALSE(has_line(ini, "[keys.play]")) << ini;
}

// From the pause menu: O opens the settings, leaving them returns to the
// same paused stage.
TEST(SettingsScreen, ThePauseMenuOpensItAndGetsItBack) {
    std::string dir = make_game_dir();
    std::string script = "set stage_index 0\nset saved_stock 11\nset stage_step 0\nmode 3\nrun 70\ntap SPACE\nrun 2\n";
    script += "tap O\nrun 2\ndump " + dir + "/settings.json\ntap X\nrun 2\n";
    json back = run_and_dump(dir, script);
    EXPECT_EQ(read_dump(dir + "/settings.json")["game_mode"], 12);
    EXPECT_EQ(back["game_mode"], 3);
    EXPECT_EQ(back["play"]["play_phase"], 5);
}
