// Recorded runs played back through the script runner: the same end state
// from another seed, a divergence named by its pass, a changed stage
// refused.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "replay/replay_format.h"
#include "test_support.h"

namespace {

using nlohmann::json;


// A run with the mouse, both fire keys and aiming, quit from the pause
// menu; its end state is dumped to end.json and its replay saved.
std::string played_run(const std::string& start) {
    // The script taps Z, holds A, taps X, holds LEFT and moves the mouse, then pauses with SPACE
    // and quits with RETURN, dumping the end state before saving the replay.
    return start +
           "mouse 300 600\nrun 30\ntap Z\nrun 40\nmouse 520 600\ndown A\nrun 25\nup A\ntap X\nrun 60\n"
           "down LEFT\nrun 20\nup LEFT\nmouse 200 600\nrun 50\ntap SPACE\nrun 3\ntap RETURN\n"
           "dump end.json\nsave-replay run.vrxr\n";
}

class ReplayPlayback : public ::testing::Test {
protected:
    // The argument to make_game_dir is passed through as shown; the directory is made fresh for
    // each test.
    void SetUp() override { dir_ = vrexion_test::make_game_dir(true); }
    void TearDown() override {
        // A failing test keeps its directory so the scripts' files can be inspected.
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Records `start`'s run, then plays its replay in a second process
    // that starts from another seed.
    void record_and_replay(const std::string& start) {
        // The recording starts from seed 3 and must exit with status 0.
        vrexion_test::ScriptResult recorded = vrexion_test::run_script(dir_, played_run("seed 3\n" + start));
        ASSERT_EQ(recorded.status, 0) << recorded.output;
        // Seed 99 differs from the recorded seed, so matching results must come from the generator
        // state stored in the replay.
        vrexion_test::ScriptResult played = vrexion_test::run_script(dir_, "seed 99\nreplay run.vrxr\ndump again.json\n");
        ASSERT_EQ(played.status, 0) << played.output;
    }
    std::string dir_;
};

}  // namespace

TEST_F(ReplayPlayback, RandomRunAndBuiltinStageEndAsRecordedFromAnotherSeed) {
    // The two starts set a stock of 16 at stage index 102 with stage step -2, and a stock of 11 at
    // stage index 29 with stage step 0.
    const char* starts[] = {
        "set save.ball_stock 16\nset saved_stock 16\nset stage_index 102\nset stage_step -2\nmode 3\n",
        "set save.ball_stock 11\nset saved_stock 11\nset stage_index 29\nset stage_step 0\nmode 3\n",
    };
    for (const char* start : starts) {
        SCOPED_TRACE(start);
        record_and_replay(start);
        json end = vrexion_test::read_dump(path("end.json")), again = vrexion_test::read_dump(path("again.json"));
        // nlohmann's is_discarded is true when the dump could not be parsed as JSON.
        ASSERT_FALSE(end.is_discarded());
        // More than one shot fired means the run did more than launch a single ball.
        EXPECT_GT(end["play"]["shots_fired"], 1);
        // Only these sections and the saved ball stock must match; the rest of the dump may differ
        // between the two processes.
        for (const char* key : {"play", "balls", "grid"}) EXPECT_EQ(again[key], end[key]) << key;
        EXPECT_EQ(again["save"]["ball_stock"], end["save"]["ball_stock"]);
    }
}

TEST_F(ReplayPlayback, ADivergenceNamesThePassOfTheFirstDifferingCheck) {
    record_and_replay("set save.ball_stock 16\nset saved_stock 16\nset stage_index 102\nset stage_step -2\nmode 3\n");
    std::vector<unsigned char> bytes = vrexion_test::read_bytes(path("run.vrxr"));
    ReplayRecord replay;
    std::string error;
    ASSERT_TRUE(parse_replay(bytes.data(), bytes.size(), replay, error)) << error;
    // Flipping one bit of the stored generator state leaves the file valid but changes the run.
    replay.random_state ^= 1;  // another generator state: the balls fly elsewhere
    vrexion_test::write_bytes(path("other.vrxr"), serialise_replay(replay));
    vrexion_test::ScriptResult played = vrexion_test::run_script(dir_, "replay other.vrxr\n");
    // Status 4 is the runner's refusal exit, shared with the changed-stage case below.
    EXPECT_EQ(played.status, 4);
    // The first check follows pass 40, so a divergence shows there at the earliest.
    EXPECT_NE(played.output.find("diverged by pass 40"), std::string::npos) << played.output;
}

TEST_F(ReplayPlayback, AReplayOfAChangedBuiltinStageIsRefused) {
    record_and_replay("set save.ball_stock 11\nset saved_stock 11\nset stage_index 0\nset stage_step 0\nmode 3\n");
    // Stage index 0 is stored in Data_01.vrex, one number higher than the index.
    std::vector<unsigned char> stage = vrexion_test::read_bytes(path("System/Data_01.vrex"));
    ASSERT_EQ(stage.size(), sizeof(StageRecord));
    // One flipped bit keeps the file's size but changes its contents.
    stage[0] ^= 1;
    vrexion_test::write_bytes(path("System/Data_01.vrex"), stage);
    vrexion_test::ScriptResult played = vrexion_test::run_script(dir_, "replay run.vrxr\n");
    EXPECT_EQ(played.status, 4);
    EXPECT_NE(played.output.find("the stage has changed since the replay was recorded"), std::string::npos)
        << played.output;
}

TEST_F(ReplayPlayback, AnAssistedRunIsMarkedAndPlaysAsRecordedWithAssistOff) {
    record_and_replay("set settings.assist 1\nset save.ball_stock 11\nset saved_stock 11\nset stage_index 29\n"
                      "set stage_step 0\nmode 3\n");
    std::vector<unsigned char> bytes = vrexion_test::read_bytes(path("run.vrxr"));
    ReplayRecord replay;
    std::string error;
    ASSERT_TRUE(parse_replay(bytes.data(), bytes.size(), replay, error)) << error;
    EXPECT_EQ(replay.options, kReplayOptionAssist);
    // The handed-over stock is at least 21 even though the script set a stock of 11.
    EXPECT_GE(replay.hand_over[HAND_BALL_STOCK], 21);
    json end = vrexion_test::read_dump(path("end.json")), again = vrexion_test::read_dump(path("again.json"));
    // The second process never sets assist, so equal end states mean the run plays as recorded
    // without it.
    for (const char* key : {"play", "balls", "grid"}) EXPECT_EQ(again[key], end[key]) << key;
}
