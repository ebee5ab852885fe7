// The stage sets the game offers, the one chosen, and the player's
// progress in each. Sets are found in the data folder's `sets/` (a game
// folder's own, or the installed one), in the player's data folder's
// `sets/` of an installed game, and as .vrexset files opened from the
// command line. Each set's progress is a file of its own beside the save
// record (System/Sets/<key>.vsp, the key a hash of title and author), so a
// new version of a set keeps it; a stage's records follow the stage's
// hash, so records stay with the stage they were made on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stage/stage_record.h"
#include "stage/stage_set.h"

struct StateTable;  // core/state_fields.h

// One stage's records in a set's progress.
struct SetStageRecord {
    uint64_t stage_hash;
    int32_t best_score;
    int32_t fewest_shots;  // 0: no record yet
    int32_t cleared;       // bits: kSetStageCleared once cleared, and the assist marks
    int32_t kept_replay_score;  // score of the clear kept as a replay, 0: none
};
// The bits of SetStageRecord::cleared: cleared, and whether the best score
// or the fewest shots were made with assist on. Files written before the
// marks hold 0 or 1, which read the same.
enum : int32_t { kSetStageCleared = 1, kSetScoreAssisted = 2, kSetShotsAssisted = 4 };
// The progress file's content (2408 bytes, little-endian).
struct SetProgressFile {
    char magic[8];  // "VRXSETP1"
    SetStageRecord stages[kMaxSetStages];
};
static_assert(sizeof(SetProgressFile) == 2408, "a set progress file is 2408 bytes");

// A set as the list shows it; `error` set when it could not be opened (it
// is listed with the reason and cannot be played).
struct SetEntry {
    StageSet set;
    std::string error;
    std::vector<StageRecord> stages;  // every stage, loaded and checked
    bool proven = false;              // proof.md matches these stages
    int cleared = 0;                  // stages the player has cleared
};

// The sets found by the last scan, in the order listed.
extern std::vector<SetEntry> set_library;
// The set being played from its stage select (index into set_library),
// or -1 for none.
extern int32_t chosen_set;
// The set stage being played (0-based) or, on the set's stage select,
// under the cursor.
extern int32_t set_stage_number;
// The chosen set's progress as read (or as made new).
extern SetProgressFile chosen_set_progress;

// A packed set the game was started with; scanned with the others.
void add_opened_set(const std::string& path);
// Asks for a .vrexset file through the open dialog; a chosen file is added
// like add_opened_set and the sets are scanned again. Returns its index in
// set_library, or -1 when none was chosen.
int open_set_through_dialog();
// Finds and opens every set; fills set_library and each set's progress
// count. Keeps chosen_set pointing at the same set when it is still there.
void scan_stage_sets();
// Makes `index` the chosen set and reads its progress.
void choose_set(int index);

// The chosen set's stage `number` named by its file without ".vrex", in
// `out` ("" when there is no such stage); returns `out`.
const char* chosen_set_stage_name(int number, char* out, size_t size);
// The records of the chosen set's stage `number`; null when the stage has
// none yet.
const SetStageRecord* set_stage_record(int number);
// Stage 1 is always open; every other once the stage before it is cleared.
bool set_stage_unlocked(int number);
// Loads the chosen set's stage into the stage record; false with the
// reason in `error`.
bool load_chosen_set_stage(int number, std::string& error);
// A clear of the chosen set's stage: keeps the best score and fewest
// shots, each marked with the run's assist where it replaced the record,
// and writes the progress file. False when it could not be written (told
// on stderr and in the notice).
bool record_set_clear(int number, int32_t score, int32_t shots, bool assisted = false);

// The folder of every set's progress file (beside the save record).
std::string set_progress_folder();
// Keeps a clear of the chosen set's stage (the stage as played) as its
// replay when it scores more than the one kept (a tie keeps the older):
// written beside the progress as "<key>-<stage hash>.vrxr". False when
// nothing was kept.
bool keep_set_replay(const StageRecord& stage, int32_t score, const std::vector<uint8_t>& replay);
// The kept replay of the chosen set's stage `number`; "" when none is kept.
std::string set_replay_path(int number);
// Where the progress file of a set with this title and author is.
std::string set_progress_path(const std::string& title, const std::string& author);
// Reads a progress file; a missing or empty one is a new progress. A file
// of the wrong size or without the mark is set aside as
// "<name>.bad-YYYYMMDD-HHMMSS" and the progress starts new; when it cannot
// be set aside, `writable` is false and nothing is written over it.
void read_set_progress(const std::string& path, SetProgressFile& progress, bool& writable);

StateTable sets_state_table();
