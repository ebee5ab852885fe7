// Stage set list (game mode 8): every stage set the game found, with its
// title, author, number of stages, the player's progress, whether its
// proof matches its stages, and a picture of its first stage. Up and Down
// choose, Z or Return opens the set's stage select, O opens a .vrexset
// file through the open dialog, X goes back to the extra mode select. A set that could not be opened is listed with the
// file and what is wrong, and cannot be opened.
#include <algorithm>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "modes/modes_screens.h"
#include "modes/modes_state.h"
#include "stage/block_kinds.h"
#include "stage/stage_sets.h"

namespace {

// Each fade moves menu_fade_level by this much a frame, so a full fade between 0 and 255 takes 17
// frames.
constexpr int kFadeStep = 15;
constexpr int kRowsShown = 6;
constexpr int kRowHeight = 96;
constexpr int kListTop = 110;
// Each stage grid cell is drawn as a box this many pixels wide and high.
constexpr int kCellWidth = 4;
constexpr int kCellHeight = 3;

uint32_t white() { return kit_rgb(255, 255, 255); }
uint32_t grey() { return kit_rgb(170, 170, 190); }
uint32_t gold() { return kit_rgb(255, 214, 90); }
uint32_t red() { return kit_rgb(255, 150, 150); }

// Everything drawn after this call takes the brightness of menu_fade_level, so the fades dim the
// whole list.
void set_brightness_from_menu_fade() {
    const int level = brightness_of(menu_fade_level);
    kit_set_draw_brightness(level, level, level);
}

// The stage's blocks as small boxes: a block's own colour where the stage
// gives one, otherwise a colour by its kind, required blocks brighter.
void draw_stage_picture(const StageRecord& stage, int x, int y) {
    // The dark backing box reaches 2 pixels past the picture on each side.
    kit_draw_box(x - 2, y - 2, x + kGridColumns * kCellWidth + 2, y + kGridRows * kCellHeight + 2, kit_rgb(20, 20, 40), 1);
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row) {
            const int cell = cell_index(column, row);
            const int32_t value = stage.cell_grid[cell];
            if (value == 0) continue;
            const uint32_t* rgb = stage.cell_colours[cell];
            uint32_t colour;
            // Any non-zero channel means the stage gives its own colour, with each channel capped
            // at 255. Otherwise required blocks get a colour from their value, each channel
            // 90..249. For example, value 5 gives (115, 125, 155).
            if (rgb[0] | rgb[1] | rgb[2])
                colour = kit_rgb(int(std::min<uint32_t>(rgb[0], 255)), int(std::min<uint32_t>(rgb[1], 255)),
                                 int(std::min<uint32_t>(rgb[2], 255)));
            else if (block_is_required(value))
                colour = kit_rgb(90 + (value * 37) % 160, 90 + (value * 71) % 160, 90 + (value * 13) % 160);
            else
                colour = kit_rgb(110, 110, 120);
            const int left = x + column * kCellWidth, top = y + row * kCellHeight;
            // Each box ends one pixel short of where the next cell starts.
            kit_draw_box(left, top, left + kCellWidth - 1, top + kCellHeight - 1, colour, 1);
        }
}

void draw_entry(const SetEntry& entry, int y, bool chosen) {
    if (chosen) {
        // The blend strength follows the shared pulse, from 96 up to 181. Blending is switched
        // back off before the text is drawn.
        kit_set_blend_mode(1, 96 + highlight_level / 3);
        kit_draw_box(40, y - 6, 984, y + kRowHeight - 10, kit_rgb(60, 90, 200), 1);
        kit_set_blend_mode(0, 0);
    }
    // An entry with an error shows its path and up to 140 characters of the error, cut into two
    // lines of 70. It returns before touching stages, so only error-free entries need a first
    // stage.
    if (!entry.error.empty()) {
        kit_draw_text(200, y + 4, red(), "%.60s", entry.set.path.c_str());
        kit_draw_text(200, y + 28, red(), "%.70s", entry.error.c_str());
        if (entry.error.size() > 70) kit_draw_text(200, y + 50, red(), "%.70s", entry.error.c_str() + 70);
        return;
    }
    draw_stage_picture(entry.stages.front(), 60, y);
    const StageSetInfo& info = entry.set.info;
    kit_draw_text(200, y + 4, white(), "%s", info.title.c_str());
    kit_draw_text(200, y + 28, grey(), "by %s   version %d", info.author.c_str(), info.version);
    kit_draw_text(200, y + 52, grey(), "%d stages   cleared %d of %d", int(entry.stages.size()), entry.cleared,
                  int(entry.stages.size()));
    if (entry.proven) kit_draw_text(820, y + 4, gold(), "PROVEN");
    else kit_draw_text(820, y + 4, grey(), "unproven");
}

