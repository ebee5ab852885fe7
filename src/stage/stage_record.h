// The stage record: the one current stage in memory and the exact content
// of every stage file (8076 bytes, little-endian, no header).
// Cell (column c, row r) is element c * 21 + r: the grid is column-major.
#pragma once

#include <cstdint>

struct StateTable;  // core/state_fields.h

inline constexpr int kGridColumns = 24;
inline constexpr int kGridRows = 21;
inline constexpr int kGridCells = kGridColumns * kGridRows;  // 504
inline constexpr int32_t kBuiltinStageKind = 29712;
inline constexpr int32_t kUserStageKind = 0;
// Ranges of a stage's bar half-width and ball speed.
inline constexpr int kMinBarHalfWidth = 1;
inline constexpr int kMaxBarHalfWidth = 368;
inline constexpr int kMinBallSpeed = 1;
inline constexpr int kMaxBallSpeed = 25;

struct StageRecord {
    int32_t cell_grid[kGridCells];
    int32_t stage_kind;
    int32_t bar_half_width;  // 1..368
    int32_t ball_speed;      // 1..25
    uint32_t cell_colours[kGridCells][3];  // red, green, blue
};
static_assert(sizeof(StageRecord) == 8076, "the stage record is 8076 bytes");

extern StageRecord stage_record;

// Where the stage in the record came from. SOURCE_EDITOR_TEST is the
// editor's test play: the stage as it stands in the editor, played like a
// user stage from a stock of 11, keeping no record. SOURCE_SET is a stage of
// the chosen stage set (stage/stage_sets.h), played like a user stage from a
// stock of 11, its records kept in the set's progress.
enum StageSource : int32_t {
    SOURCE_BUILTIN = 0,
    SOURCE_USER = 1,
    SOURCE_RANDOM = 2,
    SOURCE_EDITOR_TEST = 3,
    // 4 stands for the target game in replays (replay/replay_format.h).
    SOURCE_SET = 5,
};
// Stage indexes past the built-in 0..99: a user stage, and the first stage
// of a random run (the run's stage number is index - 101).
inline constexpr int32_t kUserStageIndex = 101;
inline constexpr int32_t kFirstRandomRunIndex = 102;
// A stage run's score never goes past this.
inline constexpr int32_t kMaxStageScore = 99999999;

inline int cell_index(int column, int row) { return column * kGridRows + row; }

// "System\Data_01.vrex" for index 0 ... "System\Data_100.vrex" for index 99.
const char* builtin_stage_path(int stage_index);
// Fills the record from the built-in stage's file; game mode -101 (the
// data-error screen, naming the file and the reason) when the file is
// missing or the kind is not 29712.
void load_builtin_stage(int stage_index);
// True when the file could be read and holds at least 8076 bytes: its first
// 8076 bytes become the record. Otherwise false, with the record as it was
// and the reason in stage_file_error.
bool read_stage_file(const char* path);
extern char stage_file_error[96];
// The same read into `out` instead of the stage record (a stage looked at,
// not played: the stage select's card pictures).
bool read_stage_file_into(const char* path, StageRecord& out);
// The stage room's field table: the record and the last file error.
StateTable stage_state_table();
// Writes the whole record (through a temporary file and a rename); false
// when the file could not be written.
bool write_stage_file(const char* path);

enum StageDialogOperation { STAGE_DIALOG_SAVE = 0, STAGE_DIALOG_OPEN = 1, STAGE_DIALOG_IMPORT = 2 };
// Save, open or picture import through the file dialogs; reports through
// the stage record and the game mode. STAGE_DIALOG_CANCELLED when no file
// was chosen, STAGE_DIALOG_DONE when the operation went through (written,
// opened, imported), STAGE_DIALOG_FAILED when it did not (the error screen
// or notice says why).
enum StageDialogResult { STAGE_DIALOG_CANCELLED = 0, STAGE_DIALOG_FAILED = 1, STAGE_DIALOG_DONE = 2 };
int stage_file_dialogs(int operation);
