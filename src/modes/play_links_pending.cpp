// Stand-in definitions of the shared play state until the play screen's
// own definitions are merged.
#include "modes/play_links.h"

BallSlot ball_table[kBallSlots];
int32_t bar_centre = 0;
int32_t control_mode = 0;
int32_t last_mouse_x = 0;
int32_t power_mode = 0;
