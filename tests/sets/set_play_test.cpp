// A stage set played through the script runner: from the extra mode
// select to the set list, into the set's stage select, through its first
// stage to its second, with the progress file written beside the save
// record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "set_fixture.h"
#include "stage/stage_set.h"
#include "stage/stage_sets.h"
#include "test_support.h"

namespace {

using set_test::ini_of;
using set_test::stage_bytes;
using set_test::text_bytes;

// Extra mode select, Up to STAGE SETS, into the list.
const std::string kToSetList =
    "mode 5\n"
    "run 40\n"
    "tap UP\n"
    "run 2\n"
    "tap Z\n"
    "until-mode 8 200\n"
    "run 30\n";

class SetPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // The first stage holds no block and is cleared at once.
        set_test::write_set_folder(game + "/sets", "first",
                                   {{"set.ini", text_bytes(ini_of({"empty.vrex", "second.vrex"}, "First Steps"))},
                                    {"empty.vrex", stage_bytes(0, 0)},
                                    {"second.vrex", stage_bytes(1, 30)}});
    }
    std::string game = vrexion_test::make_game_dir(true);
    const std::string progress = game + "/System/Sets/" + set_progress_key("First Steps", "Tester") + ".vsp";
};

TEST_F(SetPlay, FromTheListThroughTheFirstStageToTheSecond) {
    const nlohmann::json dump = vrexion_test::run_and_dump(game, kToSetList +
                                                                     "shot set_list.png\n"
                                                                     "tap Z\n"
                                                                     "until-mode 2 200\n"
                                                                     "run 60\n"
                                                                     "shot set_stage_select.png\n"
                                                                     "tap Z\n"
                                                                     "until-mode 3 200\n"
                                                                     "until-mode 2 2000\n"
                                                                     "run 60\n"
                                                                     "down RIGHT\n"
                                                                     "run 2\n"
                                                                     "up RIGHT\n"
                                                                     "run 40\n"
                                                                     "tap Z\n"
                                                                     "until-mode 3 200\n"
                                                                     "run 80\n");
    EXPECT_EQ(dump["sets"]["chosen_set"], 0);
    EXPECT_EQ(dump["sets"]["stage_number"], 1);
    EXPECT_EQ(dump["play"]["stage_source"], 5);
    ASSERT_TRUE(vrexion_test::file_exists(progress));
    EXPECT_EQ(vrexion_test::read_bytes(progress).size(), 2408u);
}

// Assist reaches a set stage as any other: slower balls, more stock, and
// the records its clear made marked; without it a clear marks nothing.
TEST_F(SetPlay, AssistSlowsASetStageAndMarksItsRecords) {
    const std::string to_first = kToSetList + "tap Z\nuntil-mode 2 200\nrun 60\n";
    const nlohmann::json cleared = vrexion_test::run_and_dump(
        game, "set settings.assist 1\n" + to_first + "tap Z\nuntil-mode 3 200\nuntil-mode 2 2000\nrun 60\n"
                  "down RIGHT\nrun 2\nup RIGHT\nrun 40\ntap Z\nuntil-mode 3 200\nrun 80\n");
    EXPECT_EQ(cleared["play"]["stage_source"], 5);
    EXPECT_EQ(cleared["play"]["ball_speed"], 3) << "one step under the stage's 4";
    EXPECT_EQ(cleared["save"]["ball_stock"], 21);
    std::vector<unsigned char> stored = vrexion_test::read_bytes(progress);
    ASSERT_EQ(stored.size(), 2408u);
    // The first record's marks word: cleared, its fewest shots (the first
    // record) made with assist.
    EXPECT_EQ(stored[8 + 16], kSetStageCleared | kSetShotsAssisted);

    std::filesystem::remove(progress);
    vrexion_test::run_and_dump(game, "set settings.assist 0\n" + to_first +
                                         "tap Z\nuntil-mode 3 200\nuntil-mode 2 2000\nrun 10\n");
    stored = vrexion_test::read_bytes(progress);
    ASSERT_EQ(stored.size(), 2408u);
    EXPECT_EQ(stored[8 + 16], kSetStageCleared);
}

TEST_F(SetPlay, ALockedStageDoesNotStartAndXLeadsBackToTheList) {
    const nlohmann::json dump = vrexion_test::run_and_dump(game, kToSetList +
                                                                     "tap Z\n"
                                                                     "until-mode 2 200\n"
                                                                     "run 60\n"
                                                                     "down RIGHT\n"
                                                                     "run 2\n"
                                                                     "up RIGHT\n"
                                                                     "run 40\n"
                                                                     "tap Z\n"
                                                                     "run 40\n"
                                                                     "tap X\n"
                                                                     "until-mode 8 200\n");
    EXPECT_EQ(dump["game_mode"], 8);
    EXPECT_FALSE(vrexion_test::file_exists(progress));
}

