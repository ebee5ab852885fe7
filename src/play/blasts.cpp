// Bombs, column and row blasters and their queued chain blasts.
#include "play/blasts.h"
#include "play/blocks.h"
#include "play/grid_tables.h"
#include "play/play_run.h"
#include "stage/stage_record.h"

namespace {

constexpr int32_t kBlastScore = 20;

// Queues a blaster caught in another blast: it fires when its trigger
// has aged to 2.
void queue(int cell, int32_t marker) {
    stage_record.cell_grid[cell] = marker;
    blast_trigger[cell] = 1;
}

void bomb_area(int column, int row) {
    for (int i = -2; i <= 2; ++i) {
        for (int j = -2; j <= 2; ++j) {
            if (!in_grid(column + i, row + j)) continue;
            int cell = cell_index(column + i, row + j);
            int32_t value = stage_record.cell_grid[cell];
            if (block_spared_by_bomb(value)) continue;
            if (value == BLOCK_BOMB) queue(cell, MARKER_QUEUED_BOMB);
            else stage_record.cell_grid[cell] = broken_value(value);
            stage_score += kBlastScore;
        }
    }
}

// A line blast: walls and indestructible blocks break too; invisible
// blocks break in the look of the revealed block; the crossing blaster
// kind is queued, the same kind just breaks.
void line_cell(int cell, int32_t crossing_blaster, int32_t queued_marker) {
    int32_t value = stage_record.cell_grid[cell];
    if (value <= 0) return;
    if (block_has(value, BLOCK_UNSEEN)) stage_record.cell_grid[cell] = broken_value(BLOCK_REVEALED);
    else if (value == crossing_blaster) queue(cell, queued_marker);
    else stage_record.cell_grid[cell] = broken_value(value);
    stage_score += kBlastScore;
}

void column_rule(int column) {
    for (int row = 0; row < kGridRows; ++row) line_cell(cell_index(column, row), BLOCK_ROW_BLASTER, MARKER_QUEUED_ROW);
}

void row_rule(int row) {
    for (int column = 0; column < kGridColumns; ++column)
        line_cell(cell_index(column, row), BLOCK_COLUMN_BLASTER, MARKER_QUEUED_COLUMN);
}

void spend(int cell, int32_t marker) {
    stage_record.cell_grid[cell] = marker;
    blast_trigger[cell] = 1;
}

}  // namespace

void bomb_blast(int column, int row) {
    bomb_area(column, row);
    spend(cell_index(column, row), MARKER_SPENT_BOMB);
    play_se(12);
}

void column_blast(int column, int row) {
    column_rule(column);
    spend(cell_index(column, row), MARKER_SPENT_COLUMN);
    play_se(13);
}

void row_blast(int column, int row) {
    row_rule(row);
    spend(cell_index(column, row), MARKER_SPENT_ROW);
    play_se(13);
}

void age_blast_triggers() {
    for (int32_t& trigger : blast_trigger) {
        if (trigger == 1) trigger = 3;
        else if (trigger == 3) trigger = 2;
    }
}

// Fires a queued marker whose trigger reached 2 (called by the effects pass).
bool fire_queued_blast(int column, int row) {
    int cell = cell_index(column, row);
    if (blast_trigger[cell] != 2) return false;
    switch (stage_record.cell_grid[cell]) {
    case MARKER_QUEUED_BOMB:
        bomb_area(column, row);
        stage_record.cell_grid[cell] = MARKER_SPENT_BOMB;
        play_se(12);
        return true;
    case MARKER_QUEUED_COLUMN:
        column_rule(column);
        stage_record.cell_grid[cell] = MARKER_SPENT_COLUMN;
        play_se(13);
        return true;
    case MARKER_QUEUED_ROW:
        row_rule(row);
        stage_record.cell_grid[cell] = MARKER_SPENT_ROW;
        play_se(13);
        return true;
    default:
        return false;
    }
}
