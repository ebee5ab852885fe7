// Target game replays: a game played through the game loop (a bar that
// follows the ball clears the first level, then lets the ball go) is
// recorded and kept; the tools play it back to the same end, with or
// without the sounds whose ends the banners wait for; a changed byte is
// refused and a changed start is named by the pass where it diverged.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "modes/modes_state.h"
#include "modes/play_links.h"
#include "play/play_state.h"
#include "replay/replay.h"
#include "shell/main_loop.h"
#include "test_support.h"

namespace {

using vrexion_test::bin_path;
using vrexion_test::read_text;

struct ToolRun {
    int status;
    std::string output;
};

ToolRun run_stage_tool(const std::string& dir, const std::string& arguments) {
    const std::string out = dir + "/tool.out";
    const std::string command =
        "cd '" + dir + "' && '" + bin_path("vrexion-stage") + "' " + arguments + " > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(out)};
}

const BallSlot* active_ball() {
    for (const BallSlot& ball : ball_table)
        if (ball.active) return &ball;
    return nullptr;
}

// Plays one target game in the game loop, entered as the extra mode select
// enters it: the bar follows the ball until `levels_to_clear` levels are
// cleared, then stays away from it. Returns the passes played.
int play_target_game(int levels_to_clear) {
    for (int key : {KEY_A, KEY_S, KEY_Z, KEY_X, KEY_LEFT, KEY_RIGHT, KEY_SPACE}) kit_sim_set_key(key, false);
    target_state = TARGET_NEW_LEVEL;
    target_level = 0;
    saved_stock = save_record.ball_stock;
    power_mode = POWER_NONE;
    menu_fade_level = 0;
    enter_screen(MODE_TARGET_GAME);
    int passes = 0;
    bool z_down = false;
    while (game_mode == MODE_TARGET_GAME && passes < 400000) {
        const BallSlot* ball = active_ball();
        const bool follow = target_level < levels_to_clear;
        if (ball) kit_sim_set_mouse(follow ? int(ball->x) : (ball->x < 416 ? 750 : 82), 600);
        // A launch as soon as the level is in play (Z held one pass).
        z_down = !z_down && !ball && target_state == TARGET_PLAYING && save_record.ball_stock > 1;
        kit_sim_set_key(KEY_Z, z_down);
        if (!shell_pass_paced()) break;
        ++passes;
    }
    kit_sim_set_key(KEY_Z, false);
    return passes;
}

class TargetReplay : public ::testing::Test {
protected:
    void SetUp() override {
        // The banners' sounds stand in as silent ones of a second (40
        // passes) each, whatever the build's sounds are.
        sounding_dir_ = vrexion_test::make_game_dir(false);
        std::filesystem::create_directories(sounding_dir_ + "/image/SE");
        for (const char* name : {"SE06", "SE07"})
            vrexion_test::write_bytes(sounding_dir_ + "/image/SE/" + name + ".mp3", vrexion_test::silent_sound(1000));
        silent_dir_ = vrexion_test::make_game_dir(false);
    }
    void TearDown() override {
        if (HasFailure()) return;
        std::filesystem::remove_all(sounding_dir_);
        std::filesystem::remove_all(silent_dir_);
    }
    // Records a game that clears one level and loses the ball in the
    // second, then one left with Space in its first level; both are written
    // as the kept replays would be.
    void record_games() {
        ASSERT_TRUE(kit_set_current_dir(sounding_dir_.c_str()));
        kit_sim_enable();
        kit_sim_seed(7);
        ASSERT_TRUE(shell_startup());
        kit_sim_set_drawing(false);  // nobody looks: the logic alone
        save_record.ball_stock = 11;
        const int passes = play_target_game(1);
        ASSERT_EQ(game_mode, MODE_EXTRA_SELECT) << "still playing after " << passes << " passes";
        best_ = last_recorded_replay();
        ASSERT_FALSE(best_.empty());

        // A shorter game does not replace the kept best one.
        enter_screen(MODE_TARGET_GAME);
        saved_stock = save_record.ball_stock;
        for (int pass = 0; pass < 30; ++pass) ASSERT_TRUE(shell_pass_paced());
        kit_sim_set_key(KEY_SPACE, true);
        ASSERT_TRUE(shell_pass_paced());
        kit_sim_set_key(KEY_SPACE, false);
        ASSERT_EQ(game_mode, MODE_EXTRA_SELECT);
        quit_ = last_recorded_replay();
        write_kept_replays();
        kit_sim_set_drawing(true);
        shell_shutdown();
    }
    std::string sounding_dir_, silent_dir_;
    std::vector<uint8_t> best_, quit_;
};

ReplayRecord parsed(const std::vector<uint8_t>& bytes) {
    ReplayRecord replay;
    std::string error;
    EXPECT_TRUE(parse_replay(bytes.data(), bytes.size(), replay, error)) << error;
    return replay;
}

// The passes in which a banner waited for its sound.
int waiting_passes(const ReplayRecord& replay) {
    ReplayInputReader reader(&replay.inputs);
    KitInput input{};
    uint8_t waiting = 0;
    int count = 0;
    while (reader.next(input, &waiting)) count += waiting;
    return count;
}

}  // namespace

