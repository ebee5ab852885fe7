// The stage editor's own state (game mode -2) and that of its colour
// picker. Plain globals: nothing is reset when the editor is entered, so
// every value survives from the last visit unless the screen says so.
#pragma once

#include <cstdint>

#include "stage/block_kinds.h"
#include "stage/stage_record.h"

// ---- editor screen ----------------------------------------------------------
// 3 to 5 are the test play's road: fading out to the play screen, away on
// it, fading back in with the stage as it was.
enum EditorSubState {
    EDITOR_FADING_IN = 0,
    EDITOR_EDITING = 1,
    EDITOR_FADING_OUT = 2,
    EDITOR_FADING_TO_TEST = 3,
    EDITOR_TEST_PLAYING = 4,
    EDITOR_BACK_FROM_TEST = 5,
};
enum EditorTool { TOOL_PEN = 0, TOOL_EMPTY_CELL_PEN = 1, TOOL_ERASER = 2 };
enum ColourPickerState { PICKER_CLOSED = 0, PICKER_OPEN = 1, PICKER_CLOSING = 2, PICKER_COOL_DOWN = 3 };

extern int32_t editor_sub_state;
extern int32_t palette_page;         // 0 or 1
extern int32_t selected_block;       // palette index 0..70; a placed block is this + 1
extern int32_t editor_tool;          // EditorTool
extern int32_t current_colour[3];    // red, green, blue 0..255
// 1 between a registered press of the left button and its release; shared
// by every control of the screen, so a press anywhere followed by a release
// over a button works that button.
extern int32_t click_latch;
extern int32_t colour_picker_state;  // ColourPickerState
extern int32_t cool_down_counter;    // frames counted in PICKER_COOL_DOWN

// Pointer position read once per frame by the editor; the picker uses it too.
extern int32_t editor_mouse_x;
extern int32_t editor_mouse_y;

// 1 while the mirrored pen is on (M): every cell the grid buttons draw or
// erase is also drawn or erased in the mirrored column 23 - c.
extern int32_t mirror_pen;

// The question asked before unsaved changes would be lost, and the action
// that Y then carries out.
enum EditorQuestion { QUESTION_NONE = 0, QUESTION_LEAVE = 1, QUESTION_OPEN = 2, QUESTION_IMPORT = 3, QUESTION_QUIT = 4 };
extern int32_t editor_question;
// 1 once the player answered Y to quitting the game; the shell then quits.
extern int32_t editor_quit_confirmed;

// Passes for which the last test play's score and shots stay shown.
extern int32_t test_play_banner_timer;
inline constexpr int kTestPlayBannerPasses = 200;

// Number of button sounds (SE03) the editor and its picker have started;
// shown in the state dump so a script can tell a click was heard.
extern int32_t editor_button_sounds;

// ---- colour picker ----------------------------------------------------------
extern int32_t slider_values[3];     // red, green, blue 0..255
extern int32_t slider_drag;          // 0 none, 1 red, 2 green, 3 blue
extern int32_t selected_custom_row;     // 0..2
extern int32_t selected_custom_column;  // 0..13
enum ResetState { RESET_IDLE = 0, RESET_PENDING = 1, RESET_ARMED = 2 };
extern int32_t reset_state;

// ---- geometry and limits ----------------------------------------------------
inline constexpr int kPaletteColumns = 7;
inline constexpr int kPaletteRows = 9;
inline constexpr int kPalettePageSize = kPaletteColumns * kPaletteRows;  // 63
inline constexpr int kSelectableBlocks = 71;  // palette indexes 0..70
inline constexpr int kCoolDownFrames = 10;
inline constexpr int kPresetRows = 3;
inline constexpr int kPresetColumns = 14;

// The 42 fixed colours of the picker, [row][column][red, green, blue].
extern const uint8_t preset_colours[kPresetRows][kPresetColumns][3];

// A colour channel as drawn and picked: clamped to 0..255.
inline int clamp_channel(int64_t value) { return value < 0 ? 0 : value > 255 ? 255 : int(value); }

// ---- rules (editor_rules.cpp) -----------------------------------------------
// Reads the left button from the kit: 1 when it is up while the latch is 1
// (the latch is cleared: a click completed), 0 while it is down (a press
// with the latch at 0 sets it), -1 otherwise.
int editor_click_test();
// Left button down: latch set if it was clear; up: latch cleared. Used by
// the controls that only follow the button.
void follow_click_latch(bool left_down);

// Palette index of cell (column k, row j) on a page.
inline int palette_index(int page, int column, int row) {
    return kPalettePageSize * page + kPaletteColumns * row + column;
}
// The indexes 63, 64, 65 and 71 and up cannot be chosen.
bool palette_index_choosable(int index);

// What the mouse buttons do to grid cell `cell` with the current tool:
// left then right (also in the mirrored column while the mirrored pen is
// on), then middle (which takes the cell's colour).
void apply_grid_buttons(int cell, int buttons);
// Stores selected block + 1 and the current colour in the cell.
void place_block(int cell);
// Bar half-width to 1..368 and ball speed to 1..25.
void keep_bar_and_speed_in_range();
// Starts SE03 and counts it.
void play_button_sound();

// Cell of the mirrored column 23 - c, same row.
inline int mirrored_cell(int cell) { return cell_index(kGridColumns - 1 - cell / kGridRows, cell % kGridRows); }

// ---- undo history and saved state (editor_history.cpp) ----------------------
// A static ring of whole editor states: the stage record and the current
// colour. A step is taken once the mouse buttons are all up again, so one
// press-drag-release is one step; clearing, importing, opening and every
// bar, speed or picker colour change settle into steps the same way.
inline constexpr int kHistoryStates = 256;  // the current state and 255 steps back
// The stage as it stands becomes the one state and the saved state.
void history_reset();
// Takes a step when the stage (or, with the picker open, the colour)
// differs from the current state; call with every mouse button up.
void history_settle();
// Back or forward one step; false when there is none.
bool history_undo();
bool history_redo();
int history_undo_steps();
int history_redo_steps();
// The stage as it stands is the one last saved or opened.
void mark_stage_saved();
// Whether the stage differs from the last saved or opened one (or from the
// empty stage the editor started with): grid, bar, speed, the colours of
// the cells that hold a block.
bool stage_has_unsaved_changes();
// The same for another copy of the stage (the one a test play started from).
bool stage_differs_from_saved(const StageRecord& stage);

// ---- colour picker (colour_picker.cpp) --------------------------------------
// Custom colour (row, column) is element row + 3 * column of the save
// record's three palette arrays.
inline int custom_colour_index(int row, int column) { return row + 3 * column; }
// Draws and works the picker; does nothing unless it is open.
void colour_picker_step();
