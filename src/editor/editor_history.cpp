// The editor's undo history and its memory of the last saved stage.
//
// The history is a ring of whole editor states allocated once: no pass
// allocates. The editor calls history_settle whenever the mouse buttons are
// all up; a state that differs from the current one then becomes a step, so
// a whole press-drag-release is one step whatever it changed on the way.
#include <algorithm>
#include <cstring>

#include "editor/editor_state.h"
#include "stage/stage_record.h"

namespace {

enum StepKind : int32_t { STEP_STAGE = 1, STEP_COLOUR = 2 };

struct EditorSnapshot {
    StageRecord stage;
    int32_t colour[3];
    int32_t kind;  // StepKind bits of the step that led to this state
};

EditorSnapshot history[kHistoryStates];
int oldest = 0;       // ring slot of the oldest state
int state_count = 1;  // states held, the current one and any redo states included
int current = 0;      // offset of the current state from the oldest
StageRecord saved_stage;
StageRecord scratch;

EditorSnapshot& at(int offset) { return history[(oldest + offset) % kHistoryStates]; }

// The left-edge buttons change the bar and speed after the frame's range
// check; a state holds them as the next frame will show them.
void copy_clamped_stage(const StageRecord& stage, StageRecord& out) {
    out = stage;
    out.bar_half_width = std::clamp(out.bar_half_width, kMinBarHalfWidth, kMaxBarHalfWidth);
    out.ball_speed = std::clamp(out.ball_speed, kMinBallSpeed, kMaxBallSpeed);
}

void copy_live_stage(StageRecord& out) { copy_clamped_stage(stage_record, out); }

bool colour_differs(const int32_t colour[3]) {
    return colour[0] != current_colour[0] || colour[1] != current_colour[1] || colour[2] != current_colour[2];
}

void take_colour(const int32_t colour[3]) {
    for (int channel = 0; channel < 3; ++channel) current_colour[channel] = slider_values[channel] = colour[channel];
}

// A step that did not change the colour leaves the colour as it is, and
// the state reached takes it on, so the next settle sees no change.
void restore(EditorSnapshot& state, int32_t kind) {
    stage_record = state.stage;
    if (kind & STEP_COLOUR) take_colour(state.colour);
    else std::memcpy(state.colour, current_colour, sizeof state.colour);
}

}  // namespace

void history_reset() {
    oldest = 0;
    state_count = 1;
    current = 0;
    EditorSnapshot& state = at(0);
    copy_live_stage(state.stage);
    std::memcpy(state.colour, current_colour, sizeof state.colour);
    state.kind = 0;
    mark_stage_saved();
}

void history_settle() {
    copy_live_stage(scratch);
    EditorSnapshot& now = at(current);
    int32_t kind = 0;
    if (std::memcmp(&scratch, &now.stage, sizeof scratch) != 0) kind |= STEP_STAGE;
    if (colour_differs(now.colour)) {
        // Only the picker's colour changes are steps; a colour taken with
        // the middle button just moves the current state's colour along.
        if (colour_picker_state != PICKER_CLOSED) kind |= STEP_COLOUR;
        else std::memcpy(now.colour, current_colour, sizeof now.colour);
    }
    if (kind == 0) return;
    // A new step drops the states that could have been redone; a full ring
    // forgets its oldest state.
    state_count = current + 1;
    if (state_count == kHistoryStates) {
        oldest = (oldest + 1) % kHistoryStates;
        --state_count;
        --current;
    }
    ++current;
    ++state_count;
    EditorSnapshot& next = at(current);
    next.stage = scratch;
    std::memcpy(next.colour, current_colour, sizeof next.colour);
    next.kind = kind;
}

bool history_undo() {
    history_settle();
    if (current == 0) return false;
    int32_t kind = at(current).kind;
    --current;
    restore(at(current), kind);
    return true;
}

bool history_redo() {
    history_settle();
    if (current + 1 >= state_count) return false;
    ++current;
    restore(at(current), at(current).kind);
    return true;
}

int history_undo_steps() { return current; }
int history_redo_steps() { return state_count - 1 - current; }

void mark_stage_saved() { copy_live_stage(saved_stage); }

bool stage_has_unsaved_changes() { return stage_differs_from_saved(stage_record); }

bool stage_differs_from_saved(const StageRecord& stage) {
    copy_clamped_stage(stage, scratch);
    if (scratch.stage_kind != saved_stage.stage_kind || scratch.bar_half_width != saved_stage.bar_half_width ||
        scratch.ball_speed != saved_stage.ball_speed)
        return true;
    for (int cell = 0; cell < kGridCells; ++cell) {
        if (scratch.cell_grid[cell] != saved_stage.cell_grid[cell]) return true;
        if (scratch.cell_grid[cell] != 0 &&
            std::memcmp(scratch.cell_colours[cell], saved_stage.cell_colours[cell], sizeof scratch.cell_colours[cell]) != 0)
            return true;
    }
    return false;
}
