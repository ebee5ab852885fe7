/*
 * Keeps the text and pass counters behind the on-screen notices and the error screen's line.
 * report_write_failure and show_failure_notice fill failure_notice_text and start its countdown,
 * and show_saved_notice starts a second countdown. draw_failure_notice, called once per pass,
 * draws each notice and lowers its counter while that counter is positive, and adds a NOT SAVING
 * mark whenever save_record_block is not SAVE_RECORD_WRITABLE. enter_error_screen writes
 * error_screen_text and error_screen_came_from only when the game is not already in an error mode,
 * then hands over through enter_screen.
 */
#include "core/failure_notice.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "kit/kit.h"

char failure_notice_text[160] = "";
int32_t failure_notice_passes_left = 0;
char error_screen_text[512] = "";
int32_t saved_notice_passes_left = 0;
int32_t error_screen_came_from = MODE_TITLE;

namespace {

// Characters of the error screens' line that fit across the screen.
constexpr size_t kErrorLineCharacters = 120;

// Counts code points by skipping continuation bytes (10xxxxxx). For example, "é" is two bytes and
// counts as 1.
size_t utf8_length(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// The path as it fits beside the reason on one line: a long one keeps its
// end (the file's name), after "...".
std::string shortened_path(const std::string& path, const char* reason) {
    // The +2 leaves room for the ": " placed between the path and the reason.
    const size_t reason_length = utf8_length(reason) + 2;
    // Room never drops below 20. A 14-character reason gives 16 and a room of 104. A 110-character
    // reason gives 112, and since 112 + 20 exceeds 120 the room is 20.
    const size_t room = kErrorLineCharacters > reason_length + 20 ? kErrorLineCharacters - reason_length : 20;
    if (utf8_length(path) <= room) return path;
    size_t start = path.size(), kept = 0;
    // Walks back from the end, counting lead bytes until room - 3 characters are kept, which
    // leaves space for "...". The start always lands on a lead byte, so no character is split.
    while (start > 0 && kept < room - 3) {
        --start;
        if ((static_cast<unsigned char>(path[start]) & 0xC0) != 0x80) ++kept;
    }
    return "..." + path.substr(start);
}

}  // namespace

void report_write_failure(const char* what, const char* path, int error_number) {
    // strerror is used only when an errno was given.
    const char* reason = error_number != 0 ? std::strerror(error_number) : "unknown reason";
    std::fprintf(stderr, "vrexion: cannot write %s %s: %s\n", what, kit_native_path(path ? path : "").c_str(), reason);
    // snprintf cuts the notice to the 159 characters that fit the buffer.
    std::snprintf(failure_notice_text, sizeof failure_notice_text, "Could not write %s: %s", what, reason);
    failure_notice_passes_left = kFailureNoticePasses;
}

void show_failure_notice(const char* text) {
    std::snprintf(failure_notice_text, sizeof failure_notice_text, "%s", text ? text : "");
    failure_notice_passes_left = kFailureNoticePasses;
}

void show_saved_notice() { saved_notice_passes_left = kFailureNoticePasses; }

void draw_saved_notice_now() {
    kit_set_draw_brightness(255, 255, 255);
    // Low in the middle, clear of the screens' titles and the menu's drum.
    kit_set_blend_mode(1, 220);
    kit_draw_box(384, 680, 640, 716, kit_rgb(6, 8, 22), 1);
    kit_set_blend_mode(0, 0);
    kit_draw_box(384, 680, 640, 716, kit_rgb(140, 255, 90), 0);
    kit_draw_box(385, 681, 639, 715, kit_rgb(140, 255, 90), 0);
    kit_draw_text(460, 690, kit_rgb(140, 255, 90), "RECORDS SAVED");
}

void draw_failure_notice() {
    if (saved_notice_passes_left > 0) {
        --saved_notice_passes_left;
        draw_saved_notice_now();
    }
    // This mark has no counter; it is drawn on every pass while the save record cannot be written.
    if (save_record_block != SAVE_RECORD_WRITABLE) {
        kit_set_draw_brightness(255, 255, 255);
        kit_draw_box(440, 4, 584, 28, kit_rgb(0, 0, 0), 1);
        kit_draw_box(440, 4, 584, 28, kit_rgb(255, 64, 64), 0);
        kit_draw_text(464, 8, kit_rgb(255, 96, 96), "NOT SAVING");
    }
    if (failure_notice_passes_left <= 0) return;
    --failure_notice_passes_left;
    kit_set_draw_brightness(255, 255, 255);
    kit_set_blend_mode(1, 200);
    kit_draw_box(192, 352, 832, 400, kit_rgb(0, 0, 0), 1);
    kit_set_blend_mode(0, 0);
    kit_draw_box(192, 352, 832, 400, kit_rgb(255, 64, 64), 0);
    kit_draw_text(208, 366, kit_rgb(255, 255, 255), "%s", failure_notice_text);
}

void enter_error_screen(int mode, const char* path, const char* reason) {
    // While already on an error screen, the first text and origin stay, so a later report does not
    // replace the cause or the way back.
    if (game_mode != MODE_DATA_ERROR && game_mode != MODE_EDITOR_ERROR) {
        error_screen_came_from = game_mode;
        std::snprintf(error_screen_text, sizeof error_screen_text, "%s: %s",
                      shortened_path(path ? path : "", reason).c_str(), reason);
        // The game's own names use '\\' between folders; shown as on disk.
        for (char* c = error_screen_text; *c; ++c)
            if (*c == '\\') *c = '/';
    }
    // Reached in both cases, so the requested mode is entered even when the text was kept.
    enter_screen(mode);
}
