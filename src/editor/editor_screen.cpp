// The stage editor (game mode -2): a mouse-driven editor for the stage
// record. The grid sits at its play position; the toolbar runs along the
// top, the palette of block types at the right, the tool, clear, save and
// open buttons at the bottom right, and the bar half-width and ball speed
// buttons at the left edge. The colour picker is drawn over it all.
#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"
#include "editor/set_dialog.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "play/play_run.h"
#include "play/play_state.h"
#include "stage/stage_record.h"

int32_t mirror_pen = 0;
int32_t editor_question = QUESTION_NONE;
int32_t editor_quit_confirmed = 0;
int32_t test_play_banner_timer = 0;

namespace {

constexpr int kLeftButton = 1;
constexpr int kFadeStep = 5;
// A pointer position over no control: the body then only draws.
constexpr int kPointerAway = -100000;

// The stage as it stood when the test play began; the play screen plays
// (and breaks) the stage record itself.
StageRecord test_play_stage;

// Editor strip tiles used as highlights.
enum {
    STRIP_BUTTON_HOVER = 0,
    STRIP_BUTTON_HELD = 1,
    STRIP_TOOLBAR_HOVER = 2,
    STRIP_TOOLBAR_HELD = 3,
    STRIP_CELL_HOVER = 4,
    STRIP_CELL_HELD = 5,
};

// Both ends included.
bool pointer_x_in(int x1, int x2) { return editor_mouse_x >= x1 && editor_mouse_x <= x2; }
bool pointer_in(int x1, int x2, int y1, int y2) {
    return pointer_x_in(x1, x2) && editor_mouse_y >= y1 && editor_mouse_y <= y2;
}

bool left_down() { return (kit_mouse_buttons() & kLeftButton) != 0; }

void draw_strip_tile(int tile, int x, int y) { kit_draw_image(x, y, tile_editor[tile], 1); }

void draw_block_tile(int tile, int x, int y) {
    if (tile >= 0 && tile < 100) kit_draw_image(x, y, tile_block[tile], 1);
}


uint32_t current_colour_rgb() {
    return kit_rgb(clamp_channel(current_colour[0]), clamp_channel(current_colour[1]),
                   clamp_channel(current_colour[2]));
}

void set_brightness(int level) {
    int value = clamp_channel(level);
    kit_set_draw_brightness(value, value, value);
}

// A toolbar or bottom-right button under the pointer: hover tile, and a
// completed click (the release of a press the latch registered, wherever
// the press happened) returns true after the button sound. The caller then
// acts and calls finish_button for the held tile.
bool button_clicked(int hover_tile, int x, int y) {
    draw_strip_tile(hover_tile, x, y);
    if (editor_click_test() == 1) {
        play_button_sound();
        return true;
    }
    return false;
}

void finish_button(int held_tile, int x, int y) {
    if (editor_click_test() == 0) draw_strip_tile(held_tile, x, y);
}

void clear_grid() {
    for (int cell = 0; cell < kGridCells; ++cell) stage_record.cell_grid[cell] = 0;
}

// Leaving, opening and importing; the question comes first when they
// would throw unsaved changes away.
void go_on(int action) {
    switch (action) {
        case QUESTION_LEAVE: editor_sub_state = EDITOR_FADING_OUT; break;
        case QUESTION_OPEN:
            if (stage_file_dialogs(STAGE_DIALOG_OPEN) == STAGE_DIALOG_DONE) mark_stage_saved();
            break;
        case QUESTION_IMPORT: stage_file_dialogs(STAGE_DIALOG_IMPORT); break;
        case QUESTION_QUIT: editor_quit_confirmed = 1; break;
        default: break;
    }
}

void ask_or_go_on(int action) {
    if (stage_has_unsaved_changes()) editor_question = action;
    else go_on(action);
}

void toolbar() {
    if (editor_mouse_y < 32) {
        if (pointer_x_in(97, 257)) {
            if (button_clicked(STRIP_TOOLBAR_HOVER, 97, 0)) ask_or_go_on(QUESTION_LEAVE);
            finish_button(STRIP_TOOLBAR_HELD, 97, 0);
        }
        if (pointer_x_in(320, 479)) {
            if (button_clicked(STRIP_TOOLBAR_HOVER, 320, 0)) ask_or_go_on(QUESTION_IMPORT);
            finish_button(STRIP_TOOLBAR_HELD, 320, 0);
        }
        if (pointer_x_in(480, 639)) {
            if (button_clicked(STRIP_TOOLBAR_HOVER, 480, 0) && palette_page > 0) --palette_page;
            finish_button(STRIP_TOOLBAR_HELD, 480, 0);
        }
        if (pointer_x_in(640, 799)) {
            if (button_clicked(STRIP_TOOLBAR_HOVER, 640, 0) && palette_page < 1) ++palette_page;
            finish_button(STRIP_TOOLBAR_HELD, 640, 0);
        }
    }
    // The colour button always shows the current colour through its frame.
    kit_draw_box(864, 0, 1024, 32, current_colour_rgb(), 1);
    kit_draw_image(864, 0, img_effect[22], 1);
    if (editor_mouse_y < 32 && pointer_x_in(864, 1023)) {
        if (button_clicked(STRIP_TOOLBAR_HOVER, 864, 0)) colour_picker_state = PICKER_OPEN;
        finish_button(STRIP_TOOLBAR_HELD, 864, 0);
    }
}

void save_stage() {
    // The left-edge bar buttons change the half-width after this frame's
    // range check, so a save in the very next frame could write 0 or 369;
    // the file always gets values within the stage format's ranges.
    keep_bar_and_speed_in_range();
    if (stage_file_dialogs(STAGE_DIALOG_SAVE) == STAGE_DIALOG_DONE) mark_stage_saved();
}

void bottom_right_buttons() {
    struct Button {
        int x, y;
        int action;
    };
    enum { CLEAR, PEN, EMPTY_CELL_PEN, ERASER, SAVE, OPEN };
    static const Button buttons[] = {
        {832, 640, CLEAR}, {912, 640, PEN},  {832, 672, EMPTY_CELL_PEN},
        {912, 672, ERASER}, {832, 704, SAVE}, {912, 704, OPEN},
    };
    for (const Button& button : buttons) {
        if (!pointer_in(button.x, button.x + 79, button.y, button.y + 31)) continue;
        if (button_clicked(STRIP_BUTTON_HOVER, button.x, button.y)) {
            switch (button.action) {
                case CLEAR: clear_grid(); break;
                case PEN: editor_tool = TOOL_PEN; break;
                case EMPTY_CELL_PEN: editor_tool = TOOL_EMPTY_CELL_PEN; break;
                case ERASER: editor_tool = TOOL_ERASER; break;
                case SAVE: save_stage(); break;
                case OPEN: ask_or_go_on(QUESTION_OPEN); break;
            }
        }
        finish_button(STRIP_BUTTON_HELD, button.x, button.y);
    }
}

void palette() {
    // Under the selected-block preview and under palette cell (3, 0), which
    // on page 1 is the colour block: its tile shows the current colour.
    kit_draw_box(992, 512, 1024, 544, current_colour_rgb(), 1);
    kit_draw_box(896, 224, 928, 256, current_colour_rgb(), 1);
    for (int column = 0; column < kPaletteColumns; ++column) {
        for (int row = 0; row < kPaletteRows; ++row) {
            int x = 800 + 32 * column;
            int y = 224 + 32 * row;
            int index = palette_index(palette_page, column, row);
            if (index >= 63 && index <= 65) kit_draw_image(x, y, img_effect[19], 1);
            else draw_block_tile(index, x, y);
            if (!pointer_in(x, x + 31, y, y + 31)) continue;
            draw_strip_tile(STRIP_CELL_HOVER, x, y);
            if (left_down()) {
                if (click_latch == 0) click_latch = 1;
            } else if (click_latch == 1) {
                click_latch = 0;
                if (palette_index_choosable(index)) selected_block = index;
                play_button_sound();
            }
            if (left_down()) draw_strip_tile(STRIP_CELL_HELD, x, y);
            follow_click_latch(left_down());
        }
    }
    draw_block_tile(selected_block, 992, 512);
    if (editor_tool >= 0 && editor_tool < 3)
        kit_draw_image_rotated(912, 608, 1.0, 0.0, tile_modo[editor_tool], 1);
}

void draw_cell(int column, int row) {
    int cell = cell_index(column, row);
    int value = stage_record.cell_grid[cell];
    int x = 32 + 32 * column;
    int y = 32 + 32 * row;
    if (value == BLOCK_COLOUR) {
        const uint32_t* colour = stage_record.cell_colours[cell];
        kit_draw_box(x, y, x + 31, y + 31,
                     kit_rgb(clamp_channel(colour[0]), clamp_channel(colour[1]), clamp_channel(colour[2])), 1);
        draw_block_tile(66, x, y);
    } else if (value >= 1 && value <= 100) {
        draw_block_tile(value - 1, x, y);
    }
}

void grid() {
    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            draw_cell(column, row);
            int x = 32 + 32 * column;
            int y = 32 + 32 * row;
            if (!pointer_in(x, x + 31, y, y + 31)) continue;
            draw_strip_tile(STRIP_CELL_HOVER, x, y);
            // The grid stays inert while the picker is open, closing or
            // cooling down, so the OK click paints nothing.
            if (colour_picker_state == PICKER_CLOSED) apply_grid_buttons(cell_index(column, row), kit_mouse_buttons());
            if (left_down()) draw_strip_tile(STRIP_CELL_HELD, x, y);
            follow_click_latch(left_down());
        }
    }
}

