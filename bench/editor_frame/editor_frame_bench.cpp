// Cost of one stage editor frame on the software back buffer, against the
// 25 ms frame budget. Uses the generated pictures when the build has them.
#include <benchmark/benchmark.h>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/shared_state.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "stage/stage_record.h"

namespace {

void full_stage() {
    for (int cell = 0; cell < kGridCells; ++cell) {
        stage_record.cell_grid[cell] = 67;
        stage_record.cell_colours[cell][0] = uint32_t(cell % 256);
    }
    stage_record.bar_half_width = 368;
    stage_record.ball_speed = 25;
    editor_sub_state = EDITOR_EDITING;
    fade_level = 255;
    game_mode = MODE_EDITOR;
}

void editor_frame(benchmark::State& state) {
    full_stage();
    colour_picker_state = int(state.range(0)) ? PICKER_OPEN : PICKER_CLOSED;
    kit_sim_set_mouse(400, 300);  // over the grid (and over the picker's panel when open)
    for (auto _ : state) {
        kit_clear_screen();
        stage_editor_screen();
        benchmark::DoNotOptimize(kit_sim_pixel(0, 0));  // headless drawing happens when the frame is read
    }
    state.SetLabel(colour_picker_state == PICKER_OPEN ? "picker open" : "editing");
}
BENCHMARK(editor_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every frame takes an undo step: one cell differs from the frame before,
// and the history's ring wraps round (600 frames for 255 steps). Against
// the plain editing frame above, which only compares the stage with the
// current state.
void editor_frame_taking_a_step(benchmark::State& state) {
    full_stage();
    colour_picker_state = PICKER_CLOSED;
    history_reset();
    kit_sim_set_mouse(900, 100);  // over the palette's caption: no control
    int cell = 0;
    for (auto _ : state) {
        stage_record.cell_grid[cell] = stage_record.cell_grid[cell] == 67 ? 1 : 67;
        cell = (cell + 1) % kGridCells;
        kit_clear_screen();
        stage_editor_screen();
        benchmark::DoNotOptimize(kit_sim_pixel(0, 0));
    }
    state.counters["undo_steps"] = history_undo_steps();
}
BENCHMARK(editor_frame_taking_a_step)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kit_sim_enable();
    if (kit_startup() != 0 || kit_set_draw_target(-2) != 0) return 1;
    kit_set_archive_extension("pack");
    if (kit_set_current_dir(VREXION_GAME_DIR)) load_asset_catalogue();
    benchmark::RunSpecifiedBenchmarks();
    kit_shutdown();
    return 0;
}
