// The play screen's part in replays: a stage run as a replay subject
// (registered as the program starts), the recording of each stage start,
// and the title screen's demo.
#pragma once

#include <cstdint>

// Starts recording the stage that has just been set up (the play screen's
// stage start calls it last).
void begin_stage_recording();
// A check value of the game state a stage run depends on.
uint32_t play_state_check();
// Mixes every active ball slot into a state check value (the target game
// moves the same balls).
uint32_t mix_active_balls(uint32_t hash);

// The title screen's demo: the kept replay of an unlocked stage (the next
// one after the last demo's), else the autoplayer on an unlocked built-in
// stage. Any key or button, or the end, returns to the title screen as it
// was. False when no stage is unlocked.
bool start_title_demo();
