// What recording a replay costs a pass of play: the first 600 passes of
// built-in stage 1 as the autoplayer played them (its input taken once,
// then fed as a player's would be), through the game loop, recorded and
// not recorded, logic alone and with drawing, in the same run; and the
// recording's own work for a pass, apart. Headless, the kit carries out
// drawing only for frames that are read, so "drawing" here is the play
// screen's drawing calls, not the pixels.
//
//   build/bench/bin/replay_bench [--benchmark_filter=...]
// Runs in the build's game directory (build/game).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <vector>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "play/autoplayer.h"
#include "play/play_replay.h"
#include "play/play_run.h"
#include "play/play_state.h"
#include "replay/replay.h"
#include "shell/main_loop.h"

namespace {

constexpr int kPasses = 600;

bool start_game_once() {
    static bool started = false;
    if (started) return true;
    kit_sim_enable();
    if (chdir(VREXION_GAME_DIR) != 0 || !shell_startup()) return false;
    started = true;
    return true;
}

// Sets up stage 1 from its stage start (the pass that loads it included),
// the generator seeded, so every run plays the same passes.
void start_stage_one() {
    kit_sim_seed(1);
    save_record.ball_stock = 11;
    saved_stock = 11;
    stage_index = 0;
    stage_step = 0;
    kit_sim_set_mouse(416, 600);
    game_mode = MODE_PLAY;
    shell_pass_paced();
}

void feed(const KitInput& hands) {
    for (int key : {KEY_A, KEY_S, KEY_Z, KEY_X}) kit_sim_set_key(key, hands.keys[key] != 0);
    kit_sim_set_mouse(hands.mouse_x, hands.mouse_y);
}

// The autoplayer's input for the measured passes, decided once.
const std::vector<KitInput>& player_input() {
    static std::vector<KitInput> passes;
    if (!passes.empty()) return passes;
    play_drawing = false;
    kit_sim_set_drawing(false);
    start_stage_one();
    Player player{PlayerSettings{}};
    for (int pass = 0; pass < kPasses; ++pass) {
        player.decide(pass);
        passes.push_back(player.input());
        feed(passes.back());
        shell_pass_paced();
    }
    return passes;
}

// range(0): 0 not recorded, 1 recorded; range(1): 0 logic alone, 1 drawing.
void stage_passes_recorded(benchmark::State& state) {
    if (!start_game_once()) {
        state.SkipWithError("the game did not start in the game directory");
        return;
    }
    const std::vector<KitInput>& input = player_input();
    const bool draw = state.range(1) == 1;
    play_drawing = draw;
    kit_sim_set_drawing(draw);
    replay_recording = state.range(0) == 1;
    state.SetLabel(std::string(replay_recording ? "recorded" : "not recorded") + (draw ? ", drawing" : ", logic"));
    int64_t passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start_stage_one();
        state.ResumeTiming();
        for (const KitInput& hands : input) {
            feed(hands);
            shell_pass_paced();
        }
        passes += kPasses;
    }
    if (game_mode != MODE_PLAY) state.SkipWithError("the stage ended within the measured passes");
    state.counters["s_per_pass"] = benchmark::Counter(double(passes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    replay_recording = true;
}
BENCHMARK(stage_passes_recorded)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The recording's own work for one pass: the pass's input change-coded
// (the mouse moves every pass, a key every tenth) and, every 40 passes, the
// state check value of a stage in play.
void recording_work_per_pass(benchmark::State& state) {
    if (!start_game_once()) {
        state.SkipWithError("the game did not start in the game directory");
        return;
    }
    player_input();  // stage 1 in play, as the passes above leave it
    ReplayInputWriter writer;
    KitInput input{};
    int32_t pass = 0;
    for (auto _ : state) {
        input.mouse_x = 300 + pass % 200;
        input.keys[KEY_Z] = (pass / 10) & 1;
        writer.add_pass(input, 0);
        if (writer.passes() % kReplayCheckInterval == 0) writer.add_check(play_state_check());
        if (++pass == kMaxReplayPasses - 1) {
            writer.reset();
            pass = 0;
        }
    }
    benchmark::DoNotOptimize(writer.size());
}
BENCHMARK(recording_work_per_pass)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
