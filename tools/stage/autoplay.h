// The autoplayer: plays one stage headless with the real game code, using
// only a player's inputs (the mouse for the bar, Z and X to fire, A and S
// to aim at the bar) and what the player can see (balls, blocks, the bar).
#pragma once

#include <string>

struct AutoplayResult {
    bool cleared = false;
    int passes = 0;   // passes of play from the first live frame
    int shots = 0;
    int score = 0;
    std::string error;  // set when the stage could not be played at all
};

struct AutoplayOptions {
    unsigned seed = 1;
    int max_passes = 12000;  // five minutes of play at 40 passes a second
    bool draw = false;       // draw every frame (slower; for screenshots)
};

// Runs in the current directory, which must be a game directory. The
// stage file is played as built-in stage 1 from a ball stock of 11; a
// stage file of the user kind is played as a user stage.
AutoplayResult autoplay_stage(const std::string& stage_file, const AutoplayOptions& options);
