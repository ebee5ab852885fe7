// The editor keeping the player's work, through the headless script
// runner: test play and the way back, undo and redo, the question before
// unsaved changes are lost, and the mirrored pen.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "editor_script.h"
#include "test_support.h"

using namespace vrexion_test;
using namespace editor_script;
using nlohmann::json;

namespace {

std::string cell_click(int column, int row) { return click(42 + 32 * column, 42 + 32 * row); }

std::string right_click(int column, int row) {
    return "mouse " + std::to_string(42 + 32 * column) + " " + std::to_string(42 + 32 * row) +
           "\npress RIGHT\nrun 1\nrelease RIGHT\nrun 1\n";
}

// Palette page 0: index 0 is the normal block (value 1, must be broken),
// index 10 the indestructible block (value 11).
const std::string kNormalBlock = click(810, 234);
const std::string kIndestructibleBlock = click(906, 266);
// The picker's pure red preset, closed with OK and its cool-down waited out.
const std::string kRed = click(900, 10) + click(364, 204) + click(620, 460) + "run 15\n";
const std::string kLeave = click(150, 10);
const std::string kOpen = click(920, 710);
const std::string kSave = click(840, 710);

std::string dump(const std::string& dir, const std::string& name) { return "dump " + dir + "/" + name + ".json\n"; }

int filled_cells(const json& state) {
    int filled = 0;
    for (const json& value : state["grid"]) filled += value.get<int>() != 0;
    return filled;
}

}  // namespace

