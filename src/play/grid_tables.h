// Per-cell tables of the play screen, in the order of the cell grid.
#pragma once

#include <cstdint>

#include "stage/stage_record.h"

inline constexpr int kPiecesPerCell = 16;

// Alpha of breaking pieces and beams; window size of a running regrowth.
extern int32_t cell_timer[kGridCells];
// Frames since a ball generator last spawned, 0..3.
extern int32_t generator_cooldown[kGridCells];
// Blink of the flash block.
extern int32_t flash_level[kGridCells];
// Next frame of the explosion animation; 10 when done.
extern int32_t explosion_frame[kGridCells];
// Delay of a queued blast: 1 when queued, then 3, then 2, which fires it.
extern int32_t blast_trigger[kGridCells];
// Offsets of each cell's 16 break pieces; piece (px, py) is px * 4 + py.
extern int32_t piece_offset_x[kGridCells][kPiecesPerCell];
extern int32_t piece_offset_y[kGridCells][kPiecesPerCell];

// A cell colour channel as drawn: values above 255 (only a hand-made stage
// file holds them) show at full strength, as the editor shows them.
inline int colour_channel(uint32_t value) { return value > 255 ? 255 : int(value); }

inline bool in_grid(int column, int row) {
    return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
}
