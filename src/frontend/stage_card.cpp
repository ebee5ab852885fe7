/*
 * Draws a stage card and its small block picture with the top-left corner at (x, y).
 * draw_stage_card lays down the card picture, two digit tiles for numbers 1..99, the block picture
 * at (x + 302, y + 56), the records panel only for a cleared card, and the name last.
 * draw_stage_picture paints one 4-pixel cell per grid cell over a dark backing two pixels wider on
 * each side.
 */
#include "frontend/stage_card.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/assets.h"
#include "kit/kit.h"
#include "stage/block_kinds.h"

namespace {

constexpr int kPictureCell = 4;
// An image 32 pixels across drawn at this scale (0.125) fills exactly one 4-pixel cell.
constexpr double kPictureScale = double(kPictureCell) / 32.0;
constexpr int kMaxNameCharacters = 46;  // 8 pixels each across the card
constexpr int kMaxShownScore = 99999999;

// A stored channel above 255 is drawn at 255, so 300 shows as full strength.
int clamp_channel(uint32_t value) { return value > 255 ? 255 : int(value); }

// The name over the card's bottom line, centred; a long one is cut.
void draw_name(int x, int y, const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    char shown[kMaxNameCharacters + 1];
    // snprintf cuts a longer name to its first 46 characters; those take 368 pixels, which are
    // then centred on the card.
    std::snprintf(shown, sizeof shown, "%s", name);
    const int width = int(std::strlen(shown)) * 8;
    kit_draw_box(x + 20, y + 168, x + kStageCardWidth - 20, y + 196, kit_rgb(8, 10, 26), 1);
    kit_draw_text(x + kStageCardWidth / 2 - width / 2, y + 174, kit_rgb(240, 244, 255), "%s", shown);
}

// Best score and fewest shots over the card's left decoration.
void draw_records(int x, int y, const StageCard& card) {
    const uint32_t label = kit_rgb(255, 205, 70);
    const uint32_t value = kit_rgb(240, 244, 255);
    kit_draw_box(x + 18, y + 52, x + 134, y + 146, kit_rgb(8, 10, 26), 1);
    kit_draw_box(x + 18, y + 52, x + 134, y + 146, kit_rgb(255, 205, 70), 0);
    kit_draw_text(x + 28, y + 56, label, "BEST");
    // The clamp keeps the read-out within eight digits; a negative score shows as 00000000.
    kit_draw_text(x + 28, y + 72, value, "%08d", std::clamp<int32_t>(card.best_score, 0, kMaxShownScore));
    kit_draw_text(x + 28, y + 92, label, "SHOTS");
    kit_draw_text(x + 28, y + 108, value, "%d", std::clamp<int32_t>(card.fewest_shots, 0, 99999));
    if (card.assisted) kit_draw_text(x + 28, y + 126, kit_rgb(140, 255, 90), "ASSISTED");
}

}  // namespace

void draw_stage_picture(int x, int y, const StageRecord& stage) {
    kit_draw_box(x - 2, y - 2, x + kGridColumns * kPictureCell + 2, y + kGridRows * kPictureCell + 2,
                 kit_rgb(8, 10, 26), 1);
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row) {
            const int cell = cell_index(column, row);
            const int32_t value = stage.cell_grid[cell];
            const int cx = x + column * kPictureCell, cy = y + row * kPictureCell;
            if (value == BLOCK_COLOUR) {
                const uint32_t* rgb = stage.cell_colours[cell];
                kit_draw_box(cx, cy, cx + kPictureCell, cy + kPictureCell,
                             kit_rgb(clamp_channel(rgb[0]), clamp_channel(rgb[1]), clamp_channel(rgb[2])), 1);
            } else if (value >= 1 && value <= BLOCK_PLAIN_LAST && !block_has(value, BLOCK_UNSEEN)) {
                kit_draw_image_rotated(cx + kPictureCell / 2.0, cy + kPictureCell / 2.0, kPictureScale, 0.0,
                                       tile_block[value - 1], 1);
            }
        }
}

void draw_stage_card(int x, int y, const StageCard& card) {
    kit_draw_image(x, y, card.last ? img_effect[7] : img_effect[2], 1);
    if (card.number > 0 && card.number < 100) {
        // The number's scale is the single-precision 0.7 widened.
        const double number_scale = static_cast<double>(0.7f);
        // Number 47 draws tile 4 at x + 175 and tile 7 at x + 246; number 5 draws 0 then 5.
        kit_draw_image_rotated(x + 175, y + 100, number_scale, 0.0, tile_suuzi[card.number / 10], 1, 0);
        kit_draw_image_rotated(x + 246, y + 100, number_scale, 0.0, tile_suuzi[card.number % 10], 1, 0);
    }
    if (card.stage) draw_stage_picture(x + 302, y + 56, *card.stage);
    if (card.cleared) draw_records(x, y, card);
    draw_name(x, y, card.name);
}
