// Whole editor flows through the headless script runner, with the mouse:
// drawing, colours, bar and speed, picture import, saving, opening, the
// error screens, and playing the saved file from the main menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "editor_script.h"
#include "test_support.h"

using namespace vrexion_test;

using namespace editor_script;

TEST(EditorFlow, DrawSaveAndPlayTheStageFromTheMainMenu) {
    std::string dir = make_game_dir();
    std::string stage = dir + "/made.vrex";
    std::string script = kEnterEditor;
    script += click(874, 266);  // palette page 0, cell (2, 1): block value 10
    // Pen, left button dragged over cells (0, 0) and (1, 0); the right
    // button then erases (1, 0).
    script += "mouse 42 42\npress LEFT\nrun 1\nmouse 74 42\nrun 1\nrelease LEFT\nrun 1\n";
    script += "press RIGHT\nrun 1\nrelease RIGHT\nrun 1\n";
    // Colour: open the picker, take the pure red preset, close with OK and
    // wait out the cool-down.
    script += click(900, 10) + click(364, 204) + click(620, 460) + "run 15\n";
    script += click(700, 10) + click(906, 234);  // next page, the colour block (value 67)
    // Empty-cell pen over the occupied (0, 0) and the empty (2, 3).
    script += click(850, 690);
    script += "mouse 42 42\npress LEFT\nrun 1\nmouse 106 138\nrun 1\nrelease LEFT\nrun 1\n";
    // Eraser: the right button places at (5, 5).
    script += click(920, 680) + "mouse 202 202\npress RIGHT\nrun 1\nrelease RIGHT\nrun 1\n";
    // Bar half-width + held for 10 frames; ball speed + clicked three times.
    script += "mouse 10 650\npress LEFT\nrun 10\nrelease LEFT\nrun 1\n";
    script += click(10, 200) + click(10, 200) + click(10, 200);
    // Saved under a name without extension: the dialog adds "vrex".
    script += "dialog " + dir + "/made\n" + click(840, 710);
    script += "dump " + dir + "/editor.json\n";
    // Leave to the main menu, turn the drum one step to the user-stage entry
    // and play the file.
    script += click(150, 10) + "until-mode 1 100\nrun 40\ndown UP\nrun 1\nup UP\nrun 40\n";
    script += "dialog " + stage + "\ntap RETURN\nuntil-mode 3 100\nrun 3\ndump " + dir + "/play.json\n";
    ScriptResult result = run_script(dir, script);
    // The file and the editor's dump come before the main menu's part.
    EXPECT_EQ(result.status, 0) << result.output;

    std::vector<unsigned char> bytes = read_bytes(stage);
    ASSERT_EQ(bytes.size(), 8076u);
    auto cell = [&](int column, int row) { return le32(bytes, size_t(4 * (column * 21 + row))); };
    auto colour = [&](int column, int row, int channel) {
        return le32(bytes, size_t(2028 + 12 * (column * 21 + row) + 4 * channel));
    };
    EXPECT_EQ(le32(bytes, 2016), 0) << "stage kind";
    EXPECT_EQ(cell(0, 0), 10);
    EXPECT_EQ(cell(1, 0), 0);
    EXPECT_EQ(cell(2, 3), 67);
    EXPECT_EQ(cell(5, 5), 67);
    int filled = 0;
    for (int i = 0; i < 504; ++i) filled += le32(bytes, size_t(4 * i)) != 0;
    EXPECT_EQ(filled, 3);
    EXPECT_EQ((std::vector<int>{colour(2, 3, 0), colour(2, 3, 1), colour(2, 3, 2)}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{colour(5, 5, 0), colour(5, 5, 1), colour(5, 5, 2)}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{colour(0, 0, 0), colour(0, 0, 1), colour(0, 0, 2)}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(le32(bytes, 2020), 11) << "bar half-width: 1 plus ten held frames";
    EXPECT_EQ(le32(bytes, 2024), 4) << "ball speed: 1 plus three clicks";

    nlohmann::json editor = read_dump(dir + "/editor.json");
    ASSERT_TRUE(editor.contains("editor"));
    EXPECT_EQ(editor["editor"]["current_colour"], nlohmann::json({255, 0, 0}));
    EXPECT_EQ(editor["editor"]["tool"], 2);

    nlohmann::json play = read_dump(dir + "/play.json");
    ASSERT_TRUE(play.contains("grid"));
    EXPECT_EQ(play["game_mode"], 3);
    EXPECT_EQ(play["grid"][0], 10);
    EXPECT_EQ(play["grid"][2 * 21 + 3], 67);
    EXPECT_EQ(play["stage"]["kind"], 0);
}

TEST(EditorFlow, PictureImportAndItsErrors) {
    std::string dir = make_game_dir();
    ASSERT_TRUE(write_rgba_png(dir + "/good.png", 24, 21, [](int x, int y, uint8_t* p) {
        p[0] = uint8_t(x * 10), p[1] = uint8_t(y * 12), p[2] = uint8_t(x + y), p[3] = x == 1 ? 0 : 255;
    }));
    ASSERT_TRUE(write_rgba_png(dir + "/turned.png", 21, 24, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 255; }));
    std::string script = kEnterEditor;
    script += click(42, 42);  // one block, so the grid is not empty
    // The drawn block is not saved: each import is confirmed with Y.
    script += "dialog " + dir + "/turned.png\n" + click(400, 10) + "tap Y\n";
    script += "run 1\ndump " + dir + "/refused.json\n";
    script += "tap RETURN\nrun 2\ndump " + dir + "/back.json\n";
    script += "dialog " + dir + "/good.png\n" + click(400, 10) + "tap Y\ndump " + dir + "/imported.json\n";
    script += "dialog " + dir + "/picture.vrex\n" + click(840, 710);
    ScriptResult result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;

    nlohmann::json refused = read_dump(dir + "/refused.json");
    ASSERT_TRUE(refused.contains("grid"));
    EXPECT_EQ(refused["game_mode"], -100);
    EXPECT_EQ(refused["grid"][0], 1);
    EXPECT_EQ(refused["grid"][1], 0) << "a refused picture changes nothing";

    nlohmann::json back = read_dump(dir + "/back.json");
    EXPECT_EQ(back["game_mode"], -2);
    EXPECT_EQ(back["editor"]["sub_state"], 1);
    EXPECT_EQ(back["grid"][0], 1);

    nlohmann::json imported = read_dump(dir + "/imported.json");
    EXPECT_EQ(imported["game_mode"], -2);
    for (int i = 0; i < 504; ++i) ASSERT_EQ(imported["grid"][i], 67) << i;
    EXPECT_EQ(imported["editor"]["cell_colours"][0], nlohmann::json({0, 0, 0}));
    EXPECT_EQ(imported["editor"]["cell_colours"][1 * 21 + 0], nlohmann::json({10, 0, 1})) << "transparent pixel";
    EXPECT_EQ(imported["editor"]["cell_colours"][23 * 21 + 20], nlohmann::json({230, 240, 43}));

    std::vector<unsigned char> bytes = read_bytes(dir + "/picture.vrex");
    ASSERT_EQ(bytes.size(), 8076u);
    EXPECT_EQ(le32(bytes, 2012), 67);
    EXPECT_EQ(le32(bytes, 8076 - 12), 230);
    EXPECT_EQ(le32(bytes, 8076 - 8), 240);
    EXPECT_EQ(le32(bytes, 8076 - 4), 43);
}

TEST(EditorFlow, OpeningFiles) {
    std::string dir = make_game_dir();
    // A user stage with a block in its last cell; a built-in stage file.
    std::vector<unsigned char> user(8076, 0), builtin(8076, 0);
    user[2012] = 33;
    user[2020] = 50;
    user[2024] = 7;
    builtin[2016] = 0x10, builtin[2017] = 0x74;  // 29712
    write_bytes(dir + "/user.vrex", user);
    write_bytes(dir + "/builtin.vrex", builtin);

    std::string script = kEnterEditor;
    script += "dialog cancel\n" + click(920, 710) + "dump " + dir + "/cancelled.json\n";
    script += "dialog " + dir + "/user.vrex\n" + click(920, 710) + "dump " + dir + "/opened.json\n";
    script += "dialog " + dir + "/missing.vrex\n" + click(920, 710) + "dump " + dir + "/missing.json\n";
    script += "tap Z\nrun 1\n";
    script += "dialog " + dir + "/builtin.vrex\n" + click(920, 710) + "tap RETURN\nrun 5\ndump " + dir + "/builtin.json\n";
    ScriptResult result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;

    nlohmann::json cancelled = read_dump(dir + "/cancelled.json");
    ASSERT_TRUE(cancelled.contains("grid"));
    EXPECT_EQ(cancelled["game_mode"], -2);
    nlohmann::json opened = read_dump(dir + "/opened.json");
    EXPECT_EQ(opened["game_mode"], -2);
    EXPECT_EQ(opened["grid"][503], 33);
    EXPECT_EQ(opened["stage"]["bar_half_width"], 50);
    nlohmann::json missing = read_dump(dir + "/missing.json");
    EXPECT_EQ(missing["game_mode"], -100);
    EXPECT_EQ(missing["grid"][503], 33);
    nlohmann::json refused = read_dump(dir + "/builtin.json");
    EXPECT_EQ(refused["game_mode"], -2) << "Return goes back into the editor";
}

// The editor's error screens name the file and the reason under their picture.
TEST(EditorFlow, ErrorScreensNameTheFileAndTheReason) {
    std::string dir = make_game_dir();
    ASSERT_TRUE(write_rgba_png(dir + "/turned.png", 21, 24, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 255; }));
    write_bytes(dir + "/junk.png", std::vector<unsigned char>(300, 'j'));
    std::vector<unsigned char> builtin(8076, 0);
    builtin[2016] = 0x10, builtin[2017] = 0x74;  // 29712
    write_bytes(dir + "/builtin.vrex", builtin);

    struct Case {
        std::string steps;  // from the editor
        int mode;
        std::string text;
    };
    const Case cases[] = {
        {"dialog " + dir + "/missing.vrex\n" + click(920, 710), -100, dir + "/missing.vrex: No such file or directory"},
        {"dialog " + dir + "/turned.png\n" + click(400, 10) + "tap Y\nrun 1\n", -100,
         dir + "/turned.png: 21 x 24 pixels, the picture must be 24 x 21"},
        {"dialog " + dir + "/junk.png\n" + click(400, 10) + "tap Y\nrun 1\n", -100,
         dir + "/junk.png: not a PNG or JPEG picture that can be read"},
        {"dialog " + dir + "/builtin.vrex\n" + click(920, 710), -101,
         dir + "/builtin.vrex: a built-in stage, not a player's stage file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptResult result = run_script(dir, kEnterEditor + c.steps + "dump " + dir + "/error.json\n");
        ASSERT_EQ(result.status, 0) << result.output;
        nlohmann::json error = read_dump(dir + "/error.json");
        EXPECT_EQ(error["game_mode"], c.mode);
        EXPECT_EQ(error["error_screen_text"], c.text);
    }
}
