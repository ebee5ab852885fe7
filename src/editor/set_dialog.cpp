// The editor's set dialog (G while editing): saves the stage as it stands
// into one of the player's stage sets or a new one, and changes a set:
// its stages' order, a stage taken out, its title and description.
//   sets column:   Up/Down choose, Z save the stage into the set (or into
//                  a new set on NEW SET), Right the set's stages, T edit
//                  the title, D edit the description, G or X close
//   stages column: Up/Down choose, Shift+Up/Down move the stage, Delete
//                  take it out of the set, Left back to the sets
//   editing text:  letters, digits, space and '-' type, Backspace erases,
//                  Return keeps the text
#include "editor/set_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "editor/editor_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "stage/set_editing.h"
#include "stage/stage_record.h"

// Set to 1 by open_set_dialog and back to 0 when G or X closes the dialog in set_dialog_frame.
int32_t set_dialog_open = 0;
int32_t set_dialog_focus = SET_DIALOG_SETS;
// 0 is NEW SET and 1..size are the sets. Up/Down keep it in that range, and reload clamps it after
// every re-read.
int32_t set_dialog_cursor = 0;
// Reset to 0 on entering the stages column. stages_keys clamps it to 0..count-1, which is 0 for an
// empty set.
int32_t set_dialog_stage_cursor = 0;
std::string set_dialog_text;
std::string set_dialog_message;
std::vector<StageSet> set_dialog_sets;

