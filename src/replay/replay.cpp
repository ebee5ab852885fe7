// Recording runs, keeping the best ones, and playing replays back.
#include "replay/replay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/failure_notice.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "stage/stage_sets.h"

std::string replay_message;
int32_t replay_message_timer = 0;
bool replay_recording = true;

StateTable replay_state_table() {
    static const StateField fields[] = {
        state_field("replay_recording", replay_recording),
        state_field("replay_message", replay_message),
        state_field("replay_message_timer", replay_message_timer),
    };
    return {"replay", fields, int(sizeof fields / sizeof fields[0])};
}

namespace {

// No replay comes near this; a larger file is refused unread.
constexpr long kMaxReplayFileBytes = 64L << 20;

// What a replay can be of, as registered; what a watch returns through.
ReplaySubject subjects[kReplaySubjectKinds] = {};
WatchReturn watch_return{};

// ---- recording ----
bool recording = false;
ReplayRecord recorded;  // the header of the run being recorded
ReplayInputWriter input_writer;
std::vector<uint8_t> last_replay;
// The pass being recorded: its input, taken before the screen runs, and
// whether a sound the game waited for was still playing, known after.
KitInput pass_input{};
bool pass_taken = false;
uint8_t pass_waiting = 0;

int recorded_kind = REPLAY_STAGE_RUN;

// A run's end as its subject told it (note_replay_end).
struct NotedEnd {
    bool set = false;
    ReplayEnd end;
};
NotedEnd recorded_end;

struct PendingReplay {
    bool present = false;
    int32_t score = 0;
    std::vector<uint8_t> bytes;
};
PendingReplay pending[100];
PendingReplay pending_target;

// ---- playback ----
bool playing = false;
int32_t watch_kind = WATCH_HEADLESS;
ReplayRecord playback;
// The subject played and the screen it plays on.
int playback_kind = REPLAY_STAGE_RUN;
int playback_mode = MODE_PLAY;
NotedEnd played_end;
ReplayInputReader playback_reader;
KitInput last_fed{};
uint8_t fed_waiting = 0;
KitInput last_real{};
bool fed_this_pass = false;
bool input_done = false;
int32_t passes_played = 0;
int32_t divergence_pass = 0;

// A watch fed pass by pass (the title demo's autoplayer) instead of by a
// replay's input, for at most `fed_passes_limit` passes.
ReplayFeed feed = nullptr;
int32_t fed_passes_limit = 0;

void begin_watch(int watch, int kind) {
    recording = false;
    pass_taken = false;
    watch_kind = watch;
    last_real = kit_input();
    last_fed = KitInput{};
    fed_this_pass = false;
    input_done = false;
    passes_played = 0;
    divergence_pass = 0;
    played_end = NotedEnd{};
    playback_kind = kind;
    playback_mode = subjects[kind].screen;
    playing = true;
}

// The score of the kept best clear of a built-in stage, -1 when none.
int32_t kept_score(int stage_index) {
    if (pending[stage_index].present) return pending[stage_index].score;
    ReplayRecord kept;
    std::string error;
    if (!load_kept_replay(stage_index, kept, error) || kept.outcome != OUTCOME_CLEARED) return -1;
    return kept.score;
}

// The level reached in the kept best target game, -1 when none.
int32_t kept_target_level() {
    if (pending_target.present) return pending_target.score;
    ReplayRecord kept;
    std::string error;
    return load_kept_target_replay(kept, error) ? kept.score : -1;
}

void finish_recording(int32_t outcome, int32_t shots, int32_t score) {
    recording = false;
    recorded.outcome = outcome;
    recorded.passes = input_writer.passes();
    recorded.shots = shots;
    recorded.score = score;
    recorded.inputs = input_writer.finish();
    last_replay = serialise_replay(recorded);
    recorded.inputs.clear();
    if (recorded.stage_source == kReplayTargetGame) {
        // The highest level is kept; a tie keeps the older replay.
        if (recorded.score <= kept_target_level()) return;
        pending_target.present = true;
        pending_target.score = recorded.score;
        pending_target.bytes = last_replay;
        return;
    }
    if (recorded.stage_source == SOURCE_SET && outcome == OUTCOME_CLEARED) {
        keep_set_replay(recorded.stage, recorded.score, last_replay);
        return;
    }
    if (recorded.stage_source != SOURCE_BUILTIN || outcome != OUTCOME_CLEARED) return;
    const int index = recorded.stage_index;
    if (index < 0 || index >= 100) return;
    // The highest score is kept; a tie keeps the older replay.
    if (recorded.score <= kept_score(index)) return;
    pending[index].present = true;
    pending[index].score = recorded.score;
    pending[index].bytes = last_replay;
}

// Adds the pass that has just run, then ends the recording with the run.
void record_after_pass() {
    input_writer.add_pass(pass_input, pass_waiting);
    const ReplaySubject& subject = subjects[recorded_kind];
    if (input_writer.passes() % kReplayCheckInterval == 0) input_writer.add_check(subject.check());
    // A run ends where its subject says so, or where its state shows it.
    const ReplayEnd shown = game_mode == subject.screen ? subject.result() : ReplayEnd{};
    if (recorded_end.set) finish_recording(recorded_end.end.outcome, recorded_end.end.shots, recorded_end.end.score);
    else if (shown.outcome != 0) finish_recording(shown.outcome, shown.shots, shown.score);
    else if (game_mode != subject.screen || input_writer.passes() >= kMaxReplayPasses) recording = false;
}

bool new_press(const KitInput& now, const KitInput& before) {
    for (int code = 0; code < 256; ++code)
        if (now.keys[code] && !before.keys[code]) return true;
    return (now.buttons & ~before.buttons) != 0;
}

// Draws at full brightness; the screen's own brightness stays as it was
// for the passes that do not set it again.
void draw_at_full_brightness(void (*draw)()) {
    int brightness[3];
    kit_draw_brightness(brightness);
    kit_set_draw_brightness(255, 255, 255);
    draw();
    kit_set_draw_brightness(brightness[0], brightness[1], brightness[2]);
}

void draw_watch_label() {
    const char* label = watch_kind == WATCH_DEMO ? "DEMO" : "REPLAY";
    // The field's top-left corner, clear of the panel's read-outs.
    kit_draw_box(36, 36, 36 + 8 * 6 + 8, 56, kit_rgb(0, 0, 0), 1);
    kit_draw_text(40, 38, kit_rgb(255, 255, 0), "%s", label);
}

void draw_replay_message() { kit_draw_text(16, 748, kit_rgb(255, 96, 96), "%s", replay_message.c_str()); }

}  // namespace

