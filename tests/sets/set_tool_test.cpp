// vrexion-stage set check, pack and unpack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "set_fixture.h"
#include "stage/stage_set.h"
#include "test_support.h"

namespace {

using set_test::ini_of;
using set_test::stage_bytes;
using set_test::text_bytes;

// Exit status and the combined stdout and stderr of one run of the stage tool.
struct ToolRun {
    int status;
    std::string output;
};

// Runs vrexion-stage from inside dir through the shell; arguments go in unquoted, so they split on
// spaces. Both streams land in one file in dir, which is read back after the tool ends, so each
// call overwrites the last call's output.
ToolRun stage_tool(const std::string& dir, const std::string& arguments) {
    const std::string out = dir + "/tool-output.txt";
    const std::string command =
        "cd '" + dir + "' && '" + vrexion_test::bin_path("vrexion-stage") + "' " + arguments + " > '" + out + "' 2>&1";
    // std::system returns a wait status, not the exit code: WIFEXITED and WEXITSTATUS unpack it
    // (an exit of 1 gives status 1), and any abnormal end becomes -1.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, vrexion_test::read_text(out)};
}

// A quick stage: a few normal blocks in the middle of the field.
std::vector<unsigned char> quick_stage(int row) {
    // Edits the fixture's stage bytes in place through a StageRecord view of the same buffer.
    std::vector<unsigned char> bytes = stage_bytes(0, 0);
    StageRecord* stage = reinterpret_cast<StageRecord*>(bytes.data());
    // Sets columns 9 to 14 of the row to 1, six cells, which matches the 6 required blocks the
    // proof reports for two.vrex.
    for (int column = 9; column < 15; ++column) stage->cell_grid[cell_index(column, row)] = 1;
    return bytes;
}

// Each test gets a fresh game folder holding set myset: set.ini lists one.vrex then two.vrex, with
// blocks on rows 6 and 9.
class SetTool : public ::testing::Test {
protected:
    std::string game = vrexion_test::make_game_dir(false);
    // Members initialise in declaration order, so game already holds its path when the set folder
    // is written into it.
    std::string folder = set_test::write_set_folder(game, "myset",
                                                    {{"set.ini", text_bytes(ini_of({"one.vrex", "two.vrex"}))},
                                                     {"one.vrex", quick_stage(6)},
                                                     {"two.vrex", quick_stage(9)}});
};

TEST_F(SetTool, CheckProvesASetAndAChangedStageIsNoLongerProven) {
    const ToolRun run = stage_tool(game, "set check myset");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("myset: proven"), std::string::npos) << run.output;
    const std::string proof = vrexion_test::read_text(folder + "/proof.md");
    EXPECT_NE(proof.find("| Stage | Title | Bar | Speed | Required blocks | Passes (seed 1) |"), std::string::npos) << proof;
    EXPECT_NE(proof.find("| 2 | two.vrex | 60 | 4 | 6 |"), std::string::npos) << proof;
    EXPECT_NE(proof.find("Passes (seed 3)"), std::string::npos) << proof;

    StageSet set;
    std::string error;
    // Reads back the folder that the check above just wrote proof.md into.
    ASSERT_TRUE(open_stage_set(folder, set, error)) << error;
    std::vector<StageRecord> stages;
    ASSERT_TRUE(check_set_stages(set, stages).empty());
    EXPECT_TRUE(set_proof_matches(set, stages));
    // Moving the blocks to row 10 keeps two.vrex valid but changes its content, so the earlier
    // proof must stop matching.
    vrexion_test::write_bytes(folder + "/two.vrex", quick_stage(10));
    ASSERT_TRUE(check_set_stages(set, stages).empty());
    EXPECT_FALSE(set_proof_matches(set, stages));
}

TEST_F(SetTool, AStageTheAutoplayerCannotClearLeavesTheSetUnproven) {
    std::vector<unsigned char> walled = quick_stage(6);
    StageRecord* stage = reinterpret_cast<StageRecord*>(walled.data());
    for (int column = 8; column < 16; ++column)
        for (int row = 5; row < 8; ++row)
            if (stage->cell_grid[cell_index(column, row)] == 0) stage->cell_grid[cell_index(column, row)] = 11;
    vrexion_test::write_bytes(folder + "/two.vrex", walled);
    const ToolRun run = stage_tool(game, "set check myset");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("two.vrex seed 1: NOT cleared"), std::string::npos) << run.output;
    const std::string proof = vrexion_test::read_text(folder + "/proof.md");
    EXPECT_NE(proof.find("not cleared"), std::string::npos) << proof;
    // A failed check writes no proof line, so the set stays unproven.
    EXPECT_EQ(proof.find(kProofLinePrefix), std::string::npos) << proof;
}

TEST_F(SetTool, PackAndUnpackKeepEveryFileAndRefuseFaults) {
    ToolRun run = stage_tool(game, "set pack myset out.vrexset");
    ASSERT_EQ(run.status, 0) << run.output;
    run = stage_tool(game, "set unpack out.vrexset back");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : {"set.ini", "one.vrex", "two.vrex"})
        EXPECT_EQ(vrexion_test::read_bytes(game + "/back/" + name), vrexion_test::read_bytes(folder + "/" + name)) << name;
    // Never into a folder that holds something already.
    run = stage_tool(game, "set unpack out.vrexset back");
    // The second unpack targets the now filled back folder and must fail.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("back: already there and not empty"), std::string::npos) << run.output;
    // A set with a stage missing is not packed.
    std::remove((folder + "/two.vrex").c_str());
    run = stage_tool(game, "set pack myset broken.vrexset");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("two.vrex: missing"), std::string::npos) << run.output;
    // A refused pack leaves no partial archive behind.
    EXPECT_FALSE(vrexion_test::file_exists(game + "/broken.vrexset"));
}

TEST_F(SetTool, CheckOfAPackedSetWritesTheProofIntoIt) {
    ASSERT_EQ(stage_tool(game, "set pack myset packed.vrexset").status, 0);
    // The check takes the packed archive in place of a folder, and the proof it writes is read
    // back from inside that archive below.
    const ToolRun run = stage_tool(game, "set check packed.vrexset");
    ASSERT_EQ(run.status, 0) << run.output;
    StageSet set;
    std::string error;
    ASSERT_TRUE(open_stage_set(game + "/packed.vrexset", set, error)) << error;
    std::vector<StageRecord> stages;
    ASSERT_TRUE(check_set_stages(set, stages).empty());
    EXPECT_TRUE(set_proof_matches(set, stages));
}

}  // namespace