namespace {

constexpr int kBackspace = 14;
constexpr int kDelete = 211;
constexpr int kLeft = 112, kTop = 90, kRight = 912, kBottom = 690;
// Rows shown per column. The list scrolls so the cursor sits on the last visible row: with cursor
// 20, the first row is 20-18+1 = 3, so rows 3..20 show.
constexpr int kRows = 18;

uint32_t white() { return kit_rgb(255, 255, 255); }
uint32_t grey() { return kit_rgb(160, 160, 190); }
uint32_t gold() { return kit_rgb(255, 210, 64); }

bool shift_held() { return kit_key_down(KEY_LSHIFT) || kit_key_down(KEY_RSHIFT); }

// Takes the path by value: it often names a set of the list it replaces.
void reload(std::string keep_path) {
    // Replaces the whole vector, so any pointer from chosen() dangles after this line. That is why
    // callers copy the path before calling.
    set_dialog_sets = editable_sets();
    set_dialog_cursor = 0;
    // The cursor lands one past the matching set's index, because row 0 is NEW SET. A match at
    // index 2 gives cursor 3; no match leaves it on NEW SET.
    for (size_t i = 0; i < set_dialog_sets.size(); ++i)
        if (set_dialog_sets[i].path == keep_path) set_dialog_cursor = int32_t(i) + 1;
    set_dialog_cursor = std::clamp<int32_t>(set_dialog_cursor, 0, int32_t(set_dialog_sets.size()));
}

// The set under the cursor; null on NEW SET.
const StageSet* chosen() {
    // Row 0 and any row past the list give null. Otherwise row r is set r-1.
    if (set_dialog_cursor < 1 || set_dialog_cursor > int32_t(set_dialog_sets.size())) return nullptr;
    return &set_dialog_sets[size_t(set_dialog_cursor - 1)];
}

void tell(bool ok, const std::string& done, const std::string& error) {
    set_dialog_message = ok ? done : "Not done: " + error;
}

// An existing set gets the stage appended through its path. On NEW SET a set is created in the
// player's folder, and create_set_with_stage fills `path`.
void save_stage_into_chosen() {
    std::string error, path;
    if (const StageSet* set = chosen()) {
        path = set->path;
        const bool ok = add_stage_to_set(path, stage_record, error);
        tell(ok, "Saved into " + set->info.title, error);
    } else {
        const bool ok = create_set_with_stage(player_set_folder(), stage_record, path, error);
        tell(ok, "Saved into a new set", error);
    }
    // Re-reads the sets and puts the cursor on the set just saved into, so a freshly made set
    // becomes the chosen one.
    reload(path);
}

// One typed character of the pass (letters, digits, space, '-'), or 0.
char typed_character() {
    static const struct {
        int key;
        char plain;
    } kKeys[] = {{KEY_Q, 'q'}, {KEY_W, 'w'}, {KEY_E, 'e'}, {KEY_R, 'r'}, {KEY_T, 't'}, {KEY_Y, 'y'}, {KEY_U, 'u'},
                 {KEY_I, 'i'}, {KEY_O, 'o'}, {KEY_P, 'p'}, {KEY_A, 'a'}, {KEY_S, 's'}, {KEY_D, 'd'}, {KEY_F, 'f'},
                 {KEY_G, 'g'}, {KEY_H, 'h'}, {KEY_J, 'j'}, {KEY_K, 'k'}, {KEY_L, 'l'}, {KEY_Z, 'z'}, {KEY_X, 'x'},
                 {KEY_C, 'c'}, {KEY_V, 'v'}, {KEY_B, 'b'}, {KEY_N, 'n'}, {KEY_M, 'm'}, {KEY_1, '1'}, {KEY_2, '2'},
                 {KEY_3, '3'}, {KEY_4, '4'}, {KEY_5, '5'}, {KEY_6, '6'}, {KEY_7, '7'}, {KEY_8, '8'}, {KEY_9, '9'},
                 {KEY_0, '0'}, {KEY_SPACE, ' '}, {KEY_MINUS, '-'}};
    // The first pressed key in table order wins, so at most one character is typed per pass.
    for (const auto& k : kKeys)
        if (key_pressed(k.key)) {
            // Shift raises letters only; digits, space and '-' stay as they are. Shift+Q gives 'q'
            // - 'a' + 'A' = 'Q'.
            const bool upper = shift_held() && k.plain >= 'a' && k.plain <= 'z';
            return upper ? char(k.plain - 'a' + 'A') : k.plain;
        }
    return 0;
}

void edit_text() {
    const size_t limit = set_dialog_focus == SET_DIALOG_TITLE ? kMaxSetTitle : kMaxSetDescription;
    // A character typed at the limit is dropped, not appended.
    if (const char c = typed_character(); c && set_dialog_text.size() < limit) set_dialog_text += c;
    // Backspace is checked after typing, so a character and an erase in the same pass cancel out.
    if (key_pressed(kBackspace) && !set_dialog_text.empty()) set_dialog_text.pop_back();
    if (!key_pressed(KEY_RETURN)) return;
    const StageSet* set = chosen();
    if (set) {
        std::string error;
        const bool title = set_dialog_focus == SET_DIALOG_TITLE;
        // Only the field being edited takes the typed text. The other field is passed back with
        // its current value.
        const bool ok = set_title_and_description(set->path, title ? set_dialog_text : set->info.title,
                                                  title ? set->info.description : set_dialog_text, error);
        tell(ok, title ? "Title changed" : "Description changed", error);
        // `set` points into the vector that reload replaces. The by-value parameter copies the
        // path before that happens.
        reload(set->path);
    }
    // Editing ends on Return whether or not the change succeeded, and whether or not a set was
    // chosen.
    set_dialog_focus = SET_DIALOG_SETS;
}

void sets_keys() {
    const int32_t count = int32_t(set_dialog_sets.size());
    if (key_pressed(KEY_UP) && set_dialog_cursor > 0) --set_dialog_cursor;
    if (key_pressed(KEY_DOWN) && set_dialog_cursor < count) ++set_dialog_cursor;
    // The save runs before `set` is taken on the next line, because it reloads the list.
    if (key_pressed(KEY_Z) || key_pressed(KEY_RETURN)) save_stage_into_chosen();
    const StageSet* set = chosen();
    // On NEW SET, Right, T and D do nothing.
    if (!set) return;
    if (key_pressed(KEY_RIGHT)) {
        set_dialog_focus = SET_DIALOG_STAGES;
        set_dialog_stage_cursor = 0;
    } else if (key_pressed(KEY_T)) {
        set_dialog_focus = SET_DIALOG_TITLE;
        // The text starts from the current title, so editing amends it rather than retyping it.
        set_dialog_text = set->info.title;
    } else if (key_pressed(KEY_D)) {
        set_dialog_focus = SET_DIALOG_DESCRIPTION;
        set_dialog_text = set->info.description;
    }
}

void stages_keys() {
    const StageSet* set = chosen();
    if (!set || key_pressed(KEY_LEFT)) {
        set_dialog_focus = SET_DIALOG_SETS;
        return;
    }
    // Copied because reload replaces the vector `set` points into.
    const std::string path = set->path;
    const int32_t count = int32_t(set->info.stage_names.size());
    std::string error;
    // Up wins if both arrows are pressed in one pass.
    const int delta = key_pressed(KEY_UP) ? -1 : key_pressed(KEY_DOWN) ? 1 : 0;
    if (delta != 0 && shift_held()) {
        const bool ok = move_set_stage(path, set_dialog_stage_cursor, delta, error);
        tell(ok, "Stage moved", error);
        reload(path);
    }
    if (key_pressed(kDelete)) {
        const bool ok = remove_set_stage(path, set_dialog_stage_cursor, error);
        tell(ok, "Stage taken out of the set (its file stays)", error);
        reload(path);
    }
    // Cursor 4 of 5 stages plus Down gives 5, which is clamped back to 4.
    set_dialog_stage_cursor = std::clamp(set_dialog_stage_cursor + delta, 0, std::max(0, count - 1));
}

void draw_dialog() {
    // A filled box first, then the gold outline over it.
    kit_draw_box(kLeft, kTop, kRight, kBottom, kit_rgb(12, 12, 36), 1);
    kit_draw_box(kLeft, kTop, kRight, kBottom, gold(), 0);
    kit_draw_text(kLeft + 20, kTop + 14, gold(), "STAGE SETS: save this stage into a set");
    const int first_set = std::max(0, set_dialog_cursor - kRows + 1);
    // Runs to size inclusive because row 0 is "+ NEW SET". Three sets give rows 0..3.
    for (int i = first_set; i <= int(set_dialog_sets.size()) && i < first_set + kRows; ++i) {
        const int y = kTop + 50 + (i - first_set) * 24;
        const bool here = i == set_dialog_cursor;
        if (here) kit_draw_box(kLeft + 14, y - 3, kLeft + 390, y + 19, kit_rgb(50, 70, 160), 1);
        const std::string label = i == 0 ? "+ NEW SET" : set_dialog_sets[size_t(i - 1)].info.title;
        kit_draw_text(kLeft + 20, y, here ? white() : grey(), "%.40s", label.c_str());
    }
    // The chosen set's stages, title and description show even while the sets column has focus.
    if (const StageSet* set = chosen()) {
        const int count = int(set->info.stage_names.size());
        const int first = std::max(0, set_dialog_stage_cursor - kRows + 1);
        for (int i = first; i < count && i < first + kRows; ++i) {
            const int y = kTop + 50 + (i - first) * 24;
            // Stages are highlighted only while the stages column has focus.
            const bool here = set_dialog_focus == SET_DIALOG_STAGES && i == set_dialog_stage_cursor;
            if (here) kit_draw_box(kLeft + 410, y - 3, kRight - 14, y + 19, kit_rgb(50, 70, 160), 1);
            kit_draw_text(kLeft + 420, y, here ? white() : grey(), "%2d  %s", i + 1, set->info.stage_names[size_t(i)].c_str());
        }
        kit_draw_text(kLeft + 20, kBottom - 150, grey(), "Title: %s", set->info.title.c_str());
        kit_draw_text(kLeft + 20, kBottom - 126, grey(), "Description: %.60s", set->info.description.c_str());
    }
    if (set_dialog_focus == SET_DIALOG_TITLE || set_dialog_focus == SET_DIALOG_DESCRIPTION) {
        kit_draw_box(kLeft + 14, kBottom - 100, kRight - 14, kBottom - 72, kit_rgb(30, 30, 70), 1);
        // Only the last 60 characters are shown, so the end being typed stays visible: with 75
        // characters, display starts at character 15. The '_' marks the typing point.
        kit_draw_text(kLeft + 20, kBottom - 94, white(), "%s: %.60s_",
                      set_dialog_focus == SET_DIALOG_TITLE ? "New title" : "New description",
                      set_dialog_text.size() > 60 ? set_dialog_text.c_str() + set_dialog_text.size() - 60
                                                  : set_dialog_text.c_str());
    }
    kit_draw_text(kLeft + 20, kBottom - 60, gold(), "%.80s", set_dialog_message.c_str());
    const char* help = set_dialog_focus == SET_DIALOG_SETS
                           ? "Up/Down choose  Z save here  Right stages  T title  D description  G close"
                       : set_dialog_focus == SET_DIALOG_STAGES
                           ? "Up/Down choose  Shift+Up/Down move  Delete take out  Left sets"
                           : "Type, Backspace erases, Return keeps";
    kit_draw_text(kLeft + 20, kBottom - 32, grey(), "%s", help);
}

}  // namespace

void open_set_dialog() {
    set_dialog_open = 1;
    set_dialog_focus = SET_DIALOG_SETS;
    set_dialog_message.clear();
    // Passes the path of the set chosen before, taken from the old list, so the cursor returns to
    // that set if it still exists.
    reload(chosen() ? chosen()->path : "");
}

void set_dialog_frame() {
    // Focus is read once, so only one handler sees this pass's keys. Return that ends text editing
    // does not also save the stage in the sets column.
    const int32_t focus = set_dialog_focus;
    if (focus == SET_DIALOG_TITLE || focus == SET_DIALOG_DESCRIPTION) {
        edit_text();
    } else if (key_pressed(KEY_G) || key_pressed(KEY_X)) {
        set_dialog_open = 0;
        // Nothing is drawn in the pass that closes the dialog.
        return;
    } else if (focus == SET_DIALOG_STAGES) {
        stages_keys();
    } else {
        sets_keys();
    }
    draw_dialog();
}