// The kept replays live in a folder "replays" beside the save record
// (System\replays in a game folder, the player's folder when installed).
std::string kept_replay_folder() {
    std::string record = save_record_file();
    size_t cut = record.find_last_of("\\/");
    return (cut == std::string::npos ? std::string() : record.substr(0, cut + 1)) + "replays";
}

std::string kept_replay_path(int stage_index) {
    char name[32];
    std::snprintf(name, sizeof name, "stage%03d.vrxr", stage_index + 1);
    return kept_replay_folder() + "/" + name;
}

std::string kept_target_replay_path() { return kept_replay_folder() + "/target.vrxr"; }

void register_replay_subject(int kind, const ReplaySubject& subject) {
    if (kind >= 0 && kind < kReplaySubjectKinds) subjects[kind] = subject;
}

void register_watch_return(const WatchReturn& hooks) { watch_return = hooks; }

uint32_t mix_replay_check(uint32_t hash, const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

uint32_t mix_random_state_into_check(uint32_t hash) {
    const uint64_t random_state = kit_random_state();
    return mix_replay_check(hash, &random_state, sizeof random_state);
}

void begin_recording(int kind, const ReplayRecord& start) {
    recording = false;
    if (playing || !replay_recording || !subjects[kind].take) return;
    recorded = start;
    recorded.random_state = kit_random_state();
    subjects[kind].take(recorded.hand_over);
    std::memcpy(recorded.key_hold, key_hold, sizeof recorded.key_hold);
    recorded_kind = kind;
    recorded_end = NotedEnd{};
    input_writer.reset();
    pass_taken = false;
    recording = true;
}

void note_replay_end(int kind, const ReplayEnd& end) {
    NotedEnd* noted = nullptr;
    if (playing && playback_kind == kind) noted = &played_end;
    else if (recording && recorded_kind == kind) noted = &recorded_end;
    if (!noted || noted->set) return;
    *noted = NotedEnd{true, end};
}

bool replay_sound_playing(int handle) {
    if (playing && !feed && fed_this_pass) return fed_waiting != 0;
    const bool answer = kit_sound_playing(handle) != 0;
    if (answer) pass_waiting = 1;
    return answer;
}

const std::vector<uint8_t>& last_recorded_replay() { return last_replay; }

bool kept_replays_pending() {
    bool any_pending = pending_target.present;
    for (const PendingReplay& kept : pending) any_pending = any_pending || kept.present;
    return any_pending;
}

bool write_kept_replays() {
    if (!kept_replays_pending()) return true;
    // They belong with the record: a run that may not save it keeps them to
    // itself (the save record's write has told why).
    if (save_record_block != SAVE_RECORD_WRITABLE) return false;
    if (!kit_make_directories(kept_replay_folder().c_str())) {
        report_write_failure("the kept replays", kept_replay_folder().c_str(), errno);
        return false;
    }
    bool all_written = true;
    for (int index = 0; index <= 100; ++index) {
        PendingReplay& kept = index < 100 ? pending[index] : pending_target;
        if (!kept.present) continue;
        const std::string path = index < 100 ? kept_replay_path(index) : kept_target_replay_path();
        if (!kit_write_file_atomic(path.c_str(), kept.bytes.data(), kept.bytes.size())) {
            // Each one is told on stderr; the notice keeps the last.
            report_write_failure("a kept replay", path.c_str(), errno);
            all_written = false;
            continue;
        }
        kept = PendingReplay{};
    }
    return all_written;
}

void drop_pending_replays() {
    for (PendingReplay& kept : pending) kept = PendingReplay{};
    pending_target = PendingReplay{};
}

void forget_recordings() {
    drop_pending_replays();
    recording = false;
    recorded = ReplayRecord{};
    input_writer = ReplayInputWriter{};
    std::vector<uint8_t>().swap(last_replay);
    pass_taken = false;
    recorded_end = NotedEnd{};
}

bool load_replay_file(const char* path, ReplayRecord& replay, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!kit_read_file(path, bytes, kMaxReplayFileBytes)) {
        error = errno == EFBIG ? "the replay file is too large" : "there is no replay";
        return false;
    }
    return parse_replay(bytes.data(), bytes.size(), replay, error);
}

