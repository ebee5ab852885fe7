// Stage select (game mode 2): the 100 built-in stages as cards on a strip
// that slides one stage with Left and Right or ten with Up and Down. While
// the strip is still a panel shows the lock state and the best scores of
// the stage under the cursor; Return or Z starts an unlocked stage, X goes
// back to the main menu.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "frontend/frontend_draw.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/stage_card.h"
#include "frontend/stage_select_source.h"
#include "play/play_state.h"
#include "replay/replay.h"
#include "stage/stage_record.h"
#include "stage/stage_sets.h"
#include "stage/stage_texts.h"

int32_t stage_select_step = 0;
int32_t strip_position = 0;
int32_t strip_motion = 0;
int32_t band_offset = 0;
int32_t strip_source = -1;
int32_t builtin_strip_position = 0;

namespace {

enum Step : int32_t { STEP_FADE_IN = 0, STEP_ACTIVE = 1, STEP_BACK = 2, STEP_START = 3 };
enum Motion : int32_t { STILL = 0, NEXT = 1, PREVIOUS = 2, JUMP_AHEAD = 3, JUMP_BACK = 4 };

constexpr int kSlideStep = 20;
constexpr int kJumpStep = 100;
constexpr int kJumpStride = 10 * kCardSpacing;
constexpr int kBandPeriod = 333;
constexpr int kFadeStep = 5;
constexpr int kMaxShownScore = 99999999;

void draw_bands() {
    for (int i = 0; i < 10; ++i) {
        kit_draw_image(kBandPeriod * i + band_offset - 334, 30, img_effect[1], 1);
        kit_draw_image(1358 - kBandPeriod * i - band_offset, 635, img_effect[1], 1);
    }
    for (int twice = 0; twice < 2; ++twice) {
        ++band_offset;
        if (band_offset >= kBandPeriod) band_offset = 0;
    }
}

// The blocks of the built-in stages whose cards are on screen, read from
// their files as the cards come into view. Derived from the files alone,
// so it is no part of the game's state.
struct CardStage {
    int index = -1;
    bool readable = false;
    StageRecord stage{};
};
CardStage card_stages[4];
int next_card_stage = 0;

const StageRecord* builtin_card_stage(int index) {
    for (CardStage& kept : card_stages)
        if (kept.index == index) return kept.readable ? &kept.stage : nullptr;
    CardStage& slot = card_stages[next_card_stage];
    next_card_stage = (next_card_stage + 1) % 4;
    slot.index = index;
    slot.readable = read_stage_file_into(builtin_stage_path(index), slot.stage);
    return slot.readable ? &slot.stage : nullptr;
}

StageCard builtin_card(int index) {
    StageCard card;
    card.number = index + 1;
    card.last = index == kStageCount - 1;
    card.name = builtin_stage_title(index);
    card.stage = builtin_card_stage(index);
    card.best_score = save_record.stage_best_scores[index];
    card.fewest_shots = save_record.stage_fewest_shots[index];
    card.cleared = card.fewest_shots != 0 || card.best_score != 0;
    card.assisted = record_assisted(index);
    return card;
}

// A set stage's card: its blocks as the set list loaded them, its file's
// name without ".vrex" (kept in `name`, which the card is drawn with) and
// the set's progress.
char set_card_name[72];
StageCard set_card(int index) {
    const SetEntry& entry = set_library[chosen_set];
    StageCard card;
    card.number = index + 1 < 100 ? index + 1 : 0;  // two digits on the card
    card.name = chosen_set_stage_name(index, set_card_name, sizeof set_card_name);
    if (index < int(entry.stages.size())) card.stage = &entry.stages[index];
    if (const SetStageRecord* record = set_stage_record(index)) {
        card.best_score = record->best_score;
        card.fewest_shots = record->fewest_shots;
        card.cleared = record->cleared != 0;
        card.assisted = (record->cleared & (kSetScoreAssisted | kSetShotsAssisted)) != 0;
    }
    return card;
}

void draw_cards() {
    const bool set_stages = selecting_set_stages();
    const int count = set_stages ? selectable_stage_count() : kStageCount;
    for (int i = 0; i < count; ++i) {
        const int x = kCardSpacing * i + strip_position + 300;
        if (x + kStageCardWidth <= 0 || x >= 1024) continue;  // off screen
        draw_stage_card(x, 300, set_stages ? set_card(i) : builtin_card(i));
    }
}

// Eight digits with leading zeros, centred at first_x, first_x + 33, ...
// A value outside 0..99999999 (only from a damaged save file) is shown at
// the nearest end so every digit stays a tile 0..9.
void draw_score(int32_t value, int first_x) {
    int32_t shown = std::clamp<int32_t>(value, 0, kMaxShownScore);
    int32_t power = 10000000;
    for (int k = 0; k < 8; ++k) {
        int digit = (shown / power) % 10;
        kit_draw_image_rotated(first_x + 33 * k, 543, 0.5, 0.0, tile_suuzi[digit], 1, 0);
        power /= 10;
    }
}

void draw_panel() {
    if (strip_motion == STILL) {
        int s = cursor_stage();
        kit_draw_image(0, 180, selectable_stage_unlocked(s) ? img_effect[4] : img_effect[3], 0);
        kit_draw_image(0, 503, img_effect[5], 0);
        draw_score(selectable_best_score(s), 245);
        draw_score(selectable_second_figure(s), 740);
    } else {
        kit_draw_image(0, 180, img_effect[6], 0);
        kit_draw_image(0, 503, img_effect[6], 0);
    }
}

// Arrow keys are read as held, so a held key repeats the movement each
// time the strip comes to rest. Right and Left win over Up and Down.
void start_movement() {
    if (strip_motion != STILL || stage_select_step != STEP_ACTIVE) return;
    if (kit_key_down(KEY_RIGHT) && strip_position > selectable_strip_end()) {
        strip_position -= kSlideStep;
        strip_motion = NEXT;
    } else if (kit_key_down(KEY_LEFT) && strip_position < 0) {
        strip_position += kSlideStep;
        strip_motion = PREVIOUS;
    }
    if (strip_motion == STILL && kit_key_down(KEY_UP) && strip_position > selectable_strip_end()) {
        strip_motion = JUMP_AHEAD;
        strip_position -= kJumpStep;
    }
    if (strip_motion == STILL && kit_key_down(KEY_DOWN) && strip_position < 0) {
        strip_motion = JUMP_BACK;
        strip_position += kJumpStep;
    }
}

// A jump stops at stage 10, 20, ..., 100, or at stage 1.
bool at_jump_stop() {
    return (strip_position - kCardSpacing) % kJumpStride == 0 || strip_position >= 0 ||
           strip_position <= selectable_strip_end();
}

void step_movement() {
    switch (strip_motion) {
        case NEXT:
            if (strip_position % kCardSpacing == 0)
                strip_motion = STILL;
            else
                strip_position -= kSlideStep;
            break;
        case PREVIOUS:
            if (strip_position % kCardSpacing == 0)
                strip_motion = STILL;
            else
                strip_position += kSlideStep;
            break;
        case JUMP_AHEAD:
            if (at_jump_stop())
                strip_motion = STILL;
            else
                strip_position -= kJumpStep;
            break;
        case JUMP_BACK:
            if (at_jump_stop())
                strip_motion = STILL;
            else
                strip_position += kJumpStep;
            break;
        default: break;
    }
}

void fade_in() {
    apply_record_defaults();
    set_brightness_level(fade_level);
    if (fade_level < 255)
        fade_level += kFadeStep;
    else
        stage_select_step = STEP_ACTIVE;
}

void go_back() {
    if (key_pressed(KEY_X)) stage_select_step = STEP_BACK;
    if (stage_select_step != STEP_BACK) return;
    set_brightness_level(fade_level);
    if (fade_level > 0) {
        fade_level -= kFadeStep;
    } else {
        stage_select_step = STEP_FADE_IN;
        enter_screen(selecting_set_stages() ? MODE_SET_LIST : MODE_MAIN_MENU);
    }
    menu_fade_level = 0;
}

// Not tied to the step: a choice during the fade-in or the back fade-out
// starts the stage too.
void decide() {
    if (!decide_pressed() || strip_motion != STILL) return;
    int s = cursor_stage();
    if (!selectable_stage_unlocked(s)) return;
    play_effect(snd_se[3]);
    stage_index = s;
    set_stage_number = s;
    stage_select_step = STEP_START;
    saved_stock = save_record.ball_stock;
}

// R on a set's stage plays its kept best clear, when there is one.
void watch_kept_set_replay(int s) {
    const std::string path = set_replay_path(s);
    if (path.empty()) return;
    ReplayRecord replay;
    std::string error;
    if (load_replay_file(path.c_str(), replay, error) && start_replay(replay, WATCH_PLAYER, MODE_STAGE_SELECT, error))
        return;
    replay_message = "Replay: " + error;
    replay_message_timer = 120;
}

// R plays the kept best clear of the stage under the cursor; the stage
// select stays as it is and is returned to when the replay ends.
void watch_kept_replay() {
    if (!key_pressed(KEY_R) || strip_motion != STILL || stage_select_step != STEP_ACTIVE ||
        game_mode != MODE_STAGE_SELECT)
        return;
    const int s = cursor_stage();
    if (selecting_set_stages()) return watch_kept_set_replay(s);
    if (save_record.stage_unlock_flags[s] == 0) return;
    ReplayRecord replay;
    std::string error;
    if (load_kept_replay(s, replay, error) && start_replay(replay, WATCH_PLAYER, MODE_STAGE_SELECT, error)) return;
    replay_message = "Replay: " + error;
    replay_message_timer = 120;
}

void start_stage() {
    if (stage_select_step != STEP_START) return;
    set_brightness_level(fade_level);
    if (fade_level > 0) {
        fade_level -= kFadeStep;
    } else {
        stage_select_step = STEP_FADE_IN;
        stage_step = selecting_set_stages() ? kStepSetStage : 0;
        enter_screen(MODE_PLAY);
        kit_stop_music();
    }
}

}  // namespace

int cursor_stage() {
    // The strip only rests on whole stages; the clamp keeps the index
    // inside the records whatever the position.
    return std::clamp(-strip_position / kCardSpacing, 0, selectable_stage_count() - 1);
}

// The built-in strip keeps its place while a set's stages are shown; a
// newly chosen set starts at its first stage.
static void follow_stage_source() {
    const int32_t source = selecting_set_stages() ? chosen_set : -1;
    if (source == strip_source) return;
    if (strip_source == -1) builtin_strip_position = strip_position;
    strip_position = source == -1 ? builtin_strip_position : 0;
    strip_motion = STILL;
    strip_source = source;
}

void stage_select_screen() {
    follow_stage_source();
    if (stage_select_step == STEP_FADE_IN) fade_in();
    kit_draw_image(0, 0, img_back[6], 0);
    draw_bands();
    draw_cards();
    draw_panel();
    draw_selection_heading();
    kit_draw_image(100, 620, img_effect[28], 1);
    start_movement();
    step_movement();
    go_back();
    decide();
    start_stage();
    watch_kept_replay();
}
