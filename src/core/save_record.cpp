// Reading and writing the save record, its defaults and the data reset.
#include "core/save_record.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/failure_notice.h"
#include "kit/kit.h"

static_assert(std::endian::native == std::endian::little,
              "the save file is the little-endian memory image of the record");

SaveRecord save_record;

namespace {

// The record as the file holds it, so that quitting can tell whether there
// is anything to store.
SaveRecord stored_record;
// Empty: the game folder. Otherwise the player's data folder.
std::string record_folder;
std::string record_file = kSaveRecordPath;

}  // namespace

void set_save_record_folder(const char* folder) {
    record_folder = folder ? folder : "";
    record_file = record_folder.empty() ? kSaveRecordPath : record_folder + "/" + kSaveRecordSubPath;
}

const char* save_record_file() { return record_file.c_str(); }

void read_save_record() {
    FILE* file = kit_fopen(record_file.c_str(), "rb");
    if (!file) return;
    // A short file fills the start of the record; a long one is cut.
    size_t got = std::fread(&save_record, 1, sizeof save_record, file);
    (void)got;
    std::fclose(file);
}

bool write_save_record() {
    // The player's data folder and its System folder appear with the first
    // save; the game folder's System folder is never created.
    if (!record_folder.empty() && !kit_make_private_dirs((record_folder + "/System").c_str())) {
        report_write_failure("the save record", record_file.c_str(), errno);
        return false;
    }
    // Through a temporary file and a rename: a failed or interrupted write
    // leaves the previous save whole. A failure is told to the player.
    if (!kit_write_file_atomic(record_file.c_str(), &save_record, sizeof save_record)) {
        report_write_failure("the save record", record_file.c_str(), errno);
        return false;
    }
    stored_record = save_record;
    return true;
}

void mark_save_record_stored() { stored_record = save_record; }

bool save_record_differs_from_file() {
    return std::memcmp(&stored_record, &save_record, sizeof save_record) != 0;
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
