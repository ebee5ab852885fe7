// Replays: every stage run and every target game is recorded from its
// start to its end; the best clear of each built-in stage and the best
// target game are kept beside the save record; a replay plays back by
// standing in for the player's input pass by pass.
//
// This room knows no screen: what a replay is of (a subject: the play
// screen's stage run, the target game) registers, as the program starts,
// how to take and give its start values, its state check, its set-up and
// how a run stands; the shell registers how a watch returns to the screen
// it was started from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/state_fields.h"
#include "kit/kit.h"
#include "replay/replay_format.h"

// "System\replays": the folder of the kept replays, beside the save record.
std::string kept_replay_folder();
// "System\replays/stage001.vrxr" for index 0 ... "stage100.vrxr" for 99
// in a game folder: the folder "replays" beside the save record.
std::string kept_replay_path(int stage_index);
// "System\replays/target.vrxr": the best target game.
std::string kept_target_replay_path();

// ---- subjects --------------------------------------------------------------
enum ReplaySubjectKind : int { REPLAY_STAGE_RUN = 0, REPLAY_TARGET_GAME = 1, kReplaySubjectKinds = 2 };
inline int replay_subject_of(const ReplayRecord& replay) {
    return replay.stage_source == kReplayTargetGame ? REPLAY_TARGET_GAME : REPLAY_STAGE_RUN;
}

// How a run ended, or how it stands: outcome 0 while it goes on.
struct ReplayEnd {
    int32_t outcome = 0;
    int32_t shots = 0;
    int32_t score = 0;
};

struct ReplaySubject {
    int screen;  // the game mode its runs play on
    // Its start values in their hand-over slots (the other slots 0), and
    // set from them.
    void (*take)(int32_t values[kReplayHandOverCount]);
    void (*give)(const int32_t values[kReplayHandOverCount]);
    // A check value of the state its runs depend on.
    uint32_t (*check)();
    // Sets up what a replay's start needs beside its values (the stage);
    // false with `error` when it cannot be set up as recorded. May be null.
    bool (*set_up)(const ReplayRecord& replay, std::string& error);
    // The run as it stands after a pass.
    ReplayEnd (*result)();
};
// Called by each subject's own room from a static initialiser: the table
// is constant-initialised, so the order of initialisation does not matter.
void register_replay_subject(int kind, const ReplaySubject& subject);

// The start of the state check value, and what every check mixes in.
inline constexpr uint32_t kReplayCheckStart = 2166136261u;
uint32_t mix_replay_check(uint32_t hash, const void* data, size_t size);
uint32_t mix_random_state_into_check(uint32_t hash);

// ---- the return from a watch ------------------------------------------------
// A watch puts back what it changed and returns to the screen it was
// started from: `keep` runs before a watch changes anything, `go_back`
// when it ends. The shell, which knows every screen, registers both.
struct WatchReturn {
    void (*keep)(int return_mode);
    void (*go_back)();
};
void register_watch_return(const WatchReturn& watch_return);

// ---- recording --------------------------------------------------------------
// False records nothing (the benchmark of what recording costs a pass).
extern bool replay_recording;
// Starts recording a run of the subject `kind` that has just been set up:
// `start` holds its stage fields (source, index, hash, the stage when it is
// carried); the random state, the subject's values and the key hold
// counters are taken here.
void begin_recording(int kind, const ReplayRecord& start);
// A subject whose end does not show in its state after the pass (the
// target game, left or lost) says so; only the first end of a run counts.
// Ends its recording, or notes the end as played during playback.
void note_replay_end(int kind, const ReplayEnd& end);
// Whether `handle`, a sound the game waits for, is still playing. The answer
// is recorded with the pass and given back from the replay when it plays,
// so a wait lasts as many passes as it did, whatever the sound device does.
bool replay_sound_playing(int handle);
// The last run that reached its end (serialised), empty when none.
const std::vector<uint8_t>& last_recorded_replay();
// Writes the best clears recorded since the last write to their files (each
// atomically). Called wherever the save record is written. A failed write
// is told (stderr and the notice) and stays pending for the next try; while
// the save record cannot be written (see save_record_block) none is written
// either. True when none is left pending.
bool write_kept_replays();
// Whether any best clear waits to be written.
bool kept_replays_pending();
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
// Sets up the replay's start through its subject (its stage, its values)
// and plays it from the next pass. False (with `error`) when the start
// cannot be set up as recorded (the built-in stage's file has changed).
// `return_mode` is the screen that a watch returns to.
bool start_replay(const ReplayRecord& replay, int watch, int return_mode, std::string& error);
// A watch of a stage run whose input comes from `feed`, called each pass
// before the screen runs: false while it has none (the pass runs on the
// last input fed). `first` is the input before the first feed; the watch
// ends after `max_passes` fed passes. The caller sets the run up after.
using ReplayFeed = bool (*)(int32_t passes_played, KitInput& input);
void begin_fed_watch(int watch, int return_mode, ReplayFeed feed, int32_t max_passes, const KitInput& first);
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
// The replay room's field table: the globals above and whether to record.
StateTable replay_state_table();

// ---- the pass hooks (run by the shell) --------------------------------------
// After the input was taken: the replay's input stands in for it, and a
// key or button ends a watch.
void replay_before_pass();
// After the screen ran: records the pass, checks the state, ends the
// recording or the playback, draws "REPLAY" or "DEMO".
void replay_after_pass();

