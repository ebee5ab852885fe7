// Settings screen (game mode 12), reached from the options screen and the
// pause menu: the settings of settings.ini as a table of rows, each
// changed with the arrows, Return or Z, the mouse or a gamepad, kept in
// settings.ini (the window size in the save record) and put into effect at
// once. The key bindings have a page of their own (binding_screen.cpp).
#include <cstdint>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/settings.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/settings_draw.h"
#include "frontend/settings_pages.h"
#include "replay/replay.h"

int32_t settings_cursor = 0;
int32_t settings_return_mode = MODE_OPTIONS;
int32_t settings_page = SETTINGS_PAGE_ROWS;
int32_t settings_mouse_held = 0;

namespace {

enum RowKind { ROW_VOLUME, ROW_ON_OFF, ROW_CHOICE, ROW_PAGE, ROW_BACK };

// One row of the table. A volume is a percent of game_settings; an on/off
// row a flag of it; a choice row names its values and how it reads and
// sets the current one.
struct SettingsRow {
    const char* label;
    RowKind kind;
    int GameSettings::*percent;
    bool GameSettings::*flag;
    int (*choice)();
    void (*choose)(int);
    const char* const* choice_names;
    int choice_count;
};

constexpr const char* kWindowSizes[] = {"1024 x 768", "800 x 600", "640 x 480"};
constexpr const char* kScalings[] = {"AUTO", "SHARP", "SMOOTH"};

int window_size() { return save_record.window_size_option >= 0 && save_record.window_size_option <= 2 ? save_record.window_size_option : 0; }

void choose_window_size(int option) {
    save_record.window_size_option = option;
    apply_window_size_option(option);
    write_save_record();
    write_kept_replays();
}

// Assist is a number in the settings (the script runner sets it), so it is
// a choice of two here.
constexpr const char* kAssistChoices[] = {"OFF", "ON"};
int assist() { return game_settings.assist != 0 ? 1 : 0; }
void choose_assist(int on) { game_settings.assist = on; }

int scaling() { return game_settings.scaling; }
void choose_scaling(int mode) {
    game_settings.scaling = mode;
    kit_set_scaling(mode);
}

constexpr SettingsRow kRows[] = {
    {"MUSIC VOLUME", ROW_VOLUME, &GameSettings::music_volume, nullptr, nullptr, nullptr, nullptr, 0},
    {"EFFECTS VOLUME", ROW_VOLUME, &GameSettings::effects_volume, nullptr, nullptr, nullptr, nullptr, 0},
    {"FULLSCREEN", ROW_ON_OFF, nullptr, &GameSettings::fullscreen, nullptr, nullptr, nullptr, 0},
    {"WINDOW SIZE", ROW_CHOICE, nullptr, nullptr, window_size, choose_window_size, kWindowSizes, 3},
    {"SCALING", ROW_CHOICE, nullptr, nullptr, scaling, choose_scaling, kScalings, 3},
    {"FRAME RATE READ-OUT", ROW_ON_OFF, nullptr, &GameSettings::show_frame_rate, nullptr, nullptr, nullptr, 0},
    {"PAUSE WHEN AWAY", ROW_ON_OFF, nullptr, &GameSettings::pause_on_focus_loss, nullptr, nullptr, nullptr, 0},
    {"ASSIST (SLOWER BALLS, MORE STOCK)", ROW_CHOICE, nullptr, nullptr, assist, choose_assist, kAssistChoices, 2},
    {"KEYS AND BUTTONS", ROW_PAGE, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"BACK", ROW_BACK, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

constexpr int kPanelX1 = 192, kPanelX2 = 832;
constexpr int kFirstRowY = 176, kRowHeight = 44;
constexpr int kValueX = 560;

int row_top(int row) { return kFirstRowY + row * kRowHeight; }

// What a changed value does beyond being kept: fullscreen and the frame
// rate read-out follow the flag, pausing goes to the kit.
void put_into_effect(const SettingsRow& row) {
    if (row.flag == &GameSettings::fullscreen) {
        kit_set_fullscreen(game_settings.fullscreen);
        game_settings.fullscreen = kit_fullscreen();  // the display may refuse
    }
    if (row.flag == &GameSettings::pause_on_focus_loss) kit_set_pause_on_focus_loss(game_settings.pause_on_focus_loss);
    if (row.percent) {
        kit_set_master_volumes(game_settings.music_volume, game_settings.effects_volume);
        // The effects heard at their new volume; the music plays on.
        if (row.percent == &GameSettings::effects_volume) play_effect(snd_se[3]);
    }
}

// Steps the row's value: -1 left, +1 right, 0 decide (on/off and choices
// turn over, a page opens, back leaves).
void change(const SettingsRow& row, int step) {
    switch (row.kind) {
        case ROW_VOLUME: {
            int& percent = game_settings.*row.percent;
            const int next = percent + (step == 0 ? 10 : step * 10);
            percent = next < 0 ? 0 : next > 100 ? (step == 0 ? 0 : 100) : next;
            break;
        }
        case ROW_ON_OFF: {
            bool& flag = game_settings.*row.flag;
            flag = step == 0 ? !flag : step > 0;
            break;
        }
        case ROW_CHOICE: {
            const int next = (row.choice() + (step == 0 ? 1 : step) + row.choice_count) % row.choice_count;
            row.choose(next);
            break;
        }
        case ROW_PAGE:
            if (step != 0) return;
            open_binding_page();
            return;
        case ROW_BACK:
            if (step == 0) leave_settings();
            return;
    }
    put_into_effect(row);
    if (row.choice != window_size) save_settings();
}

void draw_value(const SettingsRow& row, int y, bool selected) {
    const uint32_t colour = selected ? settings_gold() : settings_ink();
    switch (row.kind) {
        case ROW_VOLUME:
            draw_settings_gauge(kValueX, y + 1, game_settings.*row.percent);
            kit_draw_text(kValueX + 150, y, colour, "%3d%%", game_settings.*row.percent);
            break;
        case ROW_ON_OFF: kit_draw_text(kValueX, y, colour, "%s", game_settings.*row.flag ? "ON" : "OFF"); break;
        case ROW_CHOICE: kit_draw_text(kValueX, y, colour, "< %s >", row.choice_names[row.choice()]); break;
        default: break;
    }
}

void draw_rows() {
    kit_draw_image(0, 0, img_back[1], 0);
    draw_settings_panel(kPanelX1, 96, kPanelX2, row_top(kRowCount) + 24);
    kit_draw_text(448, 120, settings_gold(), "S E T T I N G S");
    for (int row = 0; row < kRowCount; ++row) {
        const int y = row_top(row);
        const bool selected = row == settings_cursor;
        if (selected) {
            blend_alpha(90);
            kit_draw_box(kPanelX1 + 12, y - 8, kPanelX2 - 12, y + 24, settings_gold(), 1);
            blend_none();
        }
        kit_draw_text(kPanelX1 + 40, y, selected ? settings_gold() : settings_ink(), "%s", kRows[row].label);
        draw_value(kRows[row], y, selected);
    }
    kit_draw_text(kPanelX1 + 40, row_top(kRowCount) - 4, settings_dim(),
                  "UP/DOWN choose  LEFT/RIGHT change  RETURN/Z set  X back");
}

// The mouse: a click on a row takes the cursor there and sets it as
// decide does, or, on a volume gauge, sets the volume where clicked.
void mouse_rows() {
    if (!settings_mouse_clicked()) return;
    int x = 0, y = 0;
    kit_mouse_position(&x, &y);
    const int row = (y - kFirstRowY + 8) / kRowHeight;
    if (x < kPanelX1 || x >= kPanelX2 || y < kFirstRowY - 8 || row < 0 || row >= kRowCount) return;
    settings_cursor = row;
    const SettingsRow& clicked = kRows[row];
    if (clicked.kind == ROW_VOLUME && x >= kValueX && x < kValueX + 140) {
        game_settings.*clicked.percent = ((x - kValueX) / 14 + 1) * 10;
        put_into_effect(clicked);
        save_settings();
        return;
    }
    change(clicked, 0);
}

}  // namespace

void apply_window_size_option(int option) {
    if (const double scale = window_scale_of_option(option); scale > 0) kit_set_window_scale(scale, -1);
}

void enter_settings(int return_mode) {
    settings_return_mode = return_mode == MODE_PLAY ? MODE_PLAY : MODE_OPTIONS;
    settings_page = SETTINGS_PAGE_ROWS;
    settings_cursor = 0;
    binding_wait = 0;
}

void leave_settings() {
    settings_page = SETTINGS_PAGE_ROWS;
    enter_screen(settings_return_mode);  // the screen left stands as it was
}

bool settings_mouse_clicked() { return settings_mouse_held == 1; }

void settings_screen() {
    settings_mouse_held = (kit_mouse_buttons() & 1) != 0 ? settings_mouse_held + 1 : 0;
    kit_set_draw_brightness(255, 255, 255);
    if (settings_cursor < 0 || settings_cursor >= kRowCount) settings_cursor = 0;
    if (settings_page == SETTINGS_PAGE_BINDINGS) {
        binding_page();
        return;
    }
    draw_rows();
    if (key_pressed(KEY_UP) && settings_cursor > 0) --settings_cursor;
    if (key_pressed(KEY_DOWN) && settings_cursor < kRowCount - 1) ++settings_cursor;
    const SettingsRow& row = kRows[settings_cursor];
    if (key_pressed(KEY_LEFT)) change(row, -1);
    else if (key_pressed(KEY_RIGHT)) change(row, 1);
    else if (decide_pressed()) change(row, 0);
    else if (key_pressed(KEY_X)) leave_settings();
    else mouse_rows();
}

void draw_volume_read_out_panel(bool music, int percent) {
    kit_set_draw_brightness(255, 255, 255);
    draw_settings_panel(700, 4, 1020, 34);
    kit_draw_text(714, 11, settings_ink(), "%s", music ? "MUSIC" : "EFFECTS");
    draw_settings_gauge(790, 12, percent);
    kit_draw_text(944, 11, settings_gold(), "%3d%%", percent);
}