void bar_preview_and_numbers() {
    int half_width = stage_record.bar_half_width;
    for (int i = 0; i < half_width; ++i) {
        kit_draw_image(416 + i, 730, tile_ber[1], 1);
        kit_draw_image(416 - i, 730, tile_ber[1], 1);
        if (i == half_width - 1) {
            kit_draw_image(416 + i, 730, tile_ber[0], 1);
            kit_draw_image(400 - i, 730, tile_ber[0], 1);
        }
    }
    kit_draw_text(0, 750, kit_rgb(0, 0, 0), "%d", stage_record.bar_half_width);
    kit_draw_text(0, 265, kit_rgb(255, 0, 0), "%d", stage_record.ball_speed);
}

// The four small buttons at the left edge. The bar half-width changes in
// every frame the button is held; the ball speed once per click. Both
// changes come after this frame's range check and so are shown next frame.
void left_edge_buttons() {
    if (editor_mouse_x < 0 || editor_mouse_x > 31) return;
    struct EdgeButton {
        int y;
        int32_t* value;
        int step;
        bool per_frame;
    };
    const EdgeButton buttons[] = {
        {640, &stage_record.bar_half_width, +1, true},
        {672, &stage_record.bar_half_width, -1, true},
        {192, &stage_record.ball_speed, +1, false},
        {224, &stage_record.ball_speed, -1, false},
    };
    for (const EdgeButton& button : buttons) {
        if (editor_mouse_y < button.y || editor_mouse_y > button.y + 31) continue;
        draw_strip_tile(STRIP_CELL_HOVER, 0, button.y);
        if (left_down()) {
            if (button.per_frame) *button.value += button.step;
            draw_strip_tile(STRIP_CELL_HELD, 0, button.y);
            if (click_latch == 0) click_latch = 1;
        } else if (click_latch == 1) {
            if (!button.per_frame) *button.value += button.step;
            click_latch = 0;
        }
    }
}

