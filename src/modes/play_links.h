// Play-screen state that the extra modes share: the ball table, the bar
// and its control mode, and the power mode. The target game moves the same
// balls and bar by its own rules. Defined by the play screen.
#pragma once

#include "play/ball_table.h"
#include "play/blocks.h"
