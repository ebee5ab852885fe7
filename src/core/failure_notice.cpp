#include "core/failure_notice.h"

#include <cstdio>
#include <cstring>

#include "kit/kit.h"

char failure_notice_text[160] = "";
int32_t failure_notice_passes_left = 0;

void report_write_failure(const char* what, const char* path, int error_number) {
    const char* reason = error_number != 0 ? std::strerror(error_number) : "unknown reason";
    std::fprintf(stderr, "vrexion: cannot write %s %s: %s\n", what, path ? path : "", reason);
    std::snprintf(failure_notice_text, sizeof failure_notice_text, "Could not write %s: %s", what, reason);
    failure_notice_passes_left = kFailureNoticePasses;
}

void draw_failure_notice() {
    if (failure_notice_passes_left <= 0) return;
    --failure_notice_passes_left;
    kit_set_draw_brightness(255, 255, 255);
    kit_set_blend_mode(1, 200);
    kit_draw_box(192, 352, 832, 400, kit_rgb(0, 0, 0), 1);
    kit_set_blend_mode(0, 0);
    kit_draw_box(192, 352, 832, 400, kit_rgb(255, 64, 64), 0);
    kit_draw_text(208, 366, kit_rgb(255, 255, 255), "%s", failure_notice_text);
}
