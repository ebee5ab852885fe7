// Small drawing and input helpers shared by the front-end screens.
#pragma once

#include <algorithm>

#include "core/shared_state.h"
#include "kit/keys.h"
#include "kit/kit.h"

// Fades count past the ends of 0..255 (a fade-in reaches 260, a fade-out
// -5); the picture shows them clamped.
inline void set_brightness_level(int level) {
    int shown = std::clamp(level, 0, 255);
    kit_set_draw_brightness(shown, shown, shown);
}

// Blend mode 1 at `level` (clamped to 0..255), or back to opaque.
inline void blend_alpha(int level) { kit_set_blend_mode(1, std::clamp(level, 0, 255)); }
inline void blend_none() { kit_set_blend_mode(0, 0); }

// One-shot sound from the catalogue, restarted from the top.
inline void play_effect(int handle) { kit_play_sound(handle, KIT_PLAY_ONCE, 1); }

// Decide is Return or Z, pressed in this pass.
inline bool decide_pressed() { return key_pressed(KEY_RETURN) || key_pressed(KEY_Z); }
