// Replays: every stage run and every target game is recorded from its
// start to its end; the best clear of each built-in stage and the best
// target game are kept beside the save record; a replay plays back by
// standing in for the player's input pass by pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/replay_format.h"

// "System\replays/stage001.vrxr" for index 0 ... "stage100.vrxr" for 99
// in a game folder: the folder "replays" beside the save record.
std::string kept_replay_path(int stage_index);
// "System\replays/target.vrxr": the best target game.
std::string kept_target_replay_path();

// ---- recording --------------------------------------------------------------
// False records nothing (the benchmark of what recording costs a pass).
extern bool replay_recording;
// Starts recording the stage that has just been set up (the play screen's
// stage start calls it last).
void begin_stage_recording();
// Starts recording the target game; it calls this at the end of a game's
// first pass, once the first level is set up.
void begin_target_game_recording();
// The target game has ended (lost, or left with Space) at `level_reached`
// (the level shown) after `balls_launched` launches. Ends its recording and
// keeps it when it beats the kept one; during playback, notes the end as
// played. Only the first end of a game counts.
void target_game_ended(int32_t outcome, int32_t level_reached, int32_t balls_launched);
// Whether `handle`, a sound the game waits for, is still playing. The answer
// is recorded with the pass and given back from the replay when it plays,
// so a wait lasts as many passes as it did, whatever the sound device does.
bool replay_sound_playing(int handle);
// The last run that reached its end (serialised), empty when none.
const std::vector<uint8_t>& last_recorded_replay();
// Writes the best clears recorded since the last write to their files (each
// atomically). Called wherever the save record is written.
void write_kept_replays();
// Forgets the best clears not written yet (a fresh game).
void drop_pending_replays();
// Forgets everything recorded: the run being recorded, the last recorded
// replay and the best clears not written yet, their memory let go (the
// state the game starts in).
void forget_recordings();

// ---- playback ---------------------------------------------------------------
enum ReplayWatch : int32_t {
    WATCH_HEADLESS = 0,  // the tools: plays to the end, nothing else
    WATCH_PLAYER = 1,    // in the game: any key ends it, everything is put back
    WATCH_DEMO = 2,      // like WATCH_PLAYER; the title screen takes over at the end
};

// Reads and checks a replay file.
bool load_replay_file(const char* path, ReplayRecord& replay, std::string& error);
// The kept best clear of a built-in stage: the one recorded since the last
// write when there is one, else its file.
bool load_kept_replay(int stage_index, ReplayRecord& replay, std::string& error);
// The kept best target game, the same way.
bool load_kept_target_replay(ReplayRecord& replay, std::string& error);
// Sets up the stage as the replay's start and plays it from the next pass.
// False (with `error`) when the stage cannot be set up as recorded (the
// built-in stage's file has changed). `return_mode` is the screen that a
// watch returns to.
bool start_replay(const ReplayRecord& replay, int watch, int return_mode, std::string& error);
// The title screen's demo: the kept replay of an unlocked stage (the next
// one after the last demo's), else the autoplayer on an unlocked built-in
// stage. Any key or button, or the end, returns to the title screen as it
// was. False when no stage is unlocked.
bool start_title_demo();
bool replay_playing();
int32_t replay_watch_kind();
// True once the replay's input has run out (the run has reached its end).
bool replay_input_done();
// The first pass whose state check differs from the recorded one, 0 while
// none does.
int32_t replay_divergence_pass();
// Passes played so far.
int32_t replay_passes_played();
// Stops playback; a watch puts back what it changed and returns to its
// screen.
void stop_replay();
// Whether the end state (outcome, passes, shots, score) matches the
// recording; `line` describes the end as played.
bool replay_end_matches(const ReplayRecord& replay, std::string& line);
// A message for the player after a refused replay, shown for a while.
extern std::string replay_message;
extern int32_t replay_message_timer;

// ---- the pass hooks (run by the shell) --------------------------------------
// After the input was taken: the replay's input stands in for it, and a
// key or button ends a watch.
void replay_before_pass();
// After the screen ran: records the pass, checks the state, ends the
// recording or the playback, draws "REPLAY" or "DEMO".
void replay_after_pass();

// A check value of the game state a stage run depends on.
uint32_t play_state_check();
// The same for a target game.
uint32_t target_game_state_check();

// ---- the target game's side (defined by the target game) --------------------
// Its state as a replay's start values (TargetGameValue order, the other
// slots 0), and set from them.
void take_target_game_values(int32_t values[kReplayHandOverCount]);
void give_target_game_values(const int32_t values[kReplayHandOverCount]);
