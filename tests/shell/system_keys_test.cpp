// The system's keys (screenshot, volumes, fullscreen, quit) act on the
// devices alone: a replay or the title demo cannot press them, and a
// recorded run does not hold them.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "kit/keys.h"
#include "replay/replay_format.h"
#include "test_support.h"

using namespace vrexion_test;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

// A key held for three passes from pass `from` (counted from 1).
struct Press {
    int from;
    int key;
};

// The committed clear of stage 1 with `presses` added to its input, as a
// replay recorded while those keys were down would hold them. Everything
// else (the checks included) stays, so it still ends as recorded.
std::vector<unsigned char> stage1_clear_with(const std::vector<Press>& presses) {
    std::vector<unsigned char> bytes = read_bytes(std::string(VREXION_SOURCE_DIR) + "/tests/replays/stage001.vrxr");
    ReplayRecord replay;
    std::string error;
    EXPECT_TRUE(parse_replay(bytes.data(), bytes.size(), replay, error)) << error;
    ReplayInputReader reader(&replay.inputs);
    ReplayInputWriter writer;
    KitInput input{};
    uint8_t waiting = 0;
    for (int pass = 1; reader.next(input, &waiting); ++pass) {
        for (const Press& press : presses)
            if (pass >= press.from && pass < press.from + 3) input.keys[press.key] = 1;
        writer.add_pass(input, waiting);
        if (writer.passes() % kReplayCheckInterval == 0)
            writer.add_check(replay.checks.at(size_t(writer.passes() / kReplayCheckInterval - 1)));
    }
    EXPECT_GT(writer.passes(), 200);
    replay.inputs = writer.finish();
    return serialise_replay(replay);
}

json dump_after(const std::string& dir, const std::string& script) {
    ScriptResult result = run_script(dir, script + "\ndump " + dir + "/state.json\n");
    EXPECT_EQ(result.status, 0) << result.output;
    return json::parse(read_text(dir + "/state.json"));
}

void write_text(const std::string& path, const std::string& text) {
    write_bytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

}  // namespace

// A run recorded with the volume keys held, watched twice: it ends as
// recorded both times and the player's volumes stay where they were.
TEST(SystemKeys, AReplayHoldingVolumeKeysLeavesTheVolumesAlone) {
    std::string dir = make_game_dir(true);
    write_text(dir + "/System/settings.ini", "music_volume = 80\neffects_volume = 50\n");
    write_bytes(dir + "/run.vrxr", stage1_clear_with({{20, KEY_F7}, {60, KEY_F7}, {100, KEY_F10}, {140, KEY_F9}}));
    json state = dump_after(dir, "replay run.vrxr\nreplay run.vrxr");
    EXPECT_EQ(state["window"]["music_volume"], 80);
    EXPECT_EQ(state["window"]["effects_volume"], 50);
    EXPECT_EQ(read_text(dir + "/System/settings.ini"), "music_volume = 80\neffects_volume = 50\n");
}

// The title demo plays a kept clear that holds F5, F11 and Escape: no
// screenshot dialog, no fullscreen, and the program goes on.
TEST(SystemKeys, TheTitleDemoCannotReachTheSystemKeys) {
    std::string dir = make_game_dir(true);
    fs::create_directories(dir + "/System/replays");
    write_bytes(dir + "/System/replays/stage001.vrxr",
                stage1_clear_with({{10, KEY_F5}, {30, KEY_F11}, {50, KEY_F5}, {90, KEY_ESCAPE}}));
    json state = dump_after(dir, "set save.stage_unlock_flags[0] 1\ndialog " + dir +
                                     "/shot.bmp\nuntil-mode 0 400\nrun 60\nrun 950");
    EXPECT_EQ(state["game_mode"], 3) << "the demo plays";
    EXPECT_GT(state["play"]["shots_fired"], 0);
    EXPECT_EQ(state["window"]["fullscreen"], false);
    EXPECT_FALSE(file_exists(dir + "/shot.bmp"));
    EXPECT_FALSE(file_exists(dir + "/System/settings.ini")) << "nothing to keep";
}

// Held while a run is recorded, the volume keys still work, and the
// replay saved holds none of the system's keys.
TEST(SystemKeys, ARecordedRunHoldsNoSystemKeys) {
    std::string dir = make_game_dir(true);
    std::string script =
        "seed 3\nset save.ball_stock 16\nset saved_stock 16\nset stage_index 102\nset stage_step -2\nmode 3\n"
        "mouse 300 600\nrun 30\ntap Z\nrun 20\ndown F7\nrun 5\ntap F9\nup F7\ntap F5\nrun 40\ntap SPACE\nrun 3\n"
        "tap RETURN\nsave-replay run.vrxr";
    json state = dump_after(dir, script);
    EXPECT_EQ(state["window"]["music_volume"], 90) << "F7 held is one step";
    EXPECT_EQ(state["window"]["effects_volume"], 90);
    std::vector<unsigned char> bytes = read_bytes(dir + "/run.vrxr");
    ReplayRecord replay;
    std::string error;
    ASSERT_TRUE(parse_replay(bytes.data(), bytes.size(), replay, error)) << error;
    ReplayInputReader reader(&replay.inputs);
    KitInput input{};
    int passes = 0;
    for (; reader.next(input); ++passes)
        for (int key : {KEY_ESCAPE, KEY_F5, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11})
            ASSERT_EQ(input.keys[key], 0) << "key " << key << " in pass " << passes + 1;
    EXPECT_GT(passes, 90);
}

// Pressed on the devices, a system key still counts as a key for what
// waits for any key: it ends a watched replay and keeps the title from
// starting its demo.
TEST(SystemKeys, ASystemKeyIsStillAKeyPressedWhileWatchingOrIdle) {
    std::string dir = make_game_dir(true);
    fs::create_directories(dir + "/System/replays");
    fs::copy_file(std::string(VREXION_SOURCE_DIR) + "/tests/replays/stage001.vrxr",
                  dir + "/System/replays/stage001.vrxr");
    const std::string unlocked = "set save.stage_unlock_flags[0] 1\n";
    json watched = dump_after(dir, unlocked + "mode 2\nrun 52\ntap R\nrun 50\ntap F7\nrun 1");
    EXPECT_EQ(watched["game_mode"], 2) << "F7 ended the replay";
    EXPECT_EQ(watched["window"]["music_volume"], 90);
    json idle = dump_after(dir, unlocked + "until-mode 0 400\nrun 760\ntap F9\nrun 100");
    EXPECT_EQ(idle["game_mode"], 0) << "no demo yet";
    json demo = dump_after(dir, unlocked + "until-mode 0 400\nrun 860");
    EXPECT_EQ(demo["game_mode"], 3) << "the demo, without a key";
}
