// Failures the player must be told about: a file the game could not write.
// Each is told once on stderr (the file and the reason) and shown as a
// short notice over whatever screen shows, for about two seconds.
#pragma once

#include <cstdint>

// Passes the notice stays (80 passes of 25 ms: two seconds).
inline constexpr int32_t kFailureNoticePasses = 80;

extern char failure_notice_text[160];
extern int32_t failure_notice_passes_left;

// `what` names the file for the player ("the save record"); `error_number`
// is the errno of the failed step (0: no reason known).
void report_write_failure(const char* what, const char* path, int error_number);
// Draws the notice while it lasts and counts it down; once per pass, after
// the screen.
void draw_failure_notice();
