// Stage sets made and changed from the editor: the library the set dialog
// uses, and the dialog itself driven through the script runner.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "set_fixture.h"
#include "stage/set_editing.h"
#include "stage/stage_set.h"
#include "test_support.h"

namespace {

StageRecord stage_with(int32_t value) {
    StageRecord stage{};
    stage.stage_kind = 29712;  // saved as the player's kind whatever it was
    stage.bar_half_width = 50;
    stage.ball_speed = 5;
    stage.cell_grid[0] = value;
    return stage;
}

StageSetInfo read_info(const std::string& path) {
    StageSet set;
    std::string error;
    EXPECT_TRUE(open_stage_set(path, set, error)) << error;
    return set.info;
}

TEST(SetEditing, MakeFillReorderTakeOutAndRename) {
    const std::string dir = vrexion_test::make_temp_dir();
    std::string path, error;
    ASSERT_TRUE(create_set_with_stage(dir + "/sets", stage_with(1), path, error)) << error;
    EXPECT_EQ(path, dir + "/sets/set-1");
    ASSERT_TRUE(add_stage_to_set(path, stage_with(2), error)) << error;
    ASSERT_TRUE(add_stage_to_set(path, stage_with(3), error)) << error;
    EXPECT_FALSE(add_stage_to_set(path, stage_with(2), error));
    EXPECT_NE(error.find("holds this stage already (stage02.vrex)"), std::string::npos) << error;
    EXPECT_EQ(read_info(path).stage_names, (std::vector<std::string>{"stage01.vrex", "stage02.vrex", "stage03.vrex"}));

    ASSERT_TRUE(move_set_stage(path, 2, -2, error)) << error;
    ASSERT_TRUE(move_set_stage(path, 1, 5, error)) << error;  // clamped to the end
    EXPECT_EQ(read_info(path).stage_names, (std::vector<std::string>{"stage03.vrex", "stage02.vrex", "stage01.vrex"}));

    ASSERT_TRUE(remove_set_stage(path, 1, error)) << error;
    EXPECT_EQ(read_info(path).stage_names, (std::vector<std::string>{"stage03.vrex", "stage01.vrex"}));
    EXPECT_TRUE(vrexion_test::file_exists(path + "/stage02.vrex"));  // the file stays
    // A name still on disk is not given to the next stage.
    ASSERT_TRUE(add_stage_to_set(path, stage_with(4), error)) << error;
    EXPECT_EQ(read_info(path).stage_names.back(), "stage04.vrex");

    ASSERT_TRUE(set_title_and_description(path, "Night Walk", "Four stages", error)) << error;
    EXPECT_EQ(read_info(path).title, "Night Walk");
    EXPECT_FALSE(set_title_and_description(path, "", "x", error));
    EXPECT_FALSE(set_title_and_description(path, std::string(41, 't'), "x", error));
    EXPECT_EQ(read_info(path).title, "Night Walk");

    StageSet set;
    ASSERT_TRUE(open_stage_set(path, set, error));
    std::vector<StageRecord> stages;
    EXPECT_TRUE(check_set_stages(set, stages).empty());  // every stage of the player's kind
    EXPECT_FALSE(remove_set_stage(path, 7, error));
    vrexion_test::write_bytes(dir + "/p.vrexset", {});
    EXPECT_FALSE(add_stage_to_set(dir + "/p.vrexset", stage_with(9), error));
    EXPECT_NE(error.find("packed set cannot be changed"), std::string::npos) << error;
}

// Three stages drawn in the editor go into a new set through the set
// dialog; the last is moved to the front.
TEST(SetEditing, TheEditorSavesThreeStagesIntoANewSetAndReordersThem) {
    const std::string game = vrexion_test::make_game_dir(true);
    std::string script = "mode -2\nrun 55\n";
    for (int column = 0; column < 3; ++column) {
        // A normal block from the palette, one more cell each time.
        script += "mouse 810 234\npress LEFT\nrun 1\nrelease LEFT\nrun 1\n";
        script += "mouse " + std::to_string(42 + 32 * column) + " 42\npress LEFT\nrun 1\nrelease LEFT\nrun 1\n";
        script += "tap G\nrun 2\n";
        if (column > 0) script += "tap DOWN\nrun 2\n";  // the set made by the first save
        script += "tap Z\nrun 2\ntap G\nrun 2\n";
    }
    // The set's stages: the third one up to the front.
    script += "tap G\nrun 2\ntap DOWN\nrun 2\ntap RIGHT\nrun 2\ntap DOWN\nrun 2\ntap DOWN\nrun 2\n"
              "down LSHIFT\ntap UP\nrun 2\ntap UP\nrun 2\nup LSHIFT\nrun 2\nshot " + game + "/set_dialog.png\n";
    const nlohmann::json dump = vrexion_test::run_and_dump(game, script);
    EXPECT_EQ(dump["editor"]["set_dialog"]["open"], 1);
    const StageSetInfo info = read_info(game + "/sets/set-1");
    ASSERT_EQ(info.stage_names, (std::vector<std::string>{"stage03.vrex", "stage01.vrex", "stage02.vrex"}));
    const std::vector<unsigned char> first = vrexion_test::read_bytes(game + "/sets/set-1/stage03.vrex");
    ASSERT_EQ(first.size(), sizeof(StageRecord));
    const StageRecord* stage = reinterpret_cast<const StageRecord*>(first.data());
    EXPECT_EQ(stage->stage_kind, kUserStageKind);
    EXPECT_NE(stage->cell_grid[cell_index(2, 0)], 0);
}

}  // namespace
