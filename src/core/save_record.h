// The save record: everything that outlives a run, kept in memory for the
// whole run and stored whole as "System\Data_00.ppt" (1776 bytes, 444
// signed 32-bit little-endian fields, the file being the memory image).
// One copy of the game at a time owns it (claim_save_record_folder).
#pragma once

#include <cstdint>

struct SaveRecord {
    int32_t stage_unlock_flags[100];       // 0: entry 0 also marks "set up"
    int32_t overall_best_score;            // 400
    int32_t ball_stock;                    // 404: balls left plus one
    int32_t stage_best_scores[100];        // 408
    int32_t random_run_best_score;         // 808
    int32_t stage_fewest_shots[100];       // 812: 0 = not cleared yet
    int32_t random_run_fewest_shots;       // 1212
    int32_t custom_palette_red[42];        // 1216: colour (row r, column c) is c * 3 + r
    int32_t custom_palette_green[42];      // 1384
    int32_t custom_palette_blue[42];       // 1552
    int32_t target_game_best_level;        // 1720
    int32_t random_run_best_stage;         // 1724
    int32_t window_size_option;            // 1728: 0 1024x768, 1 800x600, 2 640x480
    int32_t reserved[8];                   // 1732: kept as read
    int32_t hidden_switch_field;           // 1764
    int32_t user_stage_fewest_shots;       // 1768
    int32_t user_stage_best_score;         // 1772
};
static_assert(sizeof(SaveRecord) == 1776, "the save record is 1776 bytes");

extern SaveRecord save_record;

inline constexpr const char* kSaveRecordPath = "System\\Data_00.ppt";
inline constexpr const char* kSaveRecordSubPath = "System/Data_00.ppt";
inline constexpr int32_t kHiddenSwitchValue = 836913;

// Where the record lives: with an empty folder (the default) it is
// kSaveRecordPath in the game folder; otherwise kSaveRecordSubPath under
// that folder (the player's own data folder of an installed game), whose
// missing folders the first write creates, private to the player.
void set_save_record_folder(const char* folder);
// The file the record is read from and written to.
const char* save_record_file();

// Whether this run may write the record. A record that exists but cannot
// be read (or cannot be set aside) is never written over, and a second copy
// of the game leaves the first one's record alone: the run plays on with
// what it has and saves nothing, marked on screen.
enum SaveRecordBlock : int32_t {
    SAVE_RECORD_WRITABLE = 0,
    SAVE_RECORD_UNREADABLE = 1,  // the file stands there but cannot be read or set aside
    SAVE_RECORD_IN_USE = 2,      // another running copy of the game owns the record's folder
};
extern int32_t save_record_block;

// Takes the record's folder for this copy of the game (see kit_lock_folder).
// When another copy holds it, this run saves nothing and says so on stderr
// and on screen. A player's data folder that is not there yet is taken by
// the first save, which makes it.
void claim_save_record_folder();
// Lets the folder go (at shut-down).
void release_save_record_folder();

// Start-up read. A record of exactly 1776 bytes replaces the one in memory;
// a missing or empty file leaves it as it is (a new game). A file of any
// other size is renamed aside ("Data_00.ppt.bad-YYYYMMDD-HHMMSS") and the
// player told, the record left as it is; a file that stands there but
// cannot be read, or cannot be set aside, blocks saving for the run
// (SAVE_RECORD_UNREADABLE), also told.
void read_save_record();
// Writes the whole record; never leaves a damaged file behind. True when
// the file now holds the record. While saving is blocked nothing is
// written: false, and the player told why.
bool write_save_record();
// Takes the record in memory as the one the file holds: called once the
// start-up read and its defaults are done, so that a run that changes
// nothing has nothing to store.
void mark_save_record_stored();
// True when the record in memory differs from what the file was last read
// into (with the start-up defaults) or written from.
bool save_record_differs_from_file();
// While stage 1 is locked: unlock it, stock 11, custom palette white.
void apply_record_defaults();
// The options screen's data reset, then write_save_record().
void reset_progress();

// Marks of the records made with assist on. They live in the record's
// reserved words, so the record stays one file of 1776 bytes written in one
// piece: reserved[0] holds kAssistMarksTag once a mark was made, and
// reserved[1..7] the marks, one bit for each best score and one for each
// fewest shots. Reserved words that hold anything else (a record changed
// by another program) are never written over: no marks are kept then.
inline constexpr int32_t kAssistMarksTag = 0x54535341;  // "ASST" read as little-endian
enum AssistRecordSlot : int {
    ASSIST_SLOT_RANDOM_RUN = 100,  // 0..99 the built-in stages
    ASSIST_SLOT_USER_STAGE = 101,
    ASSIST_SLOT_OVERALL = 102,     // the overall best score (its score bit only)
    kAssistSlotCount = 103,
};
// True when the slot's best score or fewest shots was made with assist on.
bool record_assisted(int slot);
// After a record of the slot was replaced: its mark follows whether the run
// that made it was assisted. Nothing is written when no mark changes.
void mark_record(int slot, bool score_replaced, bool shots_replaced, bool assisted);
