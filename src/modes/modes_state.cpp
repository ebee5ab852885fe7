// Definitions of the extra-mode screens' state (see modes_state.h).
#include "modes/modes_state.h"

int32_t select_state = SELECT_FADING_IN;
int32_t select_choice = CHOICE_TARGET_GAME;
int32_t highlight_level = 0;
int32_t highlight_falling = 0;

int32_t target_state = TARGET_NEW_LEVEL;
int32_t target_level = 0;
int32_t hits_left = 0;
int32_t target_balls_launched = 0;

float scroll_offset = 0.0f;
int32_t roll_start_time = 0;