TEST_F(TargetReplay, RecordedGameIsKeptAndPlaysBackToTheSameEnd) {
    ASSERT_NO_FATAL_FAILURE(record_games());
    const ReplayRecord best = parsed(best_);
    EXPECT_EQ(best.stage_source, kReplayTargetGame);
    EXPECT_EQ(best.outcome, OUTCOME_FAILED);
    EXPECT_EQ(best.score, 2);  // the level reached
    EXPECT_EQ(best.shots, 2);  // a launch in each level
    // The cleared banner held while SE06 played, the failed one for SE07:
    // a second each, asked from the pass after the one that played it.
    EXPECT_EQ(waiting_passes(best), 2 * 39);
    const ReplayRecord quit = parsed(quit_);
    EXPECT_EQ(quit.outcome, OUTCOME_QUIT);
    EXPECT_EQ(quit.score, 1);

    // The better game is the kept one.
    const std::string kept = sounding_dir_ + "/System/replays/target.vrxr";
    EXPECT_EQ(vrexion_test::read_bytes(kept), std::vector<unsigned char>(best_.begin(), best_.end()));

    // The tools play it to the same end, also where no sound is loaded:
    // the banners hold for the recorded passes.
    vrexion_test::write_bytes(silent_dir_ + "/game.vrxr", best_);
    const ToolRun silent = run_stage_tool(silent_dir_, "replay game.vrxr");
    EXPECT_EQ(silent.status, 0) << silent.output;
    EXPECT_NE(silent.output.find("target game failed in " + std::to_string(best.passes) + " passes, 2 shots, level 2"),
              std::string::npos)
        << silent.output;
    // The script runner shows it as the game would (the short game here:
    // the runner draws every pass).
    vrexion_test::write_bytes(sounding_dir_ + "/quit.vrxr", quit_);
    const vrexion_test::ScriptResult script =
        vrexion_test::run_script(sounding_dir_, "seed 99\nreplay quit.vrxr\ndump end.json\n");
    EXPECT_EQ(script.status, 0) << script.output;
    const nlohmann::json end = vrexion_test::read_dump(sounding_dir_ + "/end.json");
    EXPECT_EQ(end["game_mode"], MODE_EXTRA_SELECT);
    EXPECT_EQ(end["modes"]["target_level"], 0);

    // Without the waiting answers the banners would not hold: the next
    // level starts early and the recorded input no longer fits the game.
    ReplayRecord deaf = best;
    ReplayInputReader reader(&best.inputs);
    ReplayInputWriter writer;
    KitInput input{};
    while (reader.next(input)) {
        writer.add_pass(input);
        if (writer.passes() % kReplayCheckInterval == 0) writer.add_check(best.checks[writer.passes() / 40 - 1]);
    }
    deaf.inputs = writer.finish();
    vrexion_test::write_bytes(silent_dir_ + "/deaf.vrxr", serialise_replay(deaf));
    EXPECT_EQ(run_stage_tool(silent_dir_, "replay deaf.vrxr").status, 1);
}

TEST_F(TargetReplay, ChangedFilesAreRefusedOrDivergeByANamedPass) {
    ASSERT_NO_FATAL_FAILURE(record_games());
    std::vector<uint8_t> damaged = best_;
    damaged[damaged.size() / 2] ^= 0x04;
    vrexion_test::write_bytes(silent_dir_ + "/damaged.vrxr", damaged);
    const ToolRun refused = run_stage_tool(silent_dir_, "replay damaged.vrxr");
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_NE(refused.output.find("damaged"), std::string::npos) << refused.output;

    // Another generator state draws another hit count in the next level
    // and turns the ball elsewhere: the first check names the pass.
    ReplayRecord other = parsed(best_);
    other.random_state ^= 1;
    vrexion_test::write_bytes(silent_dir_ + "/other.vrxr", serialise_replay(other));
    const ToolRun diverged = run_stage_tool(silent_dir_, "replay other.vrxr");
    EXPECT_EQ(diverged.status, 1) << diverged.output;
    EXPECT_NE(diverged.output.find("diverged by pass 40"), std::string::npos) << diverged.output;
    const vrexion_test::ScriptResult script = vrexion_test::run_script(silent_dir_, "replay damaged.vrxr\n");
    EXPECT_EQ(script.status, 4) << script.output;
    EXPECT_NE(script.output.find("damaged"), std::string::npos) << script.output;
}

// Forgetting the recordings leaves nothing to write: the best game not yet
// written is dropped with the last recorded replay.
TEST_F(TargetReplay, ForgottenRecordingsAreNotWritten) {
    ASSERT_TRUE(kit_set_current_dir(sounding_dir_.c_str()));
    kit_sim_enable();
    kit_sim_seed(7);
    ASSERT_TRUE(shell_startup());
    kit_sim_set_drawing(false);
    save_record.ball_stock = 11;
    play_target_game(1);
    ASSERT_FALSE(last_recorded_replay().empty());
    forget_recordings();
    EXPECT_TRUE(last_recorded_replay().empty());
    write_kept_replays();
    EXPECT_FALSE(std::filesystem::exists(sounding_dir_ + "/System/replays/target.vrxr"));
    kit_sim_set_drawing(true);
    shell_shutdown();
}
