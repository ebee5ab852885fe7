// Reading and writing the save record, its defaults and the data reset.
#include "core/save_record.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// The folder that holds the record file ("System").
std::string record_folder_path() {
    std::string folder = kit_folder_of(record_file.c_str());
    if (!folder.empty()) folder.pop_back();
    return folder.empty() ? "." : folder;
}

const char* block_reason() {
    return save_record_block == SAVE_RECORD_IN_USE ? "another copy of the game is running"
                                                   : "the record on disk could not be read";
}

void block_saving(int32_t block, const std::string& line, const char* notice) {
    save_record_block = block;
    std::fprintf(stderr, "vrexion: %s\n", line.c_str());
    show_failure_notice(notice);
}

// Holds the record's folder for this copy of the game. False, with saving
// blocked and the player told, when another running copy holds it; a
// folder that is not there yet (a player's data folder before the first
// save) is taken when the first save makes it.
bool take_folder_lock() {
    const std::string folder = record_folder_path();
    if (kit_lock_folder(folder.c_str()) != 0) return true;
    block_saving(SAVE_RECORD_IN_USE,
                 "another copy of the game is running with the records in " + kit_native_path(folder.c_str()) +
                     ": this one plays on without saving",
                 "Another copy is running: playing without saving");
    return false;
}

// A record of the wrong size is no record the game wrote: it is kept under
// another name for the player (or a tool) to look at, and a new game
// starts. When it cannot be moved, nothing is written over it.
void set_record_aside(const std::string& why) {
    const std::string shown = kit_native_path(record_file.c_str());
    if (save_record_block == SAVE_RECORD_IN_USE) {  // the other copy's to deal with
        std::fprintf(stderr, "vrexion: the save record %s is %s\n", shown.c_str(), why.c_str());
        return;
    }
    std::string aside;
    const bool moved = kit_set_file_aside(record_file.c_str(), aside);
    if (!moved) {
        block_saving(SAVE_RECORD_UNREADABLE,
                     "the save record " + shown + " is " + why + " and cannot be set aside (" + std::strerror(errno) +
                         "); playing from a new record, which is not saved",
                     "Save record damaged: playing without saving");
        return;
    }
    std::fprintf(stderr, "vrexion: the save record %s is %s: kept as %s; starting from a new record\n",
                 shown.c_str(), why.c_str(), kit_native_path(aside.c_str()).c_str());
    const size_t cut = aside.find_last_of("\\/");
    const std::string notice = "Damaged save kept as " + aside.substr(cut == std::string::npos ? 0 : cut + 1);
    show_failure_notice(notice.c_str());
}

}  // namespace

int32_t save_record_block = SAVE_RECORD_WRITABLE;

void set_save_record_folder(const char* folder) {
    record_folder = folder ? folder : "";
    record_file = record_folder.empty() ? kSaveRecordPath : record_folder + "/" + kSaveRecordSubPath;
}

const char* save_record_file() { return record_file.c_str(); }

void read_save_record() {
    if (save_record_block == SAVE_RECORD_UNREADABLE) save_record_block = SAVE_RECORD_WRITABLE;
    std::vector<uint8_t> bytes;
    if (kit_read_file(record_file.c_str(), bytes, sizeof save_record)) {
        if (bytes.size() == sizeof save_record) {
            std::memcpy(&save_record, bytes.data(), sizeof save_record);
            return;
        }
        if (bytes.empty()) return;  // holds nothing: a new game
        set_record_aside(std::to_string(bytes.size()) + " bytes long, not " + std::to_string(sizeof save_record));
        return;
    }
    if (errno == ENOENT) return;  // no record yet: a new game
    if (errno == EFBIG) {
        set_record_aside("longer than " + std::to_string(sizeof save_record) + " bytes");
        return;
    }
    // It stands there but this run cannot read it (another user's file, a
    // folder, a disk error): written over, it would be lost.
    block_saving(SAVE_RECORD_UNREADABLE,
                 "the save record " + kit_native_path(record_file.c_str()) + " cannot be read (" +
                     std::strerror(errno) + "); playing from a new record, which is not saved",
                 "Save record unreadable: playing without saving");
}

bool write_save_record() {
    if (save_record_block != SAVE_RECORD_WRITABLE) {
        std::fprintf(stderr, "vrexion: the save record %s was not written: %s\n",
                     kit_native_path(record_file.c_str()).c_str(), block_reason());
        show_failure_notice(save_record_block == SAVE_RECORD_IN_USE
                                ? "Not saved: another copy of the game is running"
                                : "Not saved: the save record cannot be read");
        return false;
    }
    // The player's data folder and its System folder appear with the first
    // save; the game folder's System folder is never created.
    if (!record_folder.empty() && !kit_make_private_dirs((record_folder + "/System").c_str())) {
        report_write_failure("the save record", record_file.c_str(), errno);
        return false;
    }
    // A player's data folder made only now is held from now on; another
    // copy that made it first keeps it.
    if (!take_folder_lock()) {
        std::fprintf(stderr, "vrexion: the save record %s was not written: %s\n",
                     kit_native_path(record_file.c_str()).c_str(), block_reason());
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

void claim_save_record_folder() {
    if (save_record_block == SAVE_RECORD_IN_USE) save_record_block = SAVE_RECORD_WRITABLE;
    take_folder_lock();
}

void release_save_record_folder() { kit_unlock_folder(record_folder_path().c_str()); }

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
    for (int slot = 0; slot < 100; ++slot) mark_record(slot, true, true, false);
    mark_record(ASSIST_SLOT_OVERALL, true, false, false);
    write_save_record();
}

namespace {

constexpr int kShotsBitsFirst = 112;  // score bits 0..102, shots bits 112..214

bool marks_words_free() {
    for (int32_t word : save_record.reserved)
        if (word != 0) return false;
    return true;
}

bool bit(int index) {
    return (uint32_t(save_record.reserved[1 + index / 32]) >> (index % 32)) & 1u;
}

void set_bit(int index, bool on) {
    uint32_t word = uint32_t(save_record.reserved[1 + index / 32]);
    const uint32_t mask = 1u << (index % 32);
    word = on ? word | mask : word & ~mask;
    save_record.reserved[1 + index / 32] = int32_t(word);
}

}  // namespace

bool record_assisted(int slot) {
    if (slot < 0 || slot >= kAssistSlotCount || save_record.reserved[0] != kAssistMarksTag) return false;
    return bit(slot) || (slot != ASSIST_SLOT_OVERALL && bit(kShotsBitsFirst + slot));
}

void mark_record(int slot, bool score_replaced, bool shots_replaced, bool assisted) {
    if (slot < 0 || slot >= kAssistSlotCount) return;
    if (save_record.reserved[0] != kAssistMarksTag) {
        // Unassisted records need no mark; the words are taken only while
        // they are all free.
        if (!assisted || !marks_words_free()) return;
        save_record.reserved[0] = kAssistMarksTag;
    }
    if (score_replaced) set_bit(slot, assisted);
    if (shots_replaced && slot != ASSIST_SLOT_OVERALL) set_bit(kShotsBitsFirst + slot, assisted);
}