void draw_list() {
    kit_draw_image(0, 0, img_back[9], 0);
    kit_draw_box(20, 20, 1004, 748, kit_rgb(8, 8, 28), 1);
    kit_draw_box(20, 20, 1004, 748, kit_rgb(120, 110, 200), 0);
    kit_draw_text(60, 50, white(), "STAGE SETS");
    kit_draw_text(520, 50, grey(), "Up/Down choose  Z play  O open file  X back");
    if (set_library.empty()) {
        kit_draw_text(60, 140, grey(), "No stage sets were found.");
        kit_draw_text(60, 170, grey(), "Put a set folder or a .vrexset file into the sets folder.");
        return;
    }
    const int count = int(set_library.size());
    // The window keeps the cursor near its middle row. With 10 sets and the cursor at 8, 8 - 3 = 5
    // is held to at most 10 - 6 = 4, so rows 4..9 show. With the cursor at 1, the start is held at
    // 0.
    const int first = std::clamp(set_list_cursor - kRowsShown / 2, 0, std::max(0, count - kRowsShown));
    for (int i = first; i < std::min(count, first + kRowsShown); ++i)
        draw_entry(set_library[size_t(i)], kListTop + (i - first) * kRowHeight, i == set_list_cursor);
    // The index is clamped so that a cursor outside the list still picks an existing entry.
    const SetEntry& chosen = set_library[size_t(std::clamp(set_list_cursor, 0, count - 1))];
    if (chosen.error.empty() && !chosen.set.info.description.empty()) {
        // The description as written, "\n" breaking lines, 90 characters a line.
        std::string text = chosen.set.info.description;
        int y = 690 - 22;
        size_t start = 0;
        for (int line = 0; line < 3 && start < text.size(); ++line, y += 22) {
            // This looks for the two characters backslash and n written in the text, not a
            // newline.
            size_t end = text.find("\\n", start);
            // A piece longer than 90 characters is cut, and the next line continues where it
            // stopped. For example, 200 characters with no break show as 90, 90 and 20.
            size_t length = std::min<size_t>(end == std::string::npos ? text.size() - start : end - start, 90);
            kit_draw_text(60, y, grey(), "%s", text.substr(start, length).c_str());
            start = end == std::string::npos ? start + length : end + 2;
        }
    }
}

void pulse() {
    // The level moves 5 each frame and turns around at 0 and 255. It runs in every state, so the
    // highlight keeps pulsing during fades.
    highlight_level += highlight_falling ? -5 : 5;
    if (highlight_level >= 255) highlight_level = 255, highlight_falling = 1;
    if (highlight_level <= 0) highlight_level = 0, highlight_falling = 0;
}

void choose() {
    // O is handled before the empty check, so a file can be opened even when the list is empty.
    if (key_pressed(KEY_O)) {
        const int opened = open_set_through_dialog();
        if (opened >= 0) set_list_cursor = opened;
    }
    const int count = int(set_library.size());
    if (count == 0) return;
    // Up and Down stop at the ends and do not wrap.
    if (key_pressed(KEY_UP) && set_list_cursor > 0) --set_list_cursor;
    if (key_pressed(KEY_DOWN) && set_list_cursor < count - 1) ++set_list_cursor;
    // Entries with an error cannot be opened.
    if ((key_pressed(KEY_Z) || key_pressed(KEY_RETURN)) && set_library[size_t(set_list_cursor)].error.empty()) {
        kit_play_sound(snd_se[3], KIT_PLAY_ONCE, 1);
        set_list_state = SET_LIST_LEAVING_TO_STAGES;
    }
}

bool fade_out_done() {
    // The brightness is set before the level drops, so the frame drawn at level 0 is dark before
    // true is returned.
    set_brightness_from_menu_fade();
    if (menu_fade_level > 0) {
        menu_fade_level = std::max(0, menu_fade_level - kFadeStep);
        return false;
    }
    return true;
}

}  // namespace

// The library is rescanned on each entry. The kept cursor is then clamped into the new list, or to
// 0 when the list is empty.
void enter_set_list() {
    menu_fade_level = 0;
    set_list_state = SET_LIST_FADING_IN;
    scan_stage_sets();
    set_list_cursor = std::clamp(set_list_cursor, 0, std::max(0, int(set_library.size()) - 1));
}

void set_list_screen() {
    switch (set_list_state) {
    case SET_LIST_FADING_IN:
        // The brightness is set before the step, so the first frame is drawn at level 0.
        set_brightness_from_menu_fade();
        menu_fade_level = std::min(255, menu_fade_level + kFadeStep);
        if (menu_fade_level >= 255) set_list_state = SET_LIST_CHOOSING;
        draw_list();
        break;
    case SET_LIST_CHOOSING:
        draw_list();
        choose();
        // X is only checked when choose() did not just start leaving, so Z or Return wins when
        // both are pressed in one frame.
        if (set_list_state == SET_LIST_CHOOSING && key_pressed(KEY_X)) set_list_state = SET_LIST_LEAVING_TO_SELECT;
        break;
    case SET_LIST_LEAVING_TO_SELECT:
        draw_list();
        if (fade_out_done()) {
            // Going back passes -1 to choose_set instead of a list index.
            choose_set(-1);
            enter_screen(MODE_EXTRA_SELECT);
        }
        break;
    case SET_LIST_LEAVING_TO_STAGES:
        draw_list();
        if (fade_out_done()) {
            choose_set(set_list_cursor);
            fade_level = 0;
            kit_play_music(kMusicStageSelect, KIT_PLAY_LOOP);
            enter_screen(MODE_STAGE_SELECT);
        }
        break;
    default:
        // Any unknown state starts the screen over with a fade in.
        set_list_state = SET_LIST_FADING_IN;
        break;
    }
    pulse();
}
