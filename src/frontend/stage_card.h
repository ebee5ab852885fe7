// A stage's card: the card picture with the stage's number, its name, a
// small picture of its blocks and, once cleared, its best score and fewest
// shots. Everything it shows comes in through StageCard, so any stage (a
// built-in one, or one of a set) gets the same card.
#pragma once

#include <cstdint>

#include "stage/stage_record.h"

struct StageCard {
    int number = 0;                     // 1..99 drawn as two digits; 0 none
    bool last = false;                  // the final stage's card picture
    const char* name = "";              // "" shows no name
    const StageRecord* stage = nullptr; // the blocks of the picture, or none
    bool cleared = false;               // shows best_score and fewest_shots
    int32_t best_score = 0;
    int32_t fewest_shots = 0;
    bool assisted = false;              // the records were made with assist on
};

// Card size; its top-left corner at (x, y).
inline constexpr int kStageCardWidth = 420;
inline constexpr int kStageCardHeight = 200;
void draw_stage_card(int x, int y, const StageCard& card);

// The blocks of a card picture, 4 pixels a cell (96 x 84), top-left at
// (x, y). Values outside the block kinds and the unseen blocks show as
// empty.
void draw_stage_picture(int x, int y, const StageRecord& stage);
