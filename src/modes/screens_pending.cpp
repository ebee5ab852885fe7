// Extra-mode screens not built yet: they show an empty frame.
#include "shell/screens.h"

void ending_roll_screen() {}
void extra_mode_select_screen() {}
void target_game_screen() {}
