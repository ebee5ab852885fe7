// Watching the kept best clear from the stage select, and keeping it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend_script.h"
#include "replay/replay_format.h"
#include "test_support.h"

namespace frontend_test {
namespace {

namespace fs = std::filesystem;

const json& select(const json& dump) { return dump["frontend"]["stage_select"]; }

// Passes the stage select's fade-in takes before it reaches step 1 and takes keys.
constexpr int kFadePasses = 52;
constexpr const char* kStageSelectMusic = "image\\Sound\\Sound03.mp3";

// A game directory with the built-in stages and the committed replay of
// stage 1 kept as its best clear; stage 1 unlocked with a best score of 5.
Script& with_kept_stage1(Script& script) {
    // Places the committed stage 1 replay where the game looks for the kept best clear of stage 1.
    fs::create_directories(script.dir() + "/System/replays");
    fs::copy_file(std::string(VREXION_SOURCE_DIR) + "/tests/replays/stage001.vrxr",
                  script.dir() + "/System/replays/stage001.vrxr");
    // The best score of 5 lets the tests see that a watched replay leaves the records alone.
    return script.line("set save.stage_unlock_flags[0] 1").line("set save.stage_best_scores[0] 5");
}

TEST(ReplayWatch, RPlaysTheKeptClearAndAKeyReturnsToTheStageSelectAsItWas) {
    Script script(true);
    // d[0] is the stage select at rest, the baseline the watch must return to.
    with_kept_stage1(script).line("mode 2").skip(kFadePasses).trace(1);
    // R starts the watch; 200 passes in, d[2] shows the replay running; X ends it and d[4] is the
    // pass after.
    script.tap({"R"}).skip(200).trace(1).line("shot replay.png").tap({"X"}).trace(1);
    std::vector<json> d = script.run();
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(select(d[0])["step"], 1);
    EXPECT_EQ(d[1]["game_mode"], 3) << "R starts the replay";
    EXPECT_EQ(d[2]["game_mode"], 3);
    EXPECT_EQ(d[2]["play"]["stage_index"], 0);
    EXPECT_GT(d[2]["play"]["shots_fired"], 0) << "the recorded player fires";
    // The replay plays with its own stock; scores and unlocks stay.
    EXPECT_EQ(d[2]["save"]["stage_best_scores"], d[0]["save"]["stage_best_scores"]);
    EXPECT_EQ(d[2]["save"]["stage_unlock_flags"], d[0]["save"]["stage_unlock_flags"]);
    // X ends the watch without also leaving the stage select.
    EXPECT_EQ(d[3]["game_mode"], 2);
    EXPECT_EQ(d[4]["game_mode"], 2);
    EXPECT_EQ(select(d[4])["step"], 1);
    // The stage select comes back without a new fade-in: same strip position, full fade level, its
    // music playing and the save record unchanged.
    EXPECT_EQ(select(d[4])["strip_position"], select(d[0])["strip_position"]);
    EXPECT_EQ(d[4]["fade_level"], 255);
    EXPECT_EQ(d[4]["music"], kStageSelectMusic);
    EXPECT_EQ(d[4]["save"], d[0]["save"]);
}

TEST(ReplayWatch, AReplayWatchedToItsEndLeavesTheSaveRecordAsItWas) {
    Script script(true);
    with_kept_stage1(script).line("mode 2").skip(kFadePasses).trace(1);
    // until-mode 2 3000 runs up to 3000 passes until play hands back to the stage select at the
    // replay's end.
    script.tap({"R"}).line("until-mode 2 3000").trace(1);
    std::vector<json> d = script.run();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[2]["game_mode"], 2);
    EXPECT_EQ(d[2]["save"], d[0]["save"]) << "no score, no unlock, no stock from a replay";
    EXPECT_EQ(d[2]["save"]["stage_unlock_flags"][1], 0);
    EXPECT_EQ(select(d[2])["step"], 1);
    EXPECT_EQ(d[2]["music"], kStageSelectMusic);
}

TEST(ReplayWatch, ADamagedOrMissingReplayIsRefusedOnTheStageSelect) {
    // Both a missing file and a damaged one must keep R from leaving the stage select.
    for (bool damaged : {false, true}) {
        Script script(true);
        with_kept_stage1(script);
        if (damaged) {
            std::vector<unsigned char> bytes = vrexion_test::read_bytes(script.dir() + "/System/replays/stage001.vrxr");
            // Flipping one bit in the middle byte damages the file while keeping its size.
            bytes[bytes.size() / 2] ^= 0x40;
            vrexion_test::write_bytes(script.dir() + "/System/replays/stage001.vrxr", bytes);
        } else {
            fs::remove(script.dir() + "/System/replays/stage001.vrxr");
        }
        script.line("mode 2").skip(kFadePasses).tap({"R"}).trace(2);
        std::vector<json> d = script.run();
        ASSERT_EQ(d.size(), 3u);
        EXPECT_EQ(d[0]["game_mode"], 2) << damaged;
        EXPECT_EQ(d[2]["game_mode"], 2) << damaged;
    }
}

TEST(ReplayWatch, AClearIsKeptAndWrittenWithTheSaveRecord) {
    Script script(true);
    // Stage 1 without blocks: cleared in its first pass with a score of 0.
    StageRecord empty{};
    // Kind, bar half-width and ball speed are the only fields set; the rest stay zero.
    empty.stage_kind = kBuiltinStageKind;
    empty.bar_half_width = 45;
    empty.ball_speed = 5;
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&empty);
    // The record's raw bytes, sizeof StageRecord of them, become the stage 1 file.
    vrexion_test::write_bytes(script.dir() + "/System/Data_01.vrex", std::vector<unsigned char>(raw, raw + sizeof empty));
    const std::string kept = script.dir() + "/System/replays/stage001.vrxr";
    // Play stage 1 to its clear, fade into the stage select, watch the fresh clear with R, then
    // open the main menu and wait out its fade-in.
    script.line("set save.stage_unlock_flags[0] 1")
        .line("set save.ball_stock 11")
        .line("set saved_stock 11")
        .line("set stage_index 0")
        .line("set stage_step 0")
        .line("mode 3")
        .line("until-mode 2 2000")
        .skip(kFadePasses)
        .tap({"R"})  // the clear is watchable before it is written
        .line("until-mode 2 2000")
        .line("mode 1")
        .skip(27);
    // Three Up turns of 30 passes each bring the save entry to the front; Return there writes the
    // save record and, with it, the kept clear.
    for (int turn = 0; turn < 3; ++turn) script.down({"UP"}).skip(1).up({"UP"}).skip(29);
    script.tap({"RETURN"});
    std::vector<json> d = script.run();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["game_mode"], 3) << "R watches the clear just made";

    // parse_replay fills replay from the file's bytes and puts its reason in error when it refuses
    // them.
    ReplayRecord replay;
    std::string error;
    std::vector<unsigned char> bytes = vrexion_test::read_bytes(kept);
    ASSERT_TRUE(parse_replay(bytes.data(), bytes.size(), replay, error)) << error;
    // The kept file holds the blockless clear: stage index 0, cleared, score 0.
    EXPECT_EQ(replay.stage_index, 0);
    EXPECT_EQ(replay.outcome, OUTCOME_CLEARED);
    EXPECT_EQ(replay.score, 0);
}

}  // namespace
}  // namespace frontend_test

