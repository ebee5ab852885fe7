// Failures the player must be told about: a file the game could not write
// (told once on stderr with the file and the reason, and shown as a short
// notice over whatever screen shows, for about two seconds), and the file
// and reason behind the data-error and editor-error screens.
#pragma once

#include <cstdint>

// Passes the notice stays (80 passes of 25 ms: two seconds).
inline constexpr int32_t kFailureNoticePasses = 80;

extern char failure_notice_text[160];
extern int32_t failure_notice_passes_left;

// `what` names the file for the player ("the save record"); `path` is the
// game's path, told as the system writes it; `error_number` is the errno of
// the failed step (0: no reason known).
void report_write_failure(const char* what, const char* path, int error_number);
// Shows `text` as the notice, for the same two seconds (the caller has
// told stderr).
void show_failure_notice(const char* text);
// Draws the notice while it lasts and counts it down, and, for the whole
// run while the save record cannot be written, a mark that says so; once
// per pass, after the screen.
void draw_failure_notice();

// "RECORDS SAVED" low on the screen for kFailureNoticePasses, after the
// player's records were stored (the save entry, the save on quit).
extern int32_t saved_notice_passes_left;
void show_saved_notice();
// Draws it at once (the last picture before the program ends).
void draw_saved_notice_now();

// "FILE: REASON" under the picture of the data-error and editor-error
// screens.
extern char error_screen_text[512];
// The game mode the error screen was entered from (the way back differs
// for the editor).
extern int32_t error_screen_came_from;

// Hands over to the data-error or editor-error screen (`mode`), naming the
// file and why it could not be used. When an error screen was already
// entered in this pass (a failed read found again by a later check), the
// first reason stays: it is the cause.
void enter_error_screen(int mode, const char* path, const char* reason);
