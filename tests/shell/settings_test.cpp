// settings.ini: reading hostile files, writing, and what the game does
// with each entry.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/settings.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "shell/main_loop.h"
#include "test_support.h"

using namespace vrexion_test;
using nlohmann::json;

namespace {

// Parses into a default-constructed GameSettings, so anything the text leaves out or gets wrong
// stays at its default; the problems list is copied out only when a pointer is given.
GameSettings parse(const std::string& text, std::vector<std::string>* problems_out = nullptr) {
    GameSettings settings;
    std::vector<std::string> problems;
    parse_settings(text.data(), text.size(), settings, problems);
    if (problems_out) *problems_out = problems;
    return settings;
}


}  // namespace

TEST(Settings, EveryEntryIsRead) {
    std::vector<std::string> problems;
    // Covers a comment line, a CRLF ending, spaces around and inside key = value, a blank line and
    // a [keys] section whose values are comma-separated key names; bindings keep the file's order,
    // and Left Ctrl is expected to read as code 29.
    GameSettings s = parse(
        "# comment\n"
        "fullscreen = true\r\n"
        "  scaling=smooth  \n"
        "music_volume = 30\n"
        "effects_volume = 0\n"
        "show_frame_rate = false\n"
        "\n[keys]\n"
        "z = J, Left Ctrl\n"
        "Up = W\n",
        &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.scaling, SCALING_SMOOTH);
    EXPECT_EQ(s.music_volume, 30);
    EXPECT_EQ(s.effects_volume, 0);
    EXPECT_FALSE(s.show_frame_rate);
    ASSERT_EQ(s.key_bindings.size(), 2u);
    EXPECT_EQ(s.key_bindings[0].game_key, KEY_Z);
    EXPECT_EQ(s.key_bindings[0].keyboard_keys, (std::vector<int>{KEY_J, 29}));
    EXPECT_EQ(s.key_bindings[1].game_key, KEY_UP);
    EXPECT_EQ(s.key_bindings[1].keyboard_keys, (std::vector<int>{KEY_W}));

    // What is written reads back the same.
    GameSettings again = parse(format_settings(s), &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(format_settings(again), format_settings(s));
    EXPECT_EQ(again.key_bindings[0].keyboard_keys, s.key_bindings[0].keyboard_keys);
}

TEST(Settings, AssistIsAYesNoEntryWrittenOnlyWhenOn) {
    // An empty file leaves assist at 0; the later of two lines wins, and yes, on and true each
    // read as on.
    EXPECT_EQ(parse("").assist, 0);
    EXPECT_EQ(parse("assist = yes").assist, 1);
    EXPECT_EQ(parse("assist = on\nassist = no").assist, 0);
    // Off, the file the game writes is the one it wrote before assist was
    // a setting; on, it reads back on.
    EXPECT_EQ(format_settings(parse("assist = no")).find("assist"), std::string::npos);
    EXPECT_EQ(parse(format_settings(parse("assist = true"))).assist, 1);
}

// Every key the game can bind is written under a name that reads back as
// that key (a name holding a comma would split the list it stands in).
TEST(Settings, EveryBindableKeyIsWrittenAsANameThatReadsBack) {
    int named = 0;
    // Tries every code from 1 to 255; codes kit_key_name leaves unnamed are not bindable and are
    // skipped.
    for (int code = 1; code < 256; ++code) {
        const std::string name = kit_key_name(code);
        if (name.empty()) continue;
        ++named;
        SCOPED_TRACE(name);
        // A second key puts the name inside a list, where a comma in it would split it; KEY_Y
        // stands in when the code is KEY_X itself so the two keys differ.
        const int other = code == KEY_X ? KEY_Y : KEY_X;
        GameSettings s;
        s.key_bindings.push_back({KEY_Z, {code, other}});
        std::vector<std::string> problems;
        GameSettings again = parse(format_settings(s), &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        ASSERT_EQ(again.key_bindings.size(), 1u);
        EXPECT_EQ(again.key_bindings[0].keyboard_keys, (std::vector<int>{code, other}));
    }
    // Keeps the loop from passing by testing almost nothing if most names came back empty.
    EXPECT_GT(named, 100);
    // The spelled-out comma key names read back as codes 51 and 179.
    EXPECT_EQ(parse("[keys]\nZ = COMMA, KEYPAD_COMMA\n").key_bindings[0].keyboard_keys, (std::vector<int>{51, 179}));
}

TEST(Settings, BadEntriesKeepTheirDefaultsWithOneProblemEach) {
    // Each bad entry must give exactly the stated number of problems and leave the settings
    // formatting as the defaults do, so no part of a bad line is applied: volumes outside 0 to
    // 100, an overflowing or trailing-junk number, an empty value, an unknown word, case-sensitive
    // scaling, unknown entries, sections and key names, and an empty list.
    struct Case {
        std::string text;
        size_t problems;
    } cases[] = {
        {"music_volume = -10", 1},
        {"music_volume = 101", 1},
        {"effects_volume = 99999999999999999999", 1},
        {"effects_volume = 5x", 1},
        {"music_volume =", 1},
        {"fullscreen = maybe", 1},
        {"assist = 2", 1},
        {"scaling = Sharp", 1},
        {"colour = blue", 1},
        {"just words", 1},
        {"[graphics]\nfullscreen = true", 1},
        {"[keys\nfullscreen = true", 1},
        {"[keys]\nJump = Space", 1},
        {"[keys]\nZ = NoSuchKey", 2},  // the name, then Z has no key left
        {"[keys]\nZ = ,,,", 1},
        {std::string("fullscreen = tr\0ue", 18), 1},
    };
    // The length 18 in the last case keeps the NUL and the ue after it, so the value is tr, NUL,
    // ue and not just tr.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        GameSettings s = parse(c.text, &problems);
        EXPECT_EQ(problems.size(), c.problems);
        EXPECT_EQ(format_settings(s), format_settings(GameSettings()));
    }
}

TEST(Settings, DuplicatesTakeTheLastLine) {
    // For bindings the later line replaces the earlier list instead of adding to it, so Z ends
    // with K alone.
    GameSettings s = parse("music_volume = 10\nmusic_volume = 20\n[keys]\nZ = J\nZ = K\n");
    EXPECT_EQ(s.music_volume, 20);
    ASSERT_EQ(s.key_bindings.size(), 1u);
    EXPECT_EQ(s.key_bindings[0].keyboard_keys, std::vector<int>{KEY_K});
}

// Hostile files through the loader, in the running program.
TEST(Settings, HostileFilesStartWithDefaults) {
    std::string binary;
    // 7919 is odd, so every 256 consecutive i give all 256 byte values once; the 70000 bytes span
    // the whole byte range.
    for (int i = 0; i < 70000; ++i) binary += char((i * 7919) & 0xFF);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"binary", binary},
        {"ten megabytes", std::string(10 << 20, 'a')},
        {"one huge line", "music_volume = " + std::string(900000, '9')},
        {"many bad lines", [] {
             std::string text;
             for (int i = 0; i < 50000; ++i) text += "nonsense = " + std::to_string(i) + "\n";
             return text;
         }()},
    };
    // The cases are mixed bytes, 10 << 20 = 10,485,760 copies of one letter, a volume of 900,000
    // nines and 50,000 unknown entries; each must leave the running game at volume 100 and
    // windowed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = make_game_dir(false);
        write_bytes(dir + "/System/settings.ini", std::vector<unsigned char>(c.text.begin(), c.text.end()));
        ScriptResult result;
        json state = run_and_dump(dir, "run 2", &result);
        EXPECT_EQ(state["window"]["music_volume"], 100);
        EXPECT_EQ(state["window"]["fullscreen"], false);
        // Problems are told, but never line by line for a whole hostile file.
        EXPECT_NE(result.output.find("settings.ini"), std::string::npos);
        // Fewer than 30 output lines for 50,000 bad lines shows problems are not reported one per
        // line.
        EXPECT_LT(std::count(result.output.begin(), result.output.end(), '\n'), 30) << result.output.substr(0, 400);
    }
    // A folder where the file should be.
    std::string dir = make_game_dir(false);
    // A directory in place of the file cannot be read as text; the game still starts with the
    // effects volume at its default of 100.
    ASSERT_EQ(mkdir((dir + "/System/settings.ini").c_str(), 0755), 0);
    EXPECT_EQ(run_and_dump(dir, "run 1")["window"]["effects_volume"], 100);
}

