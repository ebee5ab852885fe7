// Block destruction and chain blasts: bombs, column and row blasters, the
// break pieces, the blast markers and the regrowth block.
#pragma once

#include <cstdint>

enum BlastMarker : int32_t {
    MARKER_QUEUED_BOMB = -540,
    MARKER_QUEUED_COLUMN = -550,
    MARKER_QUEUED_ROW = -560,
    MARKER_REGROWTH_HIT = -570,
    MARKER_REGROWTH_RUNNING = -571,
    MARKER_SPENT_BOMB = -1000,
    MARKER_SPENT_COLUMN = -1001,
    MARKER_SPENT_ROW = -1002,
};

// Started by a ball hitting a bomb (54), column blaster (55), row blaster (56).
void bomb_blast(int column, int row);
void column_blast(int column, int row);
void row_blast(int column, int row);
// Play frame step 3: 1 becomes 3, 3 becomes 2.
void age_blast_triggers();
// Play frame step 6: pieces, markers, queued blasts and regrowth.
void run_effects_pass();

// Fires the queued blast at the cell when its trigger is 2; true if it did.
bool fire_queued_blast(int column, int row);