bool load_kept_replay(int stage_index, ReplayRecord& replay, std::string& error) {
    if (stage_index < 0 || stage_index >= 100) {
        error = "there is no replay";
        return false;
    }
    const PendingReplay& kept = pending[stage_index];
    const bool read = kept.present ? parse_replay(kept.bytes.data(), kept.bytes.size(), replay, error)
                                   : load_replay_file(kept_replay_path(stage_index).c_str(), replay, error);
    if (!read) return false;
    if (replay.stage_source != SOURCE_BUILTIN || replay.stage_index != stage_index) {
        error = "the replay is of another stage";
        return false;
    }
    return true;
}

bool load_kept_target_replay(ReplayRecord& replay, std::string& error) {
    const bool read = pending_target.present
                          ? parse_replay(pending_target.bytes.data(), pending_target.bytes.size(), replay, error)
                          : load_replay_file(kept_target_replay_path().c_str(), replay, error);
    if (!read) return false;
    if (replay.stage_source != kReplayTargetGame) {
        error = "the replay is not of the target game";
        return false;
    }
    return true;
}

namespace {

// The rest of the start that every replay shares (its own values set), and
// the screen it plays on from the next pass.
void start_playback(const ReplayRecord& replay, int watch, int kind) {
    std::memcpy(key_hold, replay.key_hold, sizeof key_hold);
    kit_set_random_state(replay.random_state);
    kit_stop_music();
    enter_screen(subjects[kind].screen);
    playback = replay;
    playback_reader = ReplayInputReader(&playback.inputs);
    begin_watch(watch, kind);
    feed = nullptr;
}

}  // namespace

