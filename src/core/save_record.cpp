// Reading and writing the save record, its defaults and the data reset.
#include "core/save_record.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/failure_notice.h"
#include "kit/kit.h"

static_assert(std::endian::native == std::endian::little,
              "the save file is the little-endian memory image of the record");

SaveRecord save_record;

void read_save_record() {
    FILE* file = kit_fopen(kSaveRecordPath, "rb");
    if (!file) return;
    // A short file fills the start of the record; a long one is cut.
    size_t got = std::fread(&save_record, 1, sizeof save_record, file);
    (void)got;
    std::fclose(file);
}

void write_save_record() {
    // Through a temporary file and a rename: a failed or interrupted write
    // leaves the previous save whole. A failure is told to the player.
    if (!kit_write_file_atomic(kSaveRecordPath, &save_record, sizeof save_record))
        report_write_failure("the save record", kSaveRecordPath, errno);
}

void apply_record_defaults() {
    if (save_record.stage_unlock_flags[0] != 0) return;
    save_record.stage_unlock_flags[0] = 1;
    save_record.ball_stock = 11;
    for (int i = 0; i < 42; ++i) {
        save_record.custom_palette_red[i] = 255;
        save_record.custom_palette_green[i] = 255;
        save_record.custom_palette_blue[i] = 255;
    }
}

void reset_progress() {
    std::memset(save_record.stage_unlock_flags, 0, sizeof save_record.stage_unlock_flags);
    std::memset(save_record.stage_best_scores, 0, sizeof save_record.stage_best_scores);
    std::memset(save_record.stage_fewest_shots, 0, sizeof save_record.stage_fewest_shots);
    save_record.ball_stock = 11;
    save_record.target_game_best_level = 0;
    save_record.random_run_best_stage = 0;
    save_record.overall_best_score = 0;
    write_save_record();
}