TEST(Settings, MissingFileMeansDefaultsAndNoMessage) {
    std::string dir = make_game_dir(false);
    ScriptResult result;
    // No output and no file after 41 passes means the defaults alone are never written back.
    json state = run_and_dump(dir, "run 41", &result);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(state["window"]["fullscreen"], false);
    EXPECT_EQ(state["window"]["music_volume"], 100);
    EXPECT_FALSE(file_exists(dir + "/System/settings.ini")) << "nothing changed, nothing written";
}

TEST(Settings, VolumeKeysStepByTenWithinRangeAndAreKept) {
    std::string dir = make_game_dir(false);
    // A key counts once per press: each tap needs a pass with it up.
    json state = run_and_dump(dir, "tap F7\nrun 1\ntap F7\nrun 1\ntap F7\nrun 1\ntap F10\nrun 1");
    EXPECT_EQ(state["window"]["music_volume"], 70);
    EXPECT_EQ(state["window"]["effects_volume"], 100);
    std::string text = read_text(dir + "/System/settings.ini");
    EXPECT_NE(text.find("music_volume = 70\n"), std::string::npos) << text;
    // Kept for the next run; stops at 0.
    std::string down;
    // The second run starts from the kept 70; twelve F9 taps take the effects from 100 to 0 in ten
    // and the last two stay at 0, then one F8 lifts the music from 70 to 80.
    for (int i = 0; i < 12; ++i) down += "tap F9\nrun 1\n";
    state = run_and_dump(dir, down + "tap F8\nrun 1");
    EXPECT_EQ(state["window"]["music_volume"], 80);
    EXPECT_EQ(state["window"]["effects_volume"], 0);
}