bool start_replay(const ReplayRecord& replay, int watch, int return_mode, std::string& error) {
    const int kind = replay_subject_of(replay);
    const ReplaySubject& subject = subjects[kind];
    if (!subject.give) {
        error = "this program cannot play such a replay";
        return false;
    }
    if (watch != WATCH_HEADLESS && watch_return.keep) watch_return.keep(return_mode);
    if (subject.set_up && !subject.set_up(replay, error)) return false;
    subject.give(replay.hand_over);
    start_playback(replay, watch, kind);
    return true;
}

void begin_fed_watch(int watch, int return_mode, ReplayFeed next_input, int32_t max_passes, const KitInput& first) {
    if (watch != WATCH_HEADLESS && watch_return.keep) watch_return.keep(return_mode);
    begin_watch(watch, REPLAY_STAGE_RUN);
    feed = next_input;
    fed_passes_limit = max_passes;
    last_fed = first;
}

bool replay_playing() { return playing; }
int32_t replay_watch_kind() { return watch_kind; }
bool replay_input_done() { return input_done; }
int32_t replay_divergence_pass() { return divergence_pass; }
int32_t replay_passes_played() { return passes_played; }

void stop_replay() {
    if (!playing) return;
    playing = false;
    feed = nullptr;
    if (watch_kind != WATCH_HEADLESS && watch_return.go_back) watch_return.go_back();
}

bool replay_end_matches(const ReplayRecord& replay, std::string& line) {
    const bool target_game = replay.stage_source == kReplayTargetGame;
    const ReplayEnd end = played_end.set ? played_end.end : subjects[replay_subject_of(replay)].result();
    const int32_t outcome = end.outcome, shots = end.shots, score = end.score;
    const char* words = outcome == OUTCOME_CLEARED ? "cleared" : outcome == OUTCOME_FAILED ? "failed"
                        : outcome == OUTCOME_QUIT  ? "quit"
                                                   : "unfinished";
    char text[160];
    std::snprintf(text, sizeof text, "%s%s in %d passes, %d shots, %s %d", target_game ? "target game " : "", words,
                  passes_played, shots, target_game ? "level" : "score", score);
    line = text;
    return outcome == replay.outcome && passes_played == replay.passes && shots == replay.shots &&
           score == replay.score && divergence_pass == 0;
}

void replay_before_pass() {
    fed_this_pass = false;
    // The settings screen opened from the pause menu is no part of the run.
    pass_taken = recording && game_mode != MODE_SETTINGS;
    pass_waiting = 0;
    if (recording) pass_input = kit_input();
    if (!playing) return;
    if (watch_kind != WATCH_HEADLESS) {
        const KitInput real = kit_input();
        const bool pressed = new_press(real, last_real);
        last_real = real;
        if (pressed) {
            stop_replay();
            // The key that ended the watch counts as held, not as a new
            // press, so it does nothing else on the screen returned to.
            for (int code = 0; code < 256; ++code)
                if (real.keys[code]) key_hold[code] = 1;
            return;
        }
    }
    if (feed) {
        fed_this_pass = feed(passes_played, last_fed);
    } else if (!input_done && playback_reader.next(last_fed, &fed_waiting)) {
        fed_this_pass = true;
    } else {
        input_done = true;
    }
    kit_replace_input(last_fed);
}

void replay_after_pass() {
    if (recording && pass_taken) record_after_pass();
    pass_taken = false;
    if (replay_message_timer > 0) {
        draw_at_full_brightness(draw_replay_message);
        --replay_message_timer;
    }
    if (!playing) return;
    if (fed_this_pass) {
        ++passes_played;
        if (!feed && passes_played % kReplayCheckInterval == 0 && divergence_pass == 0) {
            const size_t check = size_t(passes_played / kReplayCheckInterval) - 1;
            const uint32_t now = subjects[playback_kind].check();
            if (check < playback.checks.size() && playback.checks[check] != now) divergence_pass = passes_played;
        }
        if (!feed && passes_played >= playback.passes) input_done = true;
    }
    if (watch_kind == WATCH_HEADLESS) return;
    if (game_mode != playback_mode || divergence_pass != 0 || (feed && passes_played >= fed_passes_limit)) {
        if (divergence_pass != 0) {
            replay_message = "The replay no longer plays as it was recorded.";
            replay_message_timer = 120;
        }
        stop_replay();
        return;
    }
    draw_at_full_brightness(draw_watch_label);
}