// Both ends of a test play lead back to the editor with the stage, the
// tool, page, block and colour as they were, the player's stock given back
// and the save file never written.
TEST(EditorWork, TestPlayReturnsToTheEditorAsItWas) {
    // The bottom row full of normal blocks, right above the bar: a ball
    // fired breaks some of them, so the play changes the stage it plays.
    std::string bottom_row = "mouse 42 682\npress LEFT\nrun 1\n";
    for (int column = 1; column < 24; ++column) bottom_row += "mouse " + std::to_string(42 + 32 * column) + " 682\nrun 1\n";
    bottom_row += "release LEFT\nrun 1\n";
    struct Case {
        const char* name;
        std::string block;
        std::string in_play;
        int outcome, shots, filled;
    };
    const Case cases[] = {
        // Nothing to break: cleared in the first frame of the fade-in.
        {"cleared", kIndestructibleBlock, "", 1, 0, 2},
        // A ball fired into the bottom row, then quit from the pause menu.
        {"quit", kNormalBlock + bottom_row, "run 60\ntap Z\nrun 60\ntap SPACE\nrun 1\ntap RETURN\n", 3, 1, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = make_game_dir();
        std::vector<unsigned char> save_file(1776, 0);
        for (size_t i = 0; i < save_file.size(); i += 4) save_file[i] = 1;
        write_bytes(dir + "/System/Data_00.ppt", save_file);

        std::string script = kEnterEditor;
        script += "set save.ball_stock 37\n" + kRed + c.block;
        script += "mouse 42 42\npress LEFT\nrun 1\nmouse 138 74\nrun 1\nrelease LEFT\nrun 1\n";
        script += "mouse 10 650\npress LEFT\nrun 4\nrelease LEFT\nrun 1\n" + click(10, 200);  // bar +4, speed +1
        script += click(700, 10) + click(920, 680);  // page 1, eraser
        script += dump(dir, "before");
        script += "tap T\nuntil-mode 3 100\nrun 2\n" + dump(dir, "playing") + c.in_play;
        script += "until-mode -2 600\nrun 3\nshot " + dir + "/back.png\nrun 60\n" + dump(dir, "after");
        ScriptResult result = run_script(dir, script);
        ASSERT_EQ(result.status, 0) << result.output;

        json before = read_dump(dir + "/before.json"), playing = read_dump(dir + "/playing.json"),
             after = read_dump(dir + "/after.json");
        ASSERT_TRUE(before.contains("editor") && playing.contains("play") && after.contains("editor"));
        EXPECT_EQ(filled_cells(before), c.filled);
        EXPECT_EQ(playing["play"]["stage_source"], 3);
        EXPECT_EQ(playing["save"]["ball_stock"], 11) << "played from a stock of 11";

        EXPECT_EQ(after["game_mode"], -2);
        EXPECT_EQ(after["editor"]["sub_state"], 1);
        EXPECT_EQ(after["grid"], before["grid"]);
        EXPECT_EQ(after["stage"], before["stage"]);
        for (const char* key : {"cell_colours", "tool", "palette_page", "selected_block", "current_colour",
                                "undo_steps", "redo_steps", "mirror_pen"})
            EXPECT_EQ(after["editor"][key], before["editor"][key]) << key;
        EXPECT_EQ(after["save"], before["save"]) << "nothing in the save record changes";
        EXPECT_EQ(after["save"]["ball_stock"], 37);
        EXPECT_EQ(after["editor"]["test_play"]["outcome"], c.outcome);
        EXPECT_EQ(after["editor"]["test_play"]["shots"], c.shots);
        if (c.shots > 0) {
            EXPECT_GT(after["editor"]["test_play"]["score"], 0) << "the ball broke blocks of the stage";
        }
        EXPECT_EQ(read_bytes(dir + "/System/Data_00.ppt"), save_file);
    }
}

TEST(EditorWork, UndoAndRedoOverAStrokeAClearAndAnImport) {
    std::string dir = make_game_dir();
    ASSERT_TRUE(write_rgba_png(dir + "/picture.png", 24, 21, [](int x, int y, uint8_t* p) {
        p[0] = uint8_t(x * 10), p[1] = uint8_t(y * 12), p[2] = 7, p[3] = 255;
    }));
    std::string script = kEnterEditor + kNormalBlock;
    // One stroke over three cells is one step.
    script += "mouse 42 42\npress LEFT\nrun 1\nmouse 74 42\nrun 1\nmouse 106 42\nrun 1\nrelease LEFT\nrun 1\n";
    script += dump(dir, "stroke");
    script += click(850, 650) + dump(dir, "cleared");
    // The cleared grid equals the empty stage the editor began with, so the
    // import is not questioned.
    script += "dialog " + dir + "/picture.png\n" + click(400, 10) + dump(dir, "imported");
    // A key tapped again needs a pass up in between to count as pressed.
    const std::string tap_z = "tap Z\nrun 1\n", tap_y = "tap Y\nrun 1\n";
    script += "down LCTRL\n" + tap_z + dump(dir, "undo1") + tap_z + dump(dir, "undo2") + tap_z + dump(dir, "undo3") +
              tap_z + dump(dir, "undo4");
    script += tap_y + dump(dir, "redo1") + "down LSHIFT\n" + tap_z + "up LSHIFT\n" + dump(dir, "redo2");
    script += tap_y + "up LCTRL\n" + dump(dir, "redo3");
    // Saving keeps the history; a picker colour change is a step of its own.
    script += "dialog " + dir + "/saved.vrex\n" + kSave + kRed + dump(dir, "red");
    script += "down RCTRL\n" + tap_z + dump(dir, "colour_undone") + tap_z + "up RCTRL\n" + dump(dir, "after_save");
    ScriptResult result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;

    json stroke = read_dump(dir + "/stroke.json");
    ASSERT_TRUE(stroke.contains("editor"));
    EXPECT_EQ(filled_cells(stroke), 3);
    EXPECT_EQ(stroke["editor"]["undo_steps"], 1);
    EXPECT_EQ(filled_cells(read_dump(dir + "/cleared.json")), 0);
    json imported = read_dump(dir + "/imported.json");
    EXPECT_EQ(filled_cells(imported), 504);
    EXPECT_EQ(imported["editor"]["undo_steps"], 3);

    struct Expect {
        const char* dump;
        int filled, undo, redo;
    };
    const Expect steps[] = {
        {"undo1", 0, 2, 1},   {"undo2", 3, 1, 2},  {"undo3", 0, 0, 3}, {"undo4", 0, 0, 3},
        {"redo1", 3, 1, 2},   {"redo2", 0, 2, 1},  {"redo3", 504, 3, 0},
        {"colour_undone", 504, 3, 1}, {"after_save", 0, 2, 2},
    };
    for (const Expect& e : steps) {
        json state = read_dump(dir + "/" + e.dump + ".json");
        ASSERT_TRUE(state.contains("editor")) << e.dump;
        EXPECT_EQ(filled_cells(state), e.filled) << e.dump;
        EXPECT_EQ(state["editor"]["undo_steps"], e.undo) << e.dump;
        EXPECT_EQ(state["editor"]["redo_steps"], e.redo) << e.dump;
    }
    json redone = read_dump(dir + "/redo3.json");
    EXPECT_EQ(redone["grid"], imported["grid"]);
    EXPECT_EQ(redone["editor"]["cell_colours"], imported["editor"]["cell_colours"]);
    EXPECT_EQ(read_dump(dir + "/undo2.json")["grid"], stroke["grid"]);
    EXPECT_EQ(read_dump(dir + "/red.json")["editor"]["current_colour"], json({255, 0, 0}));
    EXPECT_EQ(read_dump(dir + "/colour_undone.json")["editor"]["current_colour"], json({0, 0, 0}));
    EXPECT_EQ(read_bytes(dir + "/saved.vrex").size(), 8076u);
}

// 300 single-cell steps: the ring keeps the last 255 of them.
TEST(EditorWork, HistoryKeepsTheLast255Steps) {
    std::string dir = make_game_dir();
    std::string script = kEnterEditor + kNormalBlock;
    for (int step = 0; step < 300; ++step) script += cell_click(step / 21, step % 21);
    script += dump(dir, "drawn") + "down LCTRL\n";
    for (int undo = 0; undo < 256; ++undo) script += "tap Z\nrun 1\n";
    script += dump(dir, "undone");
    ScriptResult result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;
    json drawn = read_dump(dir + "/drawn.json"), undone = read_dump(dir + "/undone.json");
    ASSERT_TRUE(drawn.contains("editor") && undone.contains("editor"));
    EXPECT_EQ(filled_cells(drawn), 300);
    EXPECT_EQ(drawn["editor"]["undo_steps"], 255);
    EXPECT_EQ(filled_cells(undone), 45);
    EXPECT_EQ(undone["editor"]["undo_steps"], 0);
    EXPECT_EQ(undone["editor"]["redo_steps"], 255);
    // Cells are drawn column by column: the first 45 steps stay.
    for (int cell = 0; cell < 504; ++cell) ASSERT_EQ(undone["grid"][cell], cell < 45 ? 1 : 0) << cell;
}

// Escape with unsaved changes asks the editor's question first: X stays,
// Y quits; with nothing to lose it quits at once.
TEST(EditorWork, EscapeAsksBeforeUnsavedChangesAreLost) {
    std::string dir = make_game_dir();
    ScriptResult plain = run_script(dir, std::string(kEnterEditor) + "tap ESCAPE\nrun 1\n" + dump(dir, "plain"));
    EXPECT_EQ(plain.status, 0) << plain.output;
    EXPECT_FALSE(file_exists(dir + "/plain.json"));

    std::string script = std::string(kEnterEditor) + kNormalBlock + cell_click(4, 4);
    script += "tap ESCAPE\nrun 2\n" + dump(dir, "asked") + "shot " + dir + "/escape_question.png\n";
    script += "tap X\nrun 2\n" + dump(dir, "stayed") + "tap ESCAPE\nrun 2\ntap Y\nrun 2\n" + dump(dir, "after");
    ScriptResult result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;
    json asked = read_dump(dir + "/asked.json");
    EXPECT_EQ(asked["game_mode"], -2);
    EXPECT_EQ(asked["editor"]["question"], 4);
    json stayed = read_dump(dir + "/stayed.json");
    EXPECT_EQ(stayed["editor"]["question"], 0);
    EXPECT_EQ(filled_cells(stayed), 1);
    EXPECT_FALSE(file_exists(dir + "/after.json")) << "Y quits the game";
}

// Escape in a test play of a stage with unsaved changes ends the test, not
// the game: back in the editor the stage is as it was, and Escape there
// asks the question. Held through the way back, it quits nothing either.
TEST(EditorWork, EscapeInATestPlayGoesBackToTheEditorFirst) {
    for (const char* escape : {"tap ESCAPE\nrun 1\n", "down ESCAPE\nrun 80\nup ESCAPE\nrun 1\n"}) {
        SCOPED_TRACE(escape);
        std::string dir = make_game_dir();
        std::string script = std::string(kEnterEditor) + kNormalBlock + cell_click(4, 4);
        script += "tap T\nuntil-mode 3 100\nrun 40\n" + std::string(escape);
        script += "until-mode -2 600\nrun 60\n" + dump(dir, "back");
        script += "tap ESCAPE\nrun 2\n" + dump(dir, "asked");
        ScriptResult result = run_script(dir, script);
        ASSERT_EQ(result.status, 0) << result.output;
        ASSERT_TRUE(file_exists(dir + "/back.json")) << "the game went on";
        json back = read_dump(dir + "/back.json");
        EXPECT_EQ(back["game_mode"], -2);
        EXPECT_EQ(back["editor"]["test_play"]["outcome"], 3);
        EXPECT_EQ(filled_cells(back), 1);
        EXPECT_EQ(read_dump(dir + "/asked.json")["editor"]["question"], 4);
    }
}

TEST(EditorWork, QuestionBeforeUnsavedChangesAreLost) {
    std::string dir = make_game_dir();
    std::vector<unsigned char> user(8076, 0);
    user[2012] = 33;
    user[2020] = 50;
    user[2024] = 7;
    write_bytes(dir + "/user.vrex", user);

    // Nothing changed: straight to the main menu.
    ScriptResult plain = run_script(dir, std::string(kEnterEditor) + kLeave + "until-mode 1 60\n");
    EXPECT_EQ(plain.status, 0) << plain.output;
    // Changes undone back to the empty stage count as none.
    ScriptResult undone = run_script(
        dir, std::string(kEnterEditor) + kNormalBlock + cell_click(4, 4) + "down LCTRL\ntap Z\nup LCTRL\n" + kLeave +
                 "until-mode 1 60\n");
    EXPECT_EQ(undone.status, 0) << undone.output;
    // Saved changes: no question either.
    ScriptResult saved = run_script(dir, std::string(kEnterEditor) + kNormalBlock + cell_click(4, 4) + "dialog " + dir +
                                             "/saved.vrex\n" + kSave + kLeave + "until-mode 1 60\n");
    EXPECT_EQ(saved.status, 0) << saved.output;

    std::string script = std::string(kEnterEditor) + kNormalBlock + cell_click(4, 4);
    script += kLeave + "run 60\n" + dump(dir, "asked") + "shot " + dir + "/question.png\n";
    // The editor's controls wait while the question is shown.
    script += cell_click(6, 6) + "tap X\nrun 60\n" + dump(dir, "stayed");
    script += "dialog " + dir + "/user.vrex\n" + kOpen + dump(dir, "open_asked") + "tap Y\n" + dump(dir, "opened");
    // The opened file is the saved state: leaving asks nothing.
    script += kLeave + "until-mode 1 60\n";
    ScriptResult result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;

    json asked = read_dump(dir + "/asked.json");
    ASSERT_TRUE(asked.contains("editor"));
    EXPECT_EQ(asked["game_mode"], -2);
    EXPECT_EQ(asked["editor"]["question"], 1);
    EXPECT_EQ(asked["editor"]["unsaved"], true);
    json stayed = read_dump(dir + "/stayed.json");
    EXPECT_EQ(stayed["game_mode"], -2);
    EXPECT_EQ(stayed["editor"]["question"], 0);
    EXPECT_EQ(stayed["editor"]["sub_state"], 1);
    EXPECT_EQ(filled_cells(stayed), 1) << "no drawing under the question";
    json open_asked = read_dump(dir + "/open_asked.json");
    EXPECT_EQ(open_asked["editor"]["question"], 2);
    EXPECT_EQ(open_asked["grid"][503], 0) << "nothing opened before Y";
    json opened = read_dump(dir + "/opened.json");
    EXPECT_EQ(opened["editor"]["question"], 0);
    EXPECT_EQ(opened["grid"][503], 33);
    EXPECT_EQ(opened["editor"]["unsaved"], false);
}

TEST(EditorWork, MirroredPenAtBothEdgesAndTheMiddle) {
    std::string dir = make_game_dir();
    std::string script = std::string(kEnterEditor) + kRed + kNormalBlock + "tap M\n";
    script += cell_click(0, 0) + cell_click(23, 8) + cell_click(11, 5) + cell_click(12, 6);
    script += right_click(12, 5);  // the pen's right button erases, mirrored too
    script += "shot " + dir + "/mirror.png\n" + dump(dir, "mirrored");
    script += "tap M\n" + cell_click(3, 10) + dump(dir, "plain");
    ScriptResult result = run_script(dir, script);
    ASSERT_EQ(result.status, 0) << result.output;

    json mirrored = read_dump(dir + "/mirrored.json");
    ASSERT_TRUE(mirrored.contains("editor"));
    EXPECT_EQ(mirrored["editor"]["mirror_pen"], 1);
    auto at = [](const json& state, int column, int row) { return state["grid"][column * 21 + row].get<int>(); };
    auto colour = [](const json& state, int column, int row) { return state["editor"]["cell_colours"][column * 21 + row]; };
    struct Cell {
        int column, row, value;
    };
    const Cell cells[] = {
        {0, 0, 1}, {23, 0, 1}, {23, 8, 1}, {0, 8, 1}, {11, 6, 1}, {12, 6, 1}, {11, 5, 0}, {12, 5, 0},
    };
    for (const Cell& cell : cells) {
        EXPECT_EQ(at(mirrored, cell.column, cell.row), cell.value) << cell.column << "," << cell.row;
        if (cell.value) {
            EXPECT_EQ(colour(mirrored, cell.column, cell.row), json({255, 0, 0}));
        }
    }
    EXPECT_EQ(filled_cells(mirrored), 6);
    json plain = read_dump(dir + "/plain.json");
    EXPECT_EQ(plain["editor"]["mirror_pen"], 0);
    EXPECT_EQ(at(plain, 3, 10), 1);
    EXPECT_EQ(at(plain, 20, 10), 0);
}
