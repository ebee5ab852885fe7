// libFuzzer target for the save record. The input's first byte picks the
// screen the front end starts on, the next two give the length of the save
// file that follows (none: no file), and every byte after it is one pass's
// input (a file of any size but the record's is set aside, as at start-up).
// The record goes through the start-up's reading and defaults, then
// the front end runs 150 passes, the last one drawn in one run of four.
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "fuzz_game.h"
#include "kit/sim.h"
#include "play/play_state.h"

namespace {

constexpr int kPasses = 150;
constexpr int kDrawEvery = 150;
constexpr int32_t kStartScreens[] = {MODE_BOOT_LOGO, MODE_TITLE,        MODE_MAIN_MENU,
                                     MODE_STAGE_SELECT, MODE_EXTRA_SELECT, MODE_OPTIONS};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_start_game(true);
    if (size < 3) return 0;
    fuzz_begin_run();
    const int32_t screen = kStartScreens[data[0] % (sizeof kStartScreens / sizeof kStartScreens[0])];
    size_t save_bytes = size_t(data[1] | data[2] << 8);
    if (save_bytes > size - 3) save_bytes = size - 3;
    if (save_bytes == 0)
        std::remove("System/Data_00.ppt");
    else
        fuzz_write_file("System/Data_00.ppt", data + 3, save_bytes);
    // As at start-up.
    save_record = SaveRecord{};
    read_save_record();
    apply_record_defaults();
    // A record of the wrong size was set aside: those files go, or the
    // folder would fill up over a fuzzing run.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("System", error))
        if (entry.path().filename().string().rfind("Data_00.ppt.bad-", 0) == 0) std::filesystem::remove(entry.path(), error);
    kit_sim_seed(1);
    stage_step = 0;
    enter_screen(screen);
    fuzz_run_passes(data + 3 + save_bytes, size - 3 - save_bytes, kPasses, kDrawEvery);
    return 0;
}
