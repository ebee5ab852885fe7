// Play screen (game mode 3).
#include "play/play_state.h"
#include "shell/screens.h"

int32_t stage_index = 0;
int32_t stage_step = 0;
int32_t saved_stock = 0;
int32_t ending_state = 0;

void play_screen() {}