// The mirrored pen's axis over the grid and its label in the toolbar's
// gap between the main-menu and import buttons.
void draw_mirror_pen() {
    if (mirror_pen == 0) return;
    uint32_t colour = kit_rgb(255, 64, 255);
    kit_draw_line(416, 32, 416, 704, colour, 3);
    kit_draw_box(260, 3, 318, 29, kit_rgb(40, 0, 48), 1);
    kit_draw_box(260, 3, 318, 29, colour, 0);
    kit_draw_text(265, 8, colour, "MIRROR");
}

void editing_body() {
    toolbar();
    bottom_right_buttons();
    palette();
    grid();
    draw_mirror_pen();
    keep_bar_and_speed_in_range();
    bar_preview_and_numbers();
    left_edge_buttons();
    follow_click_latch(left_down());
}

// The body drawn with the pointer over no control, for the frames in which
// the editor shows itself but takes no mouse input.
void inert_editing_body() {
    int mouse_x = editor_mouse_x, mouse_y = editor_mouse_y;
    editor_mouse_x = editor_mouse_y = kPointerAway;
    editing_body();
    editor_mouse_x = mouse_x;
    editor_mouse_y = mouse_y;
}

bool ctrl_down() { return kit_key_down(KEY_LCTRL) || kit_key_down(KEY_RCTRL); }
bool shift_down() { return kit_key_down(KEY_LSHIFT) || kit_key_down(KEY_RSHIFT); }

