// The player's progress in a set: kept per stage by the stage's hash,
// written beside the save record, kept through a new version of the set,
// and a damaged file set aside rather than written over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save_record.h"
#include "kit/kit.h"
#include "set_fixture.h"
#include "stage/stage_sets.h"
#include "test_support.h"

namespace {

using set_test::ini_of;
using set_test::stage_bytes;
using set_test::text_bytes;

// Progress is written under the temporary folder, and the save record is marked writable so that
// writes are allowed. TearDown empties the shared set library and the chosen set, and resets the
// folder, so no test sees another's state.
class SetProgress : public ::testing::Test {
protected:
    void SetUp() override {
        set_save_record_folder(dir.c_str());
        save_record_block = SAVE_RECORD_WRITABLE;
    }
    void TearDown() override {
        set_library.clear();
        chosen_set = -1;
        set_save_record_folder(nullptr);
    }
    // Makes the set in `name` the only one listed and chooses it.
    void choose(const std::string& folder) {
        set_library.clear();
        SetEntry entry;
        std::string error;
        ASSERT_TRUE(open_stage_set(folder, entry.set, error)) << error;
        ASSERT_TRUE(check_set_stages(entry.set, entry.stages).empty());
        set_library.push_back(entry);
        choose_set(0);
    }
    std::string dir = vrexion_test::make_temp_dir();
};

TEST_F(SetProgress, ClearsUnlockInTurnKeepTheBestAndSurviveANewVersion) {
    const std::string v1 = set_test::write_set_folder(
        dir, "v1",
        {{"set.ini", text_bytes(ini_of({"a.vrex", "b.vrex"}))}, {"a.vrex", stage_bytes(1)}, {"b.vrex", stage_bytes(2)}});
    choose(v1);
    EXPECT_TRUE(set_stage_unlocked(0));
    EXPECT_FALSE(set_stage_unlocked(1));
    EXPECT_EQ(set_stage_record(0), nullptr);
    // Worked case: clears of 500/9 and then 300/6 keep the higher score, 500, and the fewer shots,
    // 6. Clearing stage 0 unlocks stage 1.
    ASSERT_TRUE(record_set_clear(0, 500, 9));
    ASSERT_TRUE(record_set_clear(0, 300, 6));
    ASSERT_NE(set_stage_record(0), nullptr);
    EXPECT_EQ(set_stage_record(0)->best_score, 500);
    EXPECT_EQ(set_stage_record(0)->fewest_shots, 6);
    EXPECT_TRUE(set_stage_unlocked(1));
    // Assist marks the records it made, and an unassisted record that
    // replaces one takes the mark away.
    EXPECT_EQ(set_stage_record(0)->cleared, kSetStageCleared);
    // 5 shots beat 6 with assist, so the shots mark is set; 400 does not beat 500, so the score is
    // untouched.
    ASSERT_TRUE(record_set_clear(0, 400, 5, true));
    EXPECT_EQ(set_stage_record(0)->cleared, kSetStageCleared | kSetShotsAssisted);
    // 700 becomes the best score with assist, so the score mark is added. The shots count of 5
    // does not change and its mark stays.
    ASSERT_TRUE(record_set_clear(0, 700, 5, true));
    EXPECT_EQ(set_stage_record(0)->cleared, kSetStageCleared | kSetScoreAssisted | kSetShotsAssisted);
    // An unassisted 4 shots replaces the assisted 5 and drops that mark; the assisted 700 score
    // keeps its mark.
    ASSERT_TRUE(record_set_clear(0, 200, 4));
    EXPECT_EQ(set_stage_record(0)->cleared, kSetStageCleared | kSetScoreAssisted);
    EXPECT_EQ(set_stage_record(0)->best_score, 700);
    EXPECT_EQ(set_stage_record(0)->fewest_shots, 4);
    const std::string path = set_progress_path("Test Set", "Tester");
    EXPECT_NE(path.find(dir + "/System"), std::string::npos) << path;
    // The progress file is exactly one SetProgressFile.
    EXPECT_EQ(vrexion_test::read_bytes(path).size(), sizeof(SetProgressFile));

    // Version 2 puts a new stage first and changes b: a's records follow
    // a, and b starts anew.
    const std::string v2 = set_test::write_set_folder(
        dir, "v2",
        {{"set.ini", text_bytes(ini_of({"new.vrex", "a.vrex", "b.vrex"}))},
         {"new.vrex", stage_bytes(7)},
         {"a.vrex", stage_bytes(1)},
         {"b.vrex", stage_bytes(2, 11)}});
    // Records follow the stage hash. The unchanged a.vrex, now at index 1, keeps 700. new.vrex and
    // the changed b.vrex have no record. Index 1 is locked because index 0 is uncleared, while
    // index 2 opens because a.vrex is cleared.
    choose(v2);
    EXPECT_EQ(set_stage_record(0), nullptr);
    ASSERT_NE(set_stage_record(1), nullptr);
    EXPECT_EQ(set_stage_record(1)->best_score, 700);
    EXPECT_FALSE(set_stage_unlocked(1));
    EXPECT_TRUE(set_stage_unlocked(2));
    EXPECT_EQ(set_stage_record(2), nullptr);
}

TEST_F(SetProgress, TheBestClearIsKeptAsAReplayAndATieKeepsTheOlder) {
    const std::string folder = set_test::write_set_folder(
        dir, "r", {{"set.ini", text_bytes(ini_of({"a.vrex"}))}, {"a.vrex", stage_bytes(1)}});
    choose(folder);
    const StageRecord stage = set_library[0].stages[0];
    // A replay is kept only for a stage that already has a recorded clear.
    EXPECT_FALSE(keep_set_replay(stage, 100, {1, 2, 3}));  // no clear recorded yet
    ASSERT_TRUE(record_set_clear(0, 100, 4));
    EXPECT_EQ(set_replay_path(0), "");
    ASSERT_TRUE(keep_set_replay(stage, 100, {1, 2, 3}));
    const std::string path = set_replay_path(0);
    ASSERT_NE(path, "");
    EXPECT_EQ(vrexion_test::read_bytes(path), (std::vector<unsigned char>{1, 2, 3}));
    // An equal score keeps the older replay; the higher 150 later replaces it at the same path.
    EXPECT_FALSE(keep_set_replay(stage, 100, {4}));
    ASSERT_TRUE(record_set_clear(0, 150, 4));
    ASSERT_TRUE(keep_set_replay(stage, 150, {5}));
    EXPECT_EQ(vrexion_test::read_bytes(path), (std::vector<unsigned char>{5}));
    // The kept score is part of the stored progress.
    choose(folder);
    EXPECT_EQ(set_stage_record(0)->kept_replay_score, 150);
}

TEST_F(SetProgress, ADamagedFileIsSetAsideAndNeverWrittenOver) {
    const std::string path = dir + "/System/Sets/x.vsp";
    std::system(("mkdir -p '" + dir + "/System/Sets'").c_str());
    const std::vector<unsigned char> junk(100, 0x5a);
    // Two damaged forms are tried: 100 bytes of the wrong size, and a zero-filled file of the
    // right size. Each time the path is cleared and a fresh, writable progress with the proper
    // magic and empty stages is returned.
    for (const std::vector<unsigned char>& bytes : {junk, std::vector<unsigned char>(sizeof(SetProgressFile), 0)}) {
        vrexion_test::write_bytes(path, bytes);
        SetProgressFile progress;
        bool writable = false;
        read_set_progress(path, progress, writable);
        EXPECT_TRUE(writable);
        EXPECT_FALSE(vrexion_test::file_exists(path));
        EXPECT_EQ(std::string(progress.magic, 8), "VRXSETP1");
        EXPECT_EQ(progress.stages[0].stage_hash, 0u);
    }
    // Both damaged files are kept, under names of their own.
    std::vector<std::string> names;
    // Both set-aside files must survive, whole, under different "x.vsp.bad-" names; the two sizes
    // together must add up to both originals.
    kit_list_folder((dir + "/System/Sets").c_str(), names, 10);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].rfind("x.vsp.bad-", 0), 0u) << names[0];
    EXPECT_EQ(vrexion_test::read_bytes(dir + "/System/Sets/" + names[0]).size() +
                  vrexion_test::read_bytes(dir + "/System/Sets/" + names[1]).size(),
              junk.size() + sizeof(SetProgressFile));
}

TEST_F(SetProgress, NothingIsWrittenWhileAnotherCopyOwnsTheRecords) {
    const std::string folder = set_test::write_set_folder(
        dir, "s", {{"set.ini", text_bytes(ini_of({"a.vrex"}))}, {"a.vrex", stage_bytes(1)}});
    choose(folder);
    // While another copy holds the save record, a clear is refused and no progress file appears.
    // The writable state is restored before the test ends.
    save_record_block = SAVE_RECORD_IN_USE;
    EXPECT_FALSE(record_set_clear(0, 100, 3));
    EXPECT_FALSE(vrexion_test::file_exists(set_progress_path("Test Set", "Tester")));
    save_record_block = SAVE_RECORD_WRITABLE;
}

}  // namespace
