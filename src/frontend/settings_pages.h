// What the settings screen's two pages share (settings_screen.cpp and
// binding_screen.cpp).
#pragma once

#include <cstdint>

enum SettingsPage : int32_t { SETTINGS_PAGE_ROWS = 0, SETTINGS_PAGE_BINDINGS = 1 };

// Left mouse button: held for how many passes (1 in the pass it went down).
extern int32_t settings_mouse_held;
bool settings_mouse_clicked();

// Back to the screen the settings were opened from.
void leave_settings();
// The key bindings' page.
void open_binding_page();
void binding_page();
// Resizes the window at once to a window-size option (0 1024 x 768,
// 1 800 x 600, 2 640 x 480), as at the next start.
void apply_window_size_option(int option);