void start_test_play() {
    // The play screen takes the bar and speed as the next frame would show them.
    keep_bar_and_speed_in_range();
    history_settle();
    test_play_stage = stage_record;
    test_play_banner_timer = 0;
    editor_sub_state = EDITOR_FADING_TO_TEST;
}

// Keys of the editing state: undo, redo and test play wait until the mouse
// buttons are up, so a stroke is never cut in two.
void editing_keys() {
    if (key_pressed(KEY_M)) mirror_pen = mirror_pen == 0 ? 1 : 0;
    if (kit_mouse_buttons() != 0) return;
    if (ctrl_down()) {
        if (key_pressed(KEY_Z) && !shift_down()) history_undo();
        else if (key_pressed(KEY_Y) || key_pressed(KEY_Z)) history_redo();
        return;
    }
    if (key_pressed(KEY_T) && colour_picker_state == PICKER_CLOSED) start_test_play();
    if (key_pressed(KEY_G) && colour_picker_state == PICKER_CLOSED) {
        history_settle();
        open_set_dialog();
    }
}

// Y goes on with the action (the changes are lost), X stays.
void unsaved_changes_question() {
    inert_editing_body();
    kit_draw_image(112, 600, img_effect[38], 0);
    if (key_pressed(KEY_Y)) {
        int action = editor_question;
        editor_question = QUESTION_NONE;
        play_button_sound();
        go_on(action);
    } else if (key_pressed(KEY_X)) {
        editor_question = QUESTION_NONE;
    }
}

void editing_frame() {
    if (editor_question != QUESTION_NONE) {
        unsaved_changes_question();
        return;
    }
    // The set dialog takes the keys; the editor shows under it, still.
    if (set_dialog_open) {
        inert_editing_body();
        set_dialog_frame();
        return;
    }
    editing_keys();
    if (editor_sub_state == EDITOR_EDITING) editing_body();
    else inert_editing_body();
    if (editor_sub_state == EDITOR_EDITING && kit_mouse_buttons() == 0) history_settle();
}

void draw_test_play_result() {
    static const char* const kOutcome[] = {"", "CLEARED", "FAILED", "QUIT"};
    int outcome = test_play_result.outcome;
    if (outcome < TEST_PLAY_CLEARED || outcome > TEST_PLAY_QUIT) return;
    uint32_t gold = kit_rgb(255, 210, 64);
    kit_draw_box(232, 708, 600, 730, kit_rgb(16, 16, 40), 1);
    kit_draw_box(232, 708, 600, 730, gold, 0);
    kit_draw_text(240, 711, gold, "TEST PLAY %-7s SCORE %08d SHOTS %d", kOutcome[outcome], test_play_result.score,
                  test_play_result.shots);
}

// Back from the play screen: the stage as it was before the test, the
// editor's music, and a fade-in over the whole editor.
void come_back_from_test() {
    stage_record = test_play_stage;
    kit_play_music(kMusicEditor, KIT_PLAY_LOOP);
    test_play_banner_timer = kTestPlayBannerPasses;
    editor_sub_state = EDITOR_BACK_FROM_TEST;
}

