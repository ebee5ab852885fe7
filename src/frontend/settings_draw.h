// The settings screen's look, shared with the volume read-out over every
// screen: dark glass panels with a gold rim, and gauges of gold cells.
#pragma once

#include <cstdint>

#include "frontend/frontend_draw.h"

inline uint32_t settings_gold() { return kit_rgb(255, 210, 64); }
inline uint32_t settings_ink() { return kit_rgb(232, 232, 240); }
inline uint32_t settings_dim() { return kit_rgb(120, 120, 150); }
inline uint32_t settings_alarm() { return kit_rgb(255, 96, 96); }

// A panel over x1..x2-1, y1..y2-1: see-through dark blue, a gold rim and
// a lighter line inside it.
inline void draw_settings_panel(int x1, int y1, int x2, int y2) {
    blend_alpha(235);
    kit_draw_box(x1, y1, x2, y2, kit_rgb(10, 12, 36), 1);
    blend_none();
    kit_draw_box(x1, y1, x2, y2, settings_gold(), 0);
    kit_draw_box(x1 + 2, y1 + 2, x2 - 2, y2 - 2, kit_rgb(96, 80, 40), 0);
}

// Ten cells from (x, y), lit up to `percent`, 12 x 14 px each.
inline void draw_settings_gauge(int x, int y, int percent) {
    for (int cell = 0; cell < 10; ++cell) {
        const bool lit = percent >= (cell + 1) * 10;
        const int left = x + cell * 14;
        kit_draw_box(left, y, left + 12, y + 14, lit ? settings_gold() : kit_rgb(40, 40, 64), 1);
        if (!lit && percent > cell * 10) {
            // A part-lit cell for the steps between tens.
            const int width = 12 * (percent - cell * 10) / 10;
            kit_draw_box(left, y, left + width, y + 14, kit_rgb(180, 140, 40), 1);
        }
    }
}
