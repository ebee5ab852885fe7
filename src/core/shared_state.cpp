// The globals shared by every screen, and the key hold counters.
#include <cstring>

#include "core/shared_state.h"
#include "kit/kit.h"

int32_t game_mode = 0;
int32_t key_hold[256];
int32_t fade_level = 0;
int32_t menu_fade_level = 0;
char startup_directory[260];
FileDialogSettings file_dialog_settings;

void fill_file_dialog_settings(const char* default_extension) {
    if (file_dialog_settings.filled) return;
    file_dialog_settings.filled = true;
    file_dialog_settings.file_name[0] = '\0';
    std::snprintf(file_dialog_settings.default_extension, sizeof file_dialog_settings.default_extension, "%s",
                  default_extension ? default_extension : "");
}

void update_key_hold_counters(int32_t counters[256]) {
    // A key up holds 0, a key down one pass more than it held. Few keys are
    // down at a time: the counters start from zero and only the keys down,
    // looked for eight at a time, count on.
    const uint8_t* keys = kit_input().keys;
    int32_t held[256] = {};
    for (int first = 0; first < 256; first += 8) {
        uint64_t eight;
        std::memcpy(&eight, keys + first, sizeof eight);
        if (eight == 0) continue;
        for (int code = first; code < first + 8; ++code)
            if (keys[code]) held[code] = counters[code] + 1;
    }
    std::memcpy(counters, held, sizeof held);
}