// One step of a fade: the brightness follows the fade level, which then
// moves by 5; true once the fade had already reached its end.
bool fade_in_step() {
    if (fade_level >= 255) return true;
    set_brightness(fade_level);
    fade_level += kFadeStep;
    return false;
}

bool fade_out_step() {
    if (fade_level <= 0) return true;
    set_brightness(fade_level);
    fade_level -= kFadeStep;
    return false;
}

void fade_between_editor_and_test() {
    if (editor_sub_state == EDITOR_FADING_TO_TEST) {
        if (!fade_out_step()) return;
        fade_level = 0;
        kit_stop_music();
        saved_stock = save_record.ball_stock;
        stage_step = kStepEditorTest;
        editor_sub_state = EDITOR_TEST_PLAYING;
        enter_screen(MODE_PLAY);
    } else if (editor_sub_state == EDITOR_BACK_FROM_TEST) {
        if (fade_in_step()) editor_sub_state = EDITOR_EDITING;
    }
}

void update_picker_state() {
    if (colour_picker_state == PICKER_CLOSING) {
        colour_picker_state = PICKER_COOL_DOWN;
        cool_down_counter = 1;
    } else if (colour_picker_state == PICKER_COOL_DOWN) {
        if (cool_down_counter >= kCoolDownFrames) colour_picker_state = PICKER_CLOSED;
        else ++cool_down_counter;
    }
}

}  // namespace

void stage_editor_screen() {
    if (editor_sub_state == EDITOR_FADING_IN) {
        if (fade_in_step()) {
            // A fresh stage every visit; colours, bar and speed are kept.
            stage_record.stage_kind = kUserStageKind;
            editor_sub_state = EDITOR_EDITING;
            clear_grid();
            editor_question = QUESTION_NONE;
            history_reset();
        }
    }
    if (editor_sub_state == EDITOR_TEST_PLAYING) come_back_from_test();
    int mouse_x = 0, mouse_y = 0;
    kit_mouse_position(&mouse_x, &mouse_y);
    editor_mouse_x = mouse_x;
    editor_mouse_y = mouse_y;
    kit_draw_image(0, 0, img_back[7], 0);

    if (editor_sub_state == EDITOR_EDITING) editing_frame();
    else if (editor_sub_state == EDITOR_FADING_TO_TEST || editor_sub_state == EDITOR_BACK_FROM_TEST)
        inert_editing_body();
    // The last test play's result, under the question when one is asked.
    if (test_play_banner_timer > 0 && editor_question == QUESTION_NONE &&
        (editor_sub_state == EDITOR_EDITING || editor_sub_state == EDITOR_BACK_FROM_TEST)) {
        draw_test_play_result();
        if (editor_sub_state == EDITOR_EDITING) --test_play_banner_timer;
    }

    if (kit_key_down(KEY_SPACE)) kit_draw_image(0, 0, img_effect[23], 1);

    if (editor_sub_state == EDITOR_FADING_OUT) {
        if (fade_out_step()) {
            fade_level = 0;
            kit_stop_music();
            enter_screen(MODE_MAIN_MENU);
            editor_sub_state = EDITOR_FADING_IN;
        }
    }
    fade_between_editor_and_test();
    update_picker_state();
    colour_picker_step();
}

bool editor_holds_quit() {
    if (editor_question == QUESTION_QUIT) return true;
    if (!stage_has_unsaved_changes()) return false;
    // Between fades nothing can be asked yet: the quit waits until the
    // editor is back to editing and asks there.
    if (editor_sub_state == EDITOR_EDITING) editor_question = QUESTION_QUIT;
    return true;
}

bool editor_test_play_holds_quit() { return stage_differs_from_saved(test_play_stage); }

bool editor_take_quit_confirmed() {
    const bool confirmed = editor_quit_confirmed != 0;
    editor_quit_confirmed = 0;
    return confirmed;
}
