// The effects pass: break pieces, explosion and beam markers, queued chain
// blasts and the regrowth block, for every cell in every frame.
#include <algorithm>

#include "core/assets.h"
#include "kit/kit.h"
#include "play/blasts.h"
#include "play/grid_tables.h"
#include "play/play_run.h"
#include "stage/stage_record.h"

namespace {

// Outward drift per frame of a piece in column or row 0..3.
constexpr int32_t kPieceDrift[4] = {-2, -1, 1, 2};

void draw_and_move_pieces(int cell, int32_t value, int x0, int y0) {
    cell_timer[cell] -= 10;
    int tile = -value - 2;  // the broken block's tile
    bool drawable = play_drawing && tile >= 0 && tile < 100;
    if (drawable) kit_set_blend_mode(1, std::max(cell_timer[cell], 0));
    uint32_t colour = 0;
    if (drawable && value == -68) {
        const uint32_t* rgb = stage_record.cell_colours[cell];
        colour = kit_rgb(colour_channel(rgb[0]), colour_channel(rgb[1]), colour_channel(rgb[2]));
    }
    // The pieces (each on a box of the block's colour for a colour block),
    // drawn in one list, row by row: a row's four pieces share the screen
    // lines under them. The pieces of a cell drift apart and never
    // overlap, so their order does not change a pixel.
    KitDrawItem items[2 * kPiecesPerCell];
    int count = 0;
    for (int py = 0; py < 4; ++py) {
        for (int px = 0; px < 4; ++px) {
            int piece = px * 4 + py;
            int32_t& dx = piece_offset_x[cell][piece];
            int32_t& dy = piece_offset_y[cell][piece];
            if (drawable) {
                int x = x0 + 8 * px + dx, y = y0 + 8 * py + dy;
                if (value == -68) items[count++] = {KIT_ITEM_BOX, x, y, x + 7, y + 7, 0, colour};
                items[count++] = {KIT_ITEM_IMAGE, x, y, 0, 0, block_pieces[block_piece_index(tile, px, py)], 0};
            }
            dx += kPieceDrift[px];
            dy += (px == 3 && py == 0) ? -1 : kPieceDrift[py];
        }
    }
    if (drawable) {
        kit_draw_list(items, count, 1);
        kit_set_blend_mode(0, 0);
    }
}

// A picture centred on an integer point at scale 1 and no turn: the plain
// blit puts every pixel where the turning blit would, at a fraction of the
// cost (a field of bombs draws hundreds of 320 x 320 explosions a frame).
void draw_centred(int x, int y, int picture) {
    int width = 0, height = 0;
    kit_image_size(picture, &width, &height);
    if (width % 2 == 0 && height % 2 == 0) kit_draw_image(x - width / 2, y - height / 2, picture, 1);
    else kit_draw_image_rotated(x, y, 1.0, 0.0, picture, 1);
}

void draw_beam(int cell, int x, int y, int picture) {
    if (play_drawing) kit_set_blend_mode(1, cell_timer[cell]);
    cell_timer[cell] -= 10;
    if (play_drawing) {
        kit_draw_image(x, y, picture, 1);
        kit_set_blend_mode(0, 0);
    }
}

void regrowth_step(int column, int row, int x0, int y0) {
    int cell = cell_index(column, row);
    int size = cell_timer[cell];
    int cx = x0 + 16, cy = y0 + 16;
    if (play_drawing) {
        if (size < 80) kit_draw_text(0, 0, kit_rgb(255, 0, 0), "%d", size);
        kit_set_clip_rect(std::max(cx - size, 32), std::max(cy - size, 32), std::min(cx + size, 800),
                          std::min(cy + size, 704));
        kit_draw_image_rotated(cx, cy, 1.0, 0.0, img_effect[27], 1);
        kit_set_clip_rect(0, 0, 1024, 768);
    }
    if (size < 80) {
        cell_timer[cell] += 5;
        return;
    }
    // The window is open: fill the square with fresh five-hit blocks.
    for (int i = -2; i <= 2; ++i) {
        for (int j = -2; j <= 2; ++j) {
            if (!in_grid(column + i, row + j)) continue;
            int target = cell_index(column + i, row + j);
            std::fill(piece_offset_x[target], piece_offset_x[target] + kPiecesPerCell, 0);
            std::fill(piece_offset_y[target], piece_offset_y[target] + kPiecesPerCell, 0);
            stage_record.cell_grid[target] = 31;
            cell_timer[target] = 255;
        }
    }
}

}  // namespace

void run_effects_pass() {
    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            int cell = cell_index(column, row);
            int x0 = 32 + 32 * column, y0 = 32 + 32 * row;
            int32_t value = stage_record.cell_grid[cell];
            if (value >= -500 && value <= -2 && cell_timer[cell] > 0)
                draw_and_move_pieces(cell, value, x0, y0);
            switch (value) {
            case MARKER_SPENT_BOMB:
                if (explosion_frame[cell] < 10) {
                    if (play_drawing)
                        draw_centred(x0 + 16, y0 + 16, tile_bakuhatu[std::max(explosion_frame[cell], 0)]);
                    explosion_frame[cell] += 1;
                }
                break;
            case MARKER_SPENT_COLUMN:
                if (cell_timer[cell] > 0) draw_beam(cell, x0, 32, img_effect[17]);
                break;
            case MARKER_SPENT_ROW:
                if (cell_timer[cell] > 0) draw_beam(cell, 32, y0, img_effect[16]);
                break;
            case MARKER_QUEUED_BOMB:
            case MARKER_QUEUED_COLUMN:
            case MARKER_QUEUED_ROW:
                fire_queued_blast(column, row);
                break;
            case MARKER_REGROWTH_HIT:
                cell_timer[cell] = 0;
                stage_record.cell_grid[cell] = MARKER_REGROWTH_RUNNING;
                break;
            case MARKER_REGROWTH_RUNNING:
                regrowth_step(column, row, x0, y0);
                break;
            default:
                break;
            }
        }
    }
}
