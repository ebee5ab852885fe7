// Sub-states of the front-end screens: boot logo, title screen, main menu
// stage select and options screen. Plain globals, listed in the front end's
// field table (frontend/frontend_fields.cpp).
#pragma once

#include <cstdint>

// ---- boot logo (mode -1) ---------------------------------------------------
// 0 not started, 1 revealing, 2 closing.
extern int32_t logo_step;
// Bottom edge (exclusive) of the clip rectangle for the upper picture.
extern int32_t logo_reveal_edge;
// Right edge (exclusive) of the clip rectangle for the lower picture.
extern int32_t logo_wipe_edge;

// ---- title screen (mode 0) -------------------------------------------------
// 0 first fade-in, 1 cross-fade, 2 entries fade-in, 3 waiting for a choice,
// 4 fade-out to the main menu.
extern int32_t title_step;
// Blend level of the fades, then the pulsing highlight level.
extern int32_t title_alpha;
// 0 left entry (main menu), 1 right entry (options).
extern int32_t title_choice;
// Highlight pulse: 0 rising, 1 falling. Never reset.
extern int32_t title_pulse_direction;
// Passes waited for a choice without a key, a button or a mouse move; the
// demo starts at 800 (20 seconds).
extern int32_t title_idle_passes;

// ---- main menu (mode 1) ----------------------------------------------------
// Sub-state; every way into the main menu starts it from 0.
extern int32_t menu_state;
inline constexpr int kDrumRest = 943;       // drum position at rest
inline constexpr int kDrumSlotSpacing = 150;
inline constexpr int kDrumSlots = 12;
inline constexpr int kMenuEntries = 6;
// y of slot 0's centre; slot k is drawn at drum_position - 150 k.
extern int32_t drum_position;
// Entry number (0..5) shown in each slot.
extern int32_t drum_slots[kDrumSlots];
// Entry that decide acts on; already the new one while the drum turns.
extern int32_t menu_choice;
// 0 still, 1 turning by Down, 2 turning by Up.
extern int32_t drum_turn_direction;

// Drum as the title screen leaves it: entry 0 in front, at rest.
void reset_menu_drum();

// ---- stage select (mode 2) -------------------------------------------------
inline constexpr int kStageCount = 100;
// The chosen set whose stages the strip shows, -1 for the built-in stages,
// and the built-in strip's place kept while a set's are shown.
extern int32_t strip_source;
extern int32_t builtin_strip_position;
inline constexpr int kCardSpacing = 500;
inline constexpr int kStripEnd = -(kStageCount - 1) * kCardSpacing;  // -49500: stage 100
// 0 fade-in, 1 active, 2 leaving for the main menu, 3 starting the stage.
extern int32_t stage_select_step;
// Horizontal offset of the card strip: -500 s puts stage index s under the
// cursor. Kept between visits.
extern int32_t strip_position;
// 0 still, 1 next stage, 2 previous stage, 3 ten ahead, 4 ten back.
extern int32_t strip_motion;
// Phase of the two moving bands, 0..332.
extern int32_t band_offset;

// Stage index (0..99) under the cursor while the strip is still.
int cursor_stage();

// ---- options screen (mode 7) -----------------------------------------------
// Cursor, kept between visits; 2 at start.
extern int32_t options_cursor;

// ---- settings screen (mode 12) ----------------------------------------------
// The row under the cursor; the screen it returns to (the options screen
// or the paused play screen); 0 the settings' rows, 1 the key bindings.
extern int32_t settings_cursor;
extern int32_t settings_return_mode;
extern int32_t settings_page;
// The bindings' page: the context shown, the row under the cursor, and
// the wait for the new key: 0 none, 1 for every key to be let go, 2 for
// the next key or pad button to go down.
extern int32_t binding_context;
extern int32_t binding_cursor;
extern int32_t binding_wait;