namespace frontend_test {
namespace {

const json& title(const json& dump) { return dump["frontend"]["title"]; }

constexpr int kTitleReadyPasses = 60;
// Idle passes before the demo; the test names them 20 seconds, so 40 passes a second.
constexpr int kDemoIdlePasses = 800;
constexpr const char* kTitleMusic = "image\\Sound\\Sound01.mp3";

TEST(TitleDemo, TwentyIdleSecondsStartTheAutoplayerAndAKeyReturnsToTheTitle) {
    Script script(true);
    // A mouse move counts as input: the idle time starts again after it.
    script.line("mode 0").skip(kTitleReadyPasses).line("mouse 5 5").trace(1);
    // d[1] is the last idle pass still on the title and d[2] the demo's first; 300 passes on, d[3]
    // shows the autoplayer at work.
    script.skip(kDemoIdlePasses - 2).trace(2).skip(300).trace(1);
    // Z ends the demo and, as d[5] shows, is not taken as a choice on the title.
    script.line("shot demo.png").tap({"Z"}).trace(1);
    // A save after the demo writes no replay of it.
    script.line("mode 1").skip(27);
    // Three Up turns reach the save entry; its Return must not create the replays folder, since
    // the demo is not kept.
    for (int turn = 0; turn < 3; ++turn) script.down({"UP"}).skip(1).up({"UP"}).skip(29);
    script.tap({"RETURN"});
    std::vector<json> d = script.run();
    ASSERT_EQ(d.size(), 7u);
    EXPECT_EQ(title(d[0])["step"], 3);
    EXPECT_EQ(d[1]["game_mode"], 0) << "not yet";
    EXPECT_EQ(d[2]["game_mode"], 3) << "the demo starts after 20 seconds";
    EXPECT_EQ(d[3]["game_mode"], 3);
    EXPECT_EQ(d[3]["play"]["stage_index"], 0) << "the only unlocked stage";
    EXPECT_GT(d[3]["play"]["shots_fired"], 0) << "the autoplayer fires";
    EXPECT_EQ(d[4]["game_mode"], 0) << "a key ends the demo";
    EXPECT_EQ(d[5]["game_mode"], 0) << "and does not choose on the title";
    EXPECT_EQ(title(d[5])["step"], 3);
    EXPECT_EQ(d[5]["music"], kTitleMusic);
    EXPECT_EQ(d[5]["save"], d[0]["save"]);
    EXPECT_FALSE(fs::exists(script.dir() + "/System/replays"));
}

// With a kept clear on disk, the idle demo plays that replay and its end returns to the title with
// records unchanged.
TEST(TitleDemo, AKeptReplayIsShownAndItsEndReturnsToTheTitle) {
    Script script(true);
    with_kept_stage1(script).line("mode 0").skip(kTitleReadyPasses + kDemoIdlePasses).trace(1);
    script.line("until-mode 0 3000").trace(1);
    std::vector<json> d = script.run();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["game_mode"], 3);
    EXPECT_EQ(title(d[1])["step"], 3);
    EXPECT_EQ(d[1]["save"]["stage_best_scores"][0], 5) << "the replayed clear is not recorded";
    EXPECT_EQ(d[1]["save"]["stage_unlock_flags"][1], 0);
    EXPECT_EQ(d[1]["music"], kTitleMusic);
}

}  // namespace
}  // namespace frontend_test
