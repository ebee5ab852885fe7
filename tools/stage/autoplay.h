// The autoplayer: plays one stage headless with the real game code, using
// only a player's inputs (the mouse for the bar, Z and X to fire, A and S
// to aim at the bar) and what the player can see (balls, visible blocks,
// the bar, the side panel's read-outs).
#pragma once

#include <string>

struct AutoplayResult {
    bool cleared = false;
    int passes = 0;   // passes of play from the first live frame
    int shots = 0;
    int score = 0;
    int blocks_left = 0;  // required blocks left at the end
    int balls_left = 0;   // balls in play at the end
    int balls_lost = 0;   // balls that fell past the bar or were eaten
    int balls_played = 0; // balls that came into play: fired, generated, extra
    double play_seconds = 0;  // CPU time spent in the game's passes
    std::string error;  // set when the stage could not be played at all
};

struct AutoplayOptions {
    unsigned seed = 1;
    int max_passes = 7200;   // three minutes of play at 40 passes a second
    int balls = 8;           // balls the player keeps in play by firing
    int mouse_step = 40;     // farthest the hand moves the mouse in one pass
    int reaction_passes = 0; // the player sees the balls this many passes late
    int aim_error = 0;       // the bar is held off its target by up to this many pixels
    bool draw = false;       // draw every frame (slower; for screenshots)
    // With draw: read every frame as it is presented. Headless drawing is
    // carried out only for frames that are read, so this costs each frame
    // its drawing, as a window would.
    bool read_frames = false;
    std::string last_frame;  // with draw: the last frame is written here as PNG
    std::string record;      // the run is written here as a replay file
};

// Runs in the current directory, which must be a game directory. The
// stage file is played as built-in stage 1 from a ball stock of 11; a
// stage file of the user kind is played as a user stage.
AutoplayResult autoplay_stage(const std::string& stage_file, const AutoplayOptions& options);

// Plays a stage until its fade-in is over and writes the last frame as a
// PNG: the stage as the play screen shows it. Returns "" or an error.
std::string render_stage(const std::string& stage_file, const std::string& png_path);
// Draws the stage's card as the stage select shows it (its picture drawn
// from its blocks; a built-in stage's number and name, any other stage's
// file name) and writes it as a PNG. Returns "" or an error.
std::string render_card(const std::string& stage_file, const std::string& png_path);

// Plays a replay file headless in the current directory (a game directory)
// from its stage start to its end. Returns 0 when it ends as recorded, 1
// when it diverges, 2 when it is refused; `line` tells the end as played
// (or why it was refused).
int play_replay_file(const std::string& replay_file, std::string& line);