TEST(Settings, FullscreenTogglesWithF11AndAltReturnAndIsKept) {
    std::string dir = make_game_dir(false);
    // Each run_and_dump is a fresh start in the same directory, so the second run sees fullscreen
    // only through settings.ini.
    EXPECT_EQ(run_and_dump(dir, "tap F11")["window"]["fullscreen"], true);
    EXPECT_NE(read_text(dir + "/System/settings.ini").find("fullscreen = true\n"), std::string::npos);
    EXPECT_EQ(run_and_dump(dir, "run 1")["window"]["fullscreen"], true) << "kept for the next start";
    EXPECT_EQ(run_and_dump(dir, "down RALT\ntap RETURN\nup RALT\nrun 1")["window"]["fullscreen"], false);
    EXPECT_NE(read_text(dir + "/System/settings.ini").find("fullscreen = false\n"), std::string::npos);
    // Return without Alt is no toggle.
    EXPECT_EQ(run_and_dump(dir, "tap RETURN\nrun 1")["window"]["fullscreen"], false);
}

TEST(Settings, AltReturnIsNoDecideOnTheTitle) {
    std::string dir = make_game_dir(true);
    std::string to_title = "until-mode 0 400\nrun 60\n";
    // On the title, Alt+Return leaves the mode at 0, while Return alone moves to mode 1.
    EXPECT_EQ(run_and_dump(dir, to_title + "down LALT\ntap RETURN\nup LALT\nrun 30")["game_mode"], 0);
    EXPECT_EQ(run_and_dump(dir, to_title + "tap RETURN\nrun 30")["game_mode"], 1);
}

TEST(Settings, PointerHiddenOverTheFieldOfThePlayScreenOnly) {
    std::string dir = make_game_dir(true);
    struct Case {
        const char* script;
        bool hidden;
    } cases[] = {
        {"set stage_index 0\nset saved_stock 11\nset stage_step 0\nmode 3\nmouse 400 300\nrun 3", true},
        {"set stage_index 0\nset saved_stock 11\nset stage_step 0\nmode 3\nmouse 900 300\nrun 3", false},
        {"mode 6\nmouse 400 300\nrun 3", true},
        {"mode 1\nmouse 400 300\nrun 3", false},
        {"mode -2\nmouse 400 300\nrun 3", false},
    };
    // The pointer hides in mode 3 at (400, 300) but not at x 900, hides in mode 6, and stays shown
    // in modes 1 and -2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run_and_dump(dir, c.script)["window"]["pointer_hidden"], c.hidden);
    }
}

TEST(Settings, KeyBindingsReachTheGame) {
    std::string dir = make_game_dir(true);
    std::string text = "[keys]\nReturn = J\n";
    write_bytes(dir + "/System/settings.ini", std::vector<unsigned char>(text.begin(), text.end()));
    std::string to_title = "until-mode 0 400\nrun 60\n";
    // Binding Return to J makes J act as Return on the title and Return itself no longer does, so
    // the binding replaces the default key.
    EXPECT_EQ(run_and_dump(dir, to_title + "tap J\nrun 30")["game_mode"], 1);
    EXPECT_EQ(run_and_dump(dir, to_title + "tap RETURN\nrun 30")["game_mode"], 0);
}

TEST(Settings, FrameRateReadOutCanBeSwitchedOff) {
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        std::string dir = make_game_dir(false);
        std::string text = std::string("show_frame_rate = ") + (shown ? "true" : "false") + "\n";
        write_bytes(dir + "/System/settings.ini", std::vector<unsigned char>(text.begin(), text.end()));
        // Drives the shell directly instead of through a script so frame pixels can be read: enter
        // the game directory, turn on the simulated kit, start up and run 45 paced passes.
        ASSERT_TRUE(kit_set_current_dir(dir.c_str()));
        kit_sim_enable();
        ASSERT_TRUE(shell_startup());
        for (int i = 0; i < 45; ++i) ASSERT_TRUE(shell_pass_paced());
        int red = 0;
        // Counts pure red pixels in the 70 by 20 block from (954, 748) to (1023, 767); any red
        // there means the read-out was drawn.
        for (int y = 748; y < 768; ++y)
            for (int x = 954; x < 1024; ++x) red += kit_sim_frame_pixel(x, y) == 0xFF0000;
        EXPECT_EQ(red > 0, shown);
        // Shutting down before the next round lets the second startup read its own settings.ini
        // from scratch.
        shell_shutdown();
    }
}