// A write killed midway leaves only its temporary file: the progress as
// last stored stays whole, and start-up clears the leftover.
TEST_F(SetPlay, AKilledWriteLeavesTheProgressWhole) {
    vrexion_test::run_and_dump(game, kToSetList + "tap Z\nuntil-mode 2 200\nrun 60\ntap Z\nuntil-mode 3 200\n"
                                                  "until-mode 2 2000\n");
    const std::vector<unsigned char> stored = vrexion_test::read_bytes(progress);
    ASSERT_EQ(stored.size(), 2408u);
    vrexion_test::write_bytes(progress + ".tmpAbC123", std::vector<unsigned char>(700, 1));
    const nlohmann::json dump = vrexion_test::run_and_dump(
        game, kToSetList + "tap Z\nuntil-mode 2 200\nrun 60\ndown RIGHT\nrun 2\nup RIGHT\nrun 40\ntap Z\nuntil-mode 3 200\n");
    EXPECT_FALSE(vrexion_test::file_exists(progress + ".tmpAbC123"));
    EXPECT_EQ(vrexion_test::read_bytes(progress), stored);
    // Stage 2 opens: the first stage's clear was read back.
    EXPECT_EQ(dump["sets"]["stage_number"], 1);
}

TEST_F(SetPlay, ADamagedSetIsListedWithItsFileAndCannotBeOpened) {
    set_test::write_set_folder(game + "/sets", "broken", {{"set.ini", text_bytes("title = B\nauthor = C\nstage = ../x.vrex\n")}});
    const nlohmann::json dump =
        vrexion_test::run_and_dump(game, kToSetList + "shot set_list_damaged.png\ntap Z\nrun 40\n");
    EXPECT_EQ(dump["game_mode"], 8);
    EXPECT_EQ(dump["sets"]["chosen_set"], -1);
}

}  // namespace

namespace {

// A row of bombs under a row of blocks: one ball clears it with a score.
std::vector<unsigned char> bomb_row_stage() {
    std::vector<unsigned char> bytes = stage_bytes(0, 0);
    StageRecord* stage = reinterpret_cast<StageRecord*>(bytes.data());
    for (int column = 0; column < kGridColumns; ++column) {
        stage->cell_grid[cell_index(column, 12)] = 1;
        stage->cell_grid[cell_index(column, 13)] = 54;
    }
    return bytes;
}

// The clear is kept as a replay; R on the stage watches it and comes back
// to the set's stage select, and the watch keeps nothing.
TEST(SetReplay, TheKeptClearIsWatchedFromTheSetsStageSelect) {
    const std::string game = vrexion_test::make_game_dir(true);
    set_test::write_set_folder(game + "/sets", "bombs",
                               {{"set.ini", text_bytes(ini_of({"a.vrex", "b.vrex"}, "Bombs"))},
                                {"a.vrex", bomb_row_stage()},
                                {"b.vrex", stage_bytes(1, 3)}});
    const std::string key = set_progress_key("Bombs", "Tester");
    const std::string to_stage_select = kToSetList + "tap Z\nuntil-mode 2 200\nrun 60\n";
    vrexion_test::run_and_dump(game, to_stage_select +
                                         "tap Z\nuntil-mode 3 200\nrun 60\nmouse 400 600\ntap Z\nrun 5\ntap X\n"
                                         "until-mode 2 3000\n");
    const std::string progress = game + "/System/Sets/" + key + ".vsp";
    const std::vector<unsigned char> stored = vrexion_test::read_bytes(progress);
    ASSERT_EQ(stored.size(), 2408u);
    StageRecord first{};
    std::memcpy(&first, bomb_row_stage().data(), sizeof first);
    ASSERT_TRUE(vrexion_test::file_exists(game + "/System/Sets/" + key + "-" + stage_hash_text(first) + ".vrxr"));

    vrexion_test::ScriptResult result;
    const nlohmann::json watching =
        vrexion_test::run_and_dump(game, to_stage_select + "tap R\nrun 30\n", &result);
    EXPECT_EQ(watching["game_mode"], 3);
    EXPECT_EQ(watching["play"]["stage_source"], 5);
    const nlohmann::json back =
        vrexion_test::run_and_dump(game, to_stage_select + "tap R\nrun 30\nuntil-mode 2 3000\nrun 20\n");
    EXPECT_EQ(back["game_mode"], 2);
    EXPECT_EQ(back["sets"]["chosen_set"], 0);
    EXPECT_EQ(vrexion_test::read_bytes(progress), stored);
}

}  // namespace
