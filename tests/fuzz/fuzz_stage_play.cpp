// libFuzzer target for stage files. The input is a stage file (its first
// 8076 bytes, or the whole input when shorter) and then one byte of input
// per pass. Inputs of odd length are played as built-in stage 1, the others
// are opened as a user stage through the stage-file dialog; either way the
// game's own loader reads the file, and the stage is played for 150
// passes, the last one drawn in one run of four.
#include <algorithm>
#include <cstdint>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "fuzz_game.h"
#include "kit/sim.h"
#include "play/play_state.h"
#include "stage/stage_record.h"

namespace {

constexpr int kPasses = 150;
constexpr int kDrawEvery = 150;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz_start_game(true);
    fuzz_begin_run();
    // A new game's record, no stage held from before.
    save_record = SaveRecord{};
    apply_record_defaults();
    save_record.ball_stock = 11;
    saved_stock = 11;
    stage_record = StageRecord{};
    kit_sim_seed(1);
    const size_t stage_bytes = std::min(size, sizeof(StageRecord));
    if (size % 2 == 1) {
        fuzz_write_file("System/Data_01.vrex", data, stage_bytes);
        stage_index = 0;
        stage_step = 0;
    } else {
        fuzz_write_file("fuzz.vrex", data, stage_bytes);
        kit_sim_queue_dialog(dir + "/fuzz.vrex");
        stage_step = -1;
    }
    game_mode = MODE_PLAY;
    fuzz_run_passes(data + stage_bytes, size - stage_bytes, kPasses, kDrawEvery);
    return 0;
}
