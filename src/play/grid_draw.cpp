// Drawing of the grid and of the global states blocks switch: the power
// gauge, the barrier with its lightning and the curtain.
#include "core/assets.h"
#include "kit/kit.h"
#include "play/blocks.h"
#include "play/grid_tables.h"
#include "play/play_run.h"
#include "play/play_state.h"
#include "stage/stage_record.h"

namespace {

void draw_cell(int cell, int32_t value, int x0, int y0) {
    if (value == BLOCK_COLOUR) {
        const uint32_t* rgb = stage_record.cell_colours[cell];
        kit_draw_box(x0, y0, x0 + 31, y0 + 31, kit_rgb(colour_channel(rgb[0]), colour_channel(rgb[1]), colour_channel(rgb[2])), 1);
        kit_draw_image(x0, y0, tile_block[66], 1);
    } else if (value == BLOCK_FLASH) {
        kit_set_blend_mode(1, flash_level[cell]);
        kit_draw_image(x0, y0, tile_block[63], 1);
        kit_set_blend_mode(0, 0);
    } else if (value >= 1 && value <= BLOCK_PLAIN_LAST && value != BLOCK_HIDDEN && value != BLOCK_HIDDEN_SWITCHING) {
        kit_draw_image(x0, y0, tile_block[value - 1], 1);
    }
}

void draw_grid() {
    if (!play_drawing) return;
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row) {
            int cell = cell_index(column, row);
            draw_cell(cell, stage_record.cell_grid[cell], 32 + 32 * column, 32 + 32 * row);
        }
}

// The flash blocks fade whether or not they are drawn, after their frame's
// picture; the cells without a required block are counted in the same
// walk over the grid.
int fade_flash_blocks_and_count_cells_without_required_block() {
    int empty = 0;
    for (int cell = 0; cell < kGridCells; ++cell) {
        const int32_t value = stage_record.cell_grid[cell];
        if (value == BLOCK_FLASH && flash_level[cell] > 0) flash_level[cell] -= 10;
        if (!block_is_required(value)) ++empty;
    }
    return empty;
}

}  // namespace

int draw_grid_fade_flash_and_count() {
    draw_grid();
    return fade_flash_blocks_and_count_cells_without_required_block();
}

void draw_power_gauge_and_run_timer(bool stage_playing) {
    // During the fade-in only the piercing gauge shows, and no timer runs.
    if (power_mode != POWER_PIERCING && !(power_mode == POWER_BARRIER && stage_playing)) return;
    if (play_drawing)
        kit_draw_box(600, 9, 600 + power_timer * 200 / 2000, 22, kit_rgb(0, 255, 255), 1);
    if (!stage_playing || play_phase != PHASE_RUNNING) return;
    power_timer -= power_mode == POWER_PIERCING ? 10 : 5;
    if (power_timer <= 0) {
        power_timer = 0;
        power_mode = POWER_NONE;
    }
}

void update_and_draw_barrier() {
    if (play_drawing) {
        kit_draw_image(0, 715, img_effect[14], 1);
        kit_set_blend_mode(1, barrier_flash_level);
        kit_draw_image(0, 715, img_effect[15], 1);
        kit_set_blend_mode(0, 0);
    }
    if (barrier_flash_level > 0) barrier_flash_level -= 20;
    // New lightning every frame; drawn from the kit's random generator in
    // every case so the run stays the same with or without drawing.
    int a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = kit_random(700) + 64;
        b[i] = kit_random(50) + 695;
    }
    if (!play_drawing) return;
    uint32_t white = kit_rgb(255, 255, 255);
    for (int i = 0; i < 3; ++i) {
        kit_draw_line(32, 725, a[i], b[i], white, 1);
        kit_draw_line(a[i], b[i], 800, 725, white, 1);
    }
}

void scroll_and_draw_curtain() {
    if (play_drawing) {
        kit_set_clip_rect(32, 32, 800, 768);
        kit_draw_image(32, curtain_scroll - 768, img_effect[18], 1);
        kit_set_clip_rect(0, 0, 1024, 768);
    }
    curtain_scroll += 2;
    if (curtain_scroll >= 254) curtain_scroll = 0;
}
