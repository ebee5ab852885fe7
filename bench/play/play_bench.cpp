// Play frame timings: 999 balls at speed 25 over a full field (windowed
// hit test against the full-scan reference, logic alone and with drawing),
// and the break/blast effects pass drawing into the software back buffer.
//
//   build/bin/play_bench [--benchmark_filter=...]
// The game directory's pictures are used when present (build/game).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/kit.h"
#include "kit/kit_blit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"
#include "play/ball_table.h"
#include "play/blasts.h"
#include "play/blocks.h"
#include "play/grid_tables.h"
#include "play/play_run.h"
#include "play/play_screen.h"
#include "play/play_state.h"
#include "reference_hit_test.h"
#include "stage/stage_record.h"

namespace {

enum Field { NORMAL_BLOCKS = 0, SOFT_BLOCKS = 1 };

StageRecord field_record;
BallSlot start_balls[kBallSlots];

void start_kit_once() {
    static bool started = false;
    if (started) return;
    started = true;
    kit_sim_enable();
    if (chdir(VREXION_GAME_DIR) != 0) return;
    kit_startup();
    kit::set_drawing_deferred(false);  // every call draws at once: the blitters alone are timed
    kit_set_draw_target(-2);
    kit_set_archive_extension("pack");
    load_asset_catalogue();
}

// A full field of one kind with 999 balls spread over it at speed 25.
void build_field(Field field) {
    start_kit_once();
    kit_sim_seed(3);
    std::memset(&stage_record, 0, sizeof stage_record);
    for (int cell = 0; cell < kGridCells; ++cell) {
        stage_record.cell_grid[cell] = field == SOFT_BLOCKS ? 21 + cell % 10 : 1 + cell % 10;
        for (int k = 0; k < 3; ++k) stage_record.cell_colours[cell][k] = uint32_t(cell * 7 + k * 50) & 255;
    }
    stage_record.stage_kind = kBuiltinStageKind;
    field_record = stage_record;
    for (int slot = 0; slot < kBallSlots; ++slot)
        start_balls[slot] = {1, float(40 + kit_random(750)), float(40 + kit_random(660)), kit_random(7)};
    save_record.ball_stock = 11;
    stage_source = SOURCE_BUILTIN;
    stage_index = 0;
}

// The blitters named by the argument `index`: 0 the scalar reference, 1 the fast ones.
std::string choose_blitters(benchmark::State& state, int index) {
    const bool reference = state.range(index) == 0;
    kit::use_blitters(reference ? kit::BlitterKind::reference : kit::fastest_blitters());
    return reference ? "scalar reference blitters" : "fast blitters";
}

double thread_cpu_seconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Every frame starts from the same full field and ball spread.
void restart_frame() {
    std::memcpy(stage_record.cell_grid, field_record.cell_grid, sizeof stage_record.cell_grid);
    reset_play_for_stage_start();
    stage_step = 2;
    std::memcpy(ball_table, start_balls, sizeof ball_table);
    balls_in_play = kBallSlots;
    ball_speed = kMaxBallSpeed;
    bar_centre = 400;
    bar_half_width = target_half_width = 45;
    fade_level = 255;
    game_mode = MODE_PLAY;
}

void play_frame_logic(benchmark::State& state) {
    build_field(Field(state.range(0)));
    bool reference = state.range(1) != 0;
    ball_pass_hit_test = reference ? reference_hit_test : hit_test;
    play_drawing = false;
    for (auto _ : state) {
        restart_frame();
        play_frame();
        benchmark::DoNotOptimize(stage_score);
    }
    ball_pass_hit_test = hit_test;
    play_drawing = true;
    state.SetLabel(std::string(state.range(0) == SOFT_BLOCKS ? "soft blocks" : "normal blocks") +
                   (reference ? ", full-scan reference" : ", windowed hit test"));
}
BENCHMARK(play_frame_logic)
    ->Args({NORMAL_BLOCKS, 0})->Args({NORMAL_BLOCKS, 1})->Args({SOFT_BLOCKS, 0})->Args({SOFT_BLOCKS, 1})
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole play-screen pass as the main loop runs it: clear, screen, present.
void play_frame_with_drawing(benchmark::State& state) {
    build_field(Field(state.range(0)));
    const std::string blitters = choose_blitters(state, 1);
    play_drawing = true;
    for (auto _ : state) {
        restart_frame();
        kit_clear_screen();
        play_screen();
        kit_present();
    }
    state.SetLabel((state.range(0) == SOFT_BLOCKS ? "soft blocks, " : "normal blocks, ") + blitters);
}
BENCHMARK(play_frame_with_drawing)
    ->Args({NORMAL_BLOCKS, 0})->Args({NORMAL_BLOCKS, 1})->Args({SOFT_BLOCKS, 0})->Args({SOFT_BLOCKS, 1})
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// All 504 cells broken at once: the effects pass draws 8064 pieces.
void effects_all_cells_breaking(benchmark::State& state) {
    build_field(NORMAL_BLOCKS);
    state.SetLabel(choose_blitters(state, 0));
    play_drawing = true;
    for (auto _ : state) {
        restart_frame();
        for (int cell = 0; cell < kGridCells; ++cell)
            stage_record.cell_grid[cell] = broken_value(cell % 3 == 0 ? 67 : stage_record.cell_grid[cell]);
        kit_clear_screen();
        age_blast_triggers();
        run_effects_pass();
    }
}
BENCHMARK(effects_all_cells_breaking)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A field of bombs set off in one corner: every frame of the chain, with
// its explosions, pieces and queued blasts, until it has burnt out. Besides
// the average, the worst frame's CPU time.
void effects_bomb_chain(benchmark::State& state) {
    build_field(NORMAL_BLOCKS);
    state.SetLabel(choose_blitters(state, 0));
    play_drawing = true;
    int64_t frames = 0;
    double worst = 0;
    for (auto _ : state) {
        restart_frame();
        for (int& value : stage_record.cell_grid) value = 54;
        bomb_blast(0, 0);
        for (int frame = 0; frame < 40; ++frame) {
            const double start = thread_cpu_seconds();
            kit_clear_screen();
            age_blast_triggers();
            run_effects_pass();
            worst = std::max(worst, thread_cpu_seconds() - start);
            ++frames;
        }
    }
    state.counters["s_per_frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["worst_frame_s"] = worst;
}
BENCHMARK(effects_bomb_chain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The first draw of a backdrop, decoded at that draw (a PNG and a JPEG of
// 1024 x 768): the stall of the first frame that shows one. Each iteration
// loads the picture anew (not timed) and draws it once.
void first_draw_of_a_backdrop(benchmark::State& state) {
    start_kit_once();
    const char* path = state.range(0) == 0 ? "image\\image\\T_BACK01.png" : "image\\image\\BACK01.jpg";
    for (auto _ : state) {
        state.PauseTiming();
        const int handle = kit_load_image(path);
        state.ResumeTiming();
        kit_draw_image(0, 0, handle, 0);
    }
    state.SetLabel(path);
}
BENCHMARK(first_draw_of_a_backdrop)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
