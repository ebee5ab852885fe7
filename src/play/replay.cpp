// Recording stage runs, keeping the best clears, and playing replays back.
#include "play/replay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "play/autoplayer.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/missile.h"
#include "play/play_run.h"
#include "play/play_state.h"

// Shown at the bottom of the screen while replay_message_timer is above zero. replay_after_pass
// draws it and counts the timer down by one each pass; a divergence sets it for 120 passes.
std::string replay_message;
int32_t replay_message_timer = 0;
// When false, begin_stage_recording and begin_target_game_recording return without starting a
// recording.
bool replay_recording = true;

namespace {

// No replay comes near this; a larger file is refused unread.
constexpr long kMaxReplayFileBytes = 64L << 20;

// The values a stage start leaves as they were, in file order. Floats are
// stored by their bits.
struct HandOver {
    // Exactly one of the two pointers is set. take_hand_over and give_hand_over test whole first
    // and otherwise use real.
    int32_t* whole;
    float* real;
};
// index must lie in 0..kReplayHandOverCount-1. The table's order is the file order, so moving an
// entry makes the values of existing replays land on other variables.
HandOver hand_over_field(int index) {
    static const HandOver fields[kReplayHandOverCount] = {
        {&save_record.ball_stock, nullptr}, {&saved_stock, nullptr},        {&bar_centre, nullptr},
        {&bar_half_width, nullptr},         {&target_half_width, nullptr},  {&ball_speed, nullptr},
        {&control_mode, nullptr},           {&last_mouse_x, nullptr},       {&power_timer, nullptr},
        {&barrier_flash_level, nullptr},    {&curtain_scroll, nullptr},     {&fade_level, nullptr},
        {&missile_target_column, nullptr},  {&missile_target_row, nullptr}, {nullptr, &missile_x},
        {nullptr, &missile_y},              {nullptr, &missile_bob_offset}, {nullptr, &missile_scale1},
        {nullptr, &missile_scale2},         {&missile_spin, nullptr},       {nullptr, &missile_pulse_angle},
        {nullptr, &missile_bob_angle},      {nullptr, &missile_heading},    {&missile_hold, nullptr},
        {&missile_flash_level, nullptr},
    };
    return fields[index];
}

// Floats are copied by their bits with memcpy, not converted. A missile_x of 1.5f therefore comes
// back as 1.5f; a cast would store 1.
void take_hand_over(int32_t values[kReplayHandOverCount]) {
    for (int i = 0; i < kReplayHandOverCount; ++i) {
        HandOver field = hand_over_field(i);
        if (field.whole) values[i] = *field.whole;
        else std::memcpy(&values[i], field.real, sizeof(float));
    }
}

// The inverse of take_hand_over, writing slot i back into the same variable that take_hand_over
// read it from.
void give_hand_over(const int32_t values[kReplayHandOverCount]) {
    for (int i = 0; i < kReplayHandOverCount; ++i) {
        HandOver field = hand_over_field(i);
        if (field.whole) *field.whole = values[i];
        else std::memcpy(field.real, &values[i], sizeof(float));
    }
}

// ---- recording ----
bool recording = false;
// The header of the run being recorded, filled at its start; its inputs are added only when
// finish_recording ends the run.
ReplayRecord recorded;  // the header of the run being recorded
ReplayInputWriter input_writer;
// The serialised bytes of the last finished recording, kept until the next finish or
// forget_recordings; last_recorded_replay returns them.
std::vector<uint8_t> last_replay;
// The pass being recorded: its input, taken before the screen runs, and
// whether a sound the game waited for was still playing, known after.
KitInput pass_input{};
// Set in replay_before_pass only while recording, so a recording begun during a pass does not
// record that half-seen pass.
bool pass_taken = false;
// Set to 1 by replay_sound_playing when a sound was heard playing, and cleared before each pass.
uint8_t pass_waiting = 0;

// How a target game ended, as the target game tells it.
struct TargetEnd {
    // Once set, target_game_ended ignores later reports, so the first end reported is the one
    // kept.
    bool set = false;
    int32_t outcome = 0;
    int32_t level = 0;
    int32_t launches = 0;
};
TargetEnd recorded_end;

// A best replay waiting for write_kept_replays. For the target game, score holds the level
// reached.
struct PendingReplay {
    bool present = false;
    int32_t score = 0;
    std::vector<uint8_t> bytes;
};
// One per built-in stage index 0..99. write_kept_replays treats index 100 as pending_target.
PendingReplay pending[100];
PendingReplay pending_target;

// ---- playback ----
bool playing = false;
// WATCH_HEADLESS skips the real-input checks and the label, and stop_replay then restores nothing.
int32_t watch_kind = WATCH_HEADLESS;
// A copy of the replay being played. playback_reader reads from its inputs, so playback must not
// be reassigned while the reader is in use.
ReplayRecord playback;
// The screen the replay plays on: the play screen or the target game.
int playback_mode = MODE_PLAY;
TargetEnd played_end;
ReplayInputReader playback_reader;
// Kept across passes: once the input runs out, the last one fed goes on being fed.
KitInput last_fed{};
uint8_t fed_waiting = 0;
KitInput last_real{};
// Only passes that took a recorded or autoplayer input add to passes_played.
bool fed_this_pass = false;
bool input_done = false;
int32_t passes_played = 0;
// 0 while every check agrees; otherwise the first pass whose check differed.
int32_t divergence_pass = 0;

// The demo without a kept replay: the autoplayer plays.
bool autoplaying = false;
Player demo_player{PlayerSettings{}};
int32_t demo_next_stage = 0;  // the demo goes on from here next time
// Three minutes of the autoplayer, then the title screen again.
constexpr int32_t kMaxDemoPasses = 7200;

// What a watch puts back when it ends. The target game's values hold the
// bar (centre, control mode, last mouse x) that the next stage or target
// game starts from, and the menu fade level.
struct WatchReturn {
    // The save record as it stood before the watch, which the replayed run overwrites.
    SaveRecord save;
    uint64_t random_state;
    int32_t stage_index, stage_step, saved_stock, fade_level, ending_state;
    int return_mode;
    int32_t target_values[kReplayHandOverCount];
};
WatchReturn watch_return;

// Taken before a watch changes anything, so it holds the state to return to.
WatchReturn current_return(int return_mode) {
    WatchReturn back{save_record, kit_random_state(), stage_index,  stage_step, saved_stock,
                     fade_level,  ending_state,       return_mode, {}};
    take_target_game_values(back.target_values);
    return back;
}

// Turns recording off, so a watched run is never recorded itself. last_real starts from the input
// at this moment, so a key already held does not count as a new press that ends the watch at once.
void begin_watch(int watch, const WatchReturn& back) {
    recording = false;
    pass_taken = false;
    watch_kind = watch;
    watch_return = back;
    last_real = kit_input();
    last_fed = KitInput{};
    fed_this_pass = false;
    input_done = false;
    passes_played = 0;
    divergence_pass = 0;
    played_end = TargetEnd{};
    playback_mode = MODE_PLAY;
    playing = true;
}

// The score of the kept best clear of a built-in stage, -1 when none.
int32_t kept_score(int stage_index) {
    // A pending replay is newer than the file and not yet written, so it is checked first.
    if (pending[stage_index].present) return pending[stage_index].score;
    ReplayRecord kept;
    std::string error;
    // A kept replay that is not a clear counts as none.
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

bool recording_target_game() { return recorded.stage_source == kReplayTargetGame; }

// last_replay is serialised before the inputs are cleared from recorded, which then keeps only the
// header.
void finish_recording(int32_t outcome, int32_t shots, int32_t score) {
    recording = false;
    recorded.outcome = outcome;
    recorded.passes = input_writer.passes();
    recorded.shots = shots;
    recorded.score = score;
    recorded.inputs = input_writer.finish();
    last_replay = serialise_replay(recorded);
    recorded.inputs.clear();
    if (recording_target_game()) {
        // The highest level is kept; a tie keeps the older replay.
        if (recorded.score <= kept_target_level()) return;
        pending_target.present = true;
        pending_target.score = recorded.score;
        pending_target.bytes = last_replay;
        return;
    }
    // Only clears of built-in stages with an index of 0..99 can become a stage's kept replay.
    if (recorded.stage_source != SOURCE_BUILTIN || outcome != OUTCOME_CLEARED) return;
    const int index = recorded.stage_index;
    if (index < 0 || index >= 100) return;
    // The highest score is kept; a tie keeps the older replay.
    if (recorded.score <= kept_score(index)) return;
    pending[index].present = true;
    pending[index].score = recorded.score;
    pending[index].bytes = last_replay;
}

// PHASE_CLEARED and PHASE_FAILED last one frame and map to 0, so a run counts as ended from its
// banner phase on.
int32_t outcome_of_phase() {
    switch (play_phase) {
        case PHASE_CLEAR_BANNER: return OUTCOME_CLEARED;
        case PHASE_FAILURE_BANNER: return OUTCOME_FAILED;
        case PHASE_LEAVING: return OUTCOME_QUIT;
        default: return 0;
    }
}

// Adds the pass that has just run, then ends the recording with the run.
void record_after_pass() {
    input_writer.add_pass(pass_input, pass_waiting);
    const bool target_game = recording_target_game();
    if (input_writer.passes() % kReplayCheckInterval == 0)
        input_writer.add_check(target_game ? target_game_state_check() : play_state_check());
    const int mode = target_game ? MODE_TARGET_GAME : MODE_PLAY;
    // When the mode changes or the pass cap is reached before an end, recording only stops: no
    // finish, so nothing is kept.
    if (target_game && recorded_end.set) finish_recording(recorded_end.outcome, recorded_end.launches, recorded_end.level);
    else if (!target_game && game_mode == MODE_PLAY && outcome_of_phase() != 0)
        finish_recording(outcome_of_phase(), shots_fired, stage_score);
    else if (game_mode != mode || input_writer.passes() >= kMaxReplayPasses) recording = false;
}

// A press is a key or button down now that was up before. If buttons go from 0b01 to 0b11, then
// 0b11 & ~0b01 = 0b10 and this returns true; a release never counts.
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

// Each byte is xored into the hash, and the hash is then multiplied with unsigned wrap-around. The
// byte order matters, so values must always be mixed in the same order.
uint32_t mix_check(uint32_t hash, const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// Only active slots are mixed, in slot order, so what an idle slot holds never changes the check.
uint32_t mix_active_balls(uint32_t hash) {
    for (const BallSlot& ball : ball_table)
        if (ball.active) hash = mix_check(hash, &ball, sizeof ball);
    return hash;
}

// Mixing the random generator's state makes a difference in random draws show up as a divergence.
uint32_t mix_random_state(uint32_t hash) {
    const uint64_t random_state = kit_random_state();
    return mix_check(hash, &random_state, sizeof random_state);
}

}  // namespace

// The kept replays live in a folder "replays" beside the save record
// (System\replays in a game folder, the player's folder when installed).
std::string kept_replay_folder() {
    // Cuts at the last slash or backslash: dir/save.dat gives dir/replays, and a bare file name
    // gives a relative replays folder.
    std::string record = save_record_file();
    size_t cut = record.find_last_of("\\/");
    return (cut == std::string::npos ? std::string() : record.substr(0, cut + 1)) + "replays";
}

std::string kept_replay_path(int stage_index) {
    char name[32];
    // Names are one-based: index 0 gives stage001.vrxr and index 99 gives stage100.vrxr.
    std::snprintf(name, sizeof name, "stage%03d.vrxr", stage_index + 1);
    return kept_replay_folder() + "/" + name;
}

std::string kept_target_replay_path() { return kept_replay_folder() + "/target.vrxr"; }

uint32_t play_state_check() {
    // The values are mixed in a fixed order (grid, active balls, these ten, random state);
    // recording and playback both call this, so they must agree.
    uint32_t hash = mix_check(2166136261u, stage_record.cell_grid, sizeof stage_record.cell_grid);
    hash = mix_active_balls(hash);
    const int32_t values[] = {stage_score,  shots_fired,    balls_in_play, play_phase, save_record.ball_stock,
                              bar_centre,   bar_half_width, power_mode,    power_timer, missile_state};
    hash = mix_check(hash, values, sizeof values);
    return mix_random_state(hash);
}

uint32_t target_game_state_check() {
    int32_t values[kReplayHandOverCount];
    take_target_game_values(values);
    uint32_t hash = mix_check(2166136261u, values, sizeof values);
    hash = mix_active_balls(hash);
    return mix_random_state(hash);
}

// Any recording in progress is dropped first, so a run left unfinished is never kept. The random
// state and hand-over are taken after the stage start's reset, and key_hold is copied so that keys
// held at the start count as held on playback.
void begin_stage_recording() {
    recording = false;
    if (playing || !replay_recording) return;
    recorded = ReplayRecord{};
    recorded.stage_source = stage_source;
    recorded.stage_index = stage_index;
    recorded.stage_hash = stage_record_hash(stage_record);
    recorded.random_state = kit_random_state();
    take_hand_over(recorded.hand_over);
    std::memcpy(recorded.key_hold, key_hold, sizeof recorded.key_hold);
    recorded.has_stage = stage_source != SOURCE_BUILTIN;
    if (recorded.has_stage) recorded.stage = stage_record;
    input_writer.reset();
    pass_taken = false;
    recording = true;
}

void begin_target_game_recording() {
    recording = false;
    if (playing || !replay_recording) return;
    recorded = ReplayRecord{};
    recorded.stage_source = kReplayTargetGame;
    recorded.random_state = kit_random_state();
    take_target_game_values(recorded.hand_over);
    std::memcpy(recorded.key_hold, key_hold, sizeof recorded.key_hold);
    recorded_end = TargetEnd{};
    input_writer.reset();
    pass_taken = false;
    recording = true;
}

// During playback the played end is set, otherwise the recorded end. Outside either, the report is
// dropped.
void target_game_ended(int32_t outcome, int32_t level_reached, int32_t balls_launched) {
    TargetEnd* end = nullptr;
    if (playing && playback_mode == MODE_TARGET_GAME) end = &played_end;
    else if (recording && recording_target_game()) end = &recorded_end;
    if (!end || end->set) return;
    *end = TargetEnd{true, outcome, level_reached, balls_launched};
}

// While playing back a pass that took recorded input, the answer comes from the recorded flag
// rather than the real sound, so the recorded waits repeat pass for pass. Otherwise a true answer
// marks the pass as waiting.
bool replay_sound_playing(int handle) {
    if (playing && !autoplaying && fed_this_pass) return fed_waiting != 0;
    const bool answer = kit_sound_playing(handle) != 0;
    if (answer) pass_waiting = 1;
    return answer;
}

const std::vector<uint8_t>& last_recorded_replay() { return last_replay; }

// The folder is made once, at the first pending replay. If it cannot be made, nothing more is
// written this call. A failed write leaves its entry pending for the next call.
void write_kept_replays() {
    bool folder_ready = false;
    for (int index = 0; index <= 100; ++index) {
        PendingReplay& kept = index < 100 ? pending[index] : pending_target;
        if (!kept.present) continue;
        if (!folder_ready) folder_ready = kit_make_directories(kept_replay_folder().c_str());
        if (!folder_ready) return;
        const std::string path = index < 100 ? kept_replay_path(index) : kept_target_replay_path();
        if (!kit_write_file_atomic(path.c_str(), kept.bytes.data(), kept.bytes.size())) continue;
        kept = PendingReplay{};
    }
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
    recorded_end = TargetEnd{};
}

bool load_replay_file(const char* path, ReplayRecord& replay, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!kit_read_file(path, bytes, kMaxReplayFileBytes)) {
        // EFBIG from kit_read_file marks a file over kMaxReplayFileBytes; any other failure reads
        // as no replay.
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
    // A file under a stage's name that holds another stage, or a user stage, is refused.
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
void start_playback(const ReplayRecord& replay, int watch, const WatchReturn& back, int mode) {
    // Held keys and the random state are restored before the screen is entered, so its first pass
    // starts as the recorded one did.
    std::memcpy(key_hold, replay.key_hold, sizeof key_hold);
    kit_set_random_state(replay.random_state);
    kit_stop_music();
    enter_screen(mode);
    playback = replay;
    playback_reader = ReplayInputReader(&playback.inputs);
    begin_watch(watch, back);
    // Set after begin_watch, which resets playback_mode to MODE_PLAY.
    playback_mode = mode;
    autoplaying = false;
}

}  // namespace

bool start_replay(const ReplayRecord& replay, int watch, int return_mode, std::string& error) {
    const int previous_mode = game_mode;
    // Taken before the replay's values overwrite the current ones.
    const WatchReturn back = current_return(return_mode);
    if (replay.stage_source == kReplayTargetGame) {
        give_target_game_values(replay.hand_over);
        start_playback(replay, watch, back, MODE_TARGET_GAME);
        return true;
    }
    if (replay.stage_source == SOURCE_BUILTIN) {
        load_builtin_stage(replay.stage_index);
        const bool missing = game_mode == MODE_DATA_ERROR;
        if (missing || stage_record_hash(stage_record) != replay.stage_hash) {
            // load_builtin_stage set the data-error mode; the previous mode is put back so the
            // caller stays where it was.
            game_mode = previous_mode;
            error = missing ? "the stage's file is missing or damaged"
                            : "the stage has changed since the replay was recorded";
            return false;
        }
    } else {
        stage_record = replay.stage;
    }
    stage_source = replay.stage_source;
    stage_index = replay.stage_index;
    reset_play_for_stage_start();
    // Given after the reset, so the recorded start values replace what the reset left.
    give_hand_over(replay.hand_over);
    start_playback(replay, watch, back, MODE_PLAY);
    return true;
}

// Tries up to 100 stages from demo_next_stage, wrapping round. From 98 the order is 98, 99, 0, 1
// and so on; demo_next_stage may become 100, which the % 100 wraps back to 0.
bool start_title_demo() {
    for (int k = 0; k < 100; ++k) {
        const int s = (demo_next_stage + k) % 100;
        if (save_record.stage_unlock_flags[s] == 0) continue;
        ReplayRecord replay;
        std::string error;
        if (load_kept_replay(s, replay, error) && start_replay(replay, WATCH_DEMO, MODE_TITLE, error)) {
            demo_next_stage = s + 1;
            return true;
        }
    }
    // No kept replay: the autoplayer plays an unlocked stage.
    for (int k = 0; k < 100; ++k) {
        const int s = (demo_next_stage + k) % 100;
        if (save_record.stage_unlock_flags[s] == 0) continue;
        begin_watch(WATCH_DEMO, current_return(MODE_TITLE));
        autoplaying = true;
        demo_player = Player(PlayerSettings{});
        // The autoplayer feeds nothing before the stage is in play, so this first input stands
        // until then.
        last_fed.mouse_x = 416;
        last_fed.mouse_y = 600;
        demo_next_stage = s + 1;
        stage_index = s;
        stage_step = 0;
        save_record.ball_stock = 11;
        saved_stock = 11;
        kit_stop_music();
        enter_screen(MODE_PLAY);
        return true;
    }
    return false;
}

bool replay_playing() { return playing; }
int32_t replay_watch_kind() { return watch_kind; }
bool replay_input_done() { return input_done; }
int32_t replay_divergence_pass() { return divergence_pass; }
int32_t replay_passes_played() { return passes_played; }

void stop_replay() {
    if (!playing) return;
    playing = false;
    autoplaying = false;
    // A headless watch returns to nothing, so it leaves the state as the replay left it.
    if (watch_kind == WATCH_HEADLESS) return;
    const WatchReturn& back = watch_return;
    give_target_game_values(back.target_values);
    save_record = back.save;
    kit_set_random_state(back.random_state);
    stage_index = back.stage_index;
    stage_step = back.stage_step;
    saved_stock = back.saved_stock;
    ending_state = back.ending_state;
    fade_level = back.fade_level;
    // The title screen shows at full brightness whatever the fade level.
    const int brightness = back.return_mode == MODE_TITLE ? 255 : fade_level;
    kit_set_draw_brightness(brightness, brightness, brightness);
    kit_stop_music();
    enter_screen(back.return_mode);
    if (back.return_mode == MODE_STAGE_SELECT) kit_play_music(kMusicStageSelect, KIT_PLAY_LOOP);
    if (back.return_mode == MODE_TITLE) kit_play_music(kMusicTitle, KIT_PLAY_LOOP);
    if (back.return_mode == MODE_EXTRA_SELECT) {
        // Its set-up starts a fade-in; it was watched from where it stood,
        // drawn at its menu fade level.
        menu_fade_level = back.target_values[TARGET_VALUE_MENU_FADE_LEVEL];
        // Bounded to 0..255 because the value comes from the stored target values.
        const int level = menu_fade_level < 0 ? 0 : (menu_fade_level > 255 ? 255 : menu_fade_level);
        kit_set_draw_brightness(level, level, level);
        kit_play_music(kMusicExtraSelect, KIT_PLAY_LOOP);
    }
}

bool replay_end_matches(const ReplayRecord& replay, std::string& line) {
    const bool target_game = replay.stage_source == kReplayTargetGame;
    int32_t outcome = outcome_of_phase(), shots = shots_fired, score = stage_score;
    if (target_game) {
        int32_t values[kReplayHandOverCount];
        take_target_game_values(values);
        outcome = played_end.set ? played_end.outcome : 0;
        shots = played_end.set ? played_end.launches : values[TARGET_VALUE_BALLS_LAUNCHED];
        // A target game that has not ended reports its level plus one, which is what a finished
        // game reports as its level.
        score = played_end.set ? played_end.level : values[TARGET_VALUE_LEVEL] + 1;
    }
    const char* words = outcome == OUTCOME_CLEARED ? "cleared" : outcome == OUTCOME_FAILED ? "failed"
                        : outcome == OUTCOME_QUIT  ? "quit"
                                                   : "unfinished";
    char text[160];
    std::snprintf(text, sizeof text, "%s%s in %d passes, %d shots, %s %d", target_game ? "target game " : "", words,
                  passes_played, shots, target_game ? "level" : "score", score);
    line = text;
    // Matches only if every figure equals the recorded one and no check diverged on the way.
    return outcome == replay.outcome && passes_played == replay.passes && shots == replay.shots &&
           score == replay.score && divergence_pass == 0;
}

void replay_before_pass() {
    fed_this_pass = false;
    pass_taken = recording;
    pass_waiting = 0;
    if (recording) pass_input = kit_input();
    if (!playing) return;
    if (watch_kind != WATCH_HEADLESS) {
        const KitInput real = kit_input();
        const bool pressed = new_press(real, last_real);
        last_real = real;
        // A new press during a visible watch ends it at once, before any recorded input is fed.
        if (pressed) {
            stop_replay();
            // The key that ended the watch counts as held, not as a new
            // press, so it does nothing else on the screen returned to.
            for (int code = 0; code < 256; ++code)
                if (real.keys[code]) key_hold[code] = 1;
            return;
        }
    }
    if (autoplaying) {
        if (stage_step >= 1) {
            demo_player.decide(passes_played);
            last_fed = demo_player.input();
            fed_this_pass = true;
        }
    } else if (!input_done && playback_reader.next(last_fed, &fed_waiting)) {
        fed_this_pass = true;
    } else {
        input_done = true;
    }
    // Runs every pass of the watch, so once the input is done the last fed input goes on standing
    // in for real input.
    kit_replace_input(last_fed);
}

void replay_after_pass() {
    // Recording comes first, so the pass's waiting flag, set while the screen ran, is recorded
    // with it.
    if (recording && pass_taken) record_after_pass();
    pass_taken = false;
    if (replay_message_timer > 0) {
        draw_at_full_brightness(draw_replay_message);
        --replay_message_timer;
    }
    if (!playing) return;
    if (fed_this_pass) {
        ++passes_played;
        if (!autoplaying && passes_played % kReplayCheckInterval == 0 && divergence_pass == 0) {
            // Check k (from 0) belongs to pass (k + 1) × kReplayCheckInterval.
            const size_t check = size_t(passes_played / kReplayCheckInterval) - 1;
            const uint32_t now = playback_mode == MODE_TARGET_GAME ? target_game_state_check() : play_state_check();
            // Passes beyond the recorded checks are not compared.
            if (check < playback.checks.size() && playback.checks[check] != now) divergence_pass = passes_played;
        }
        if (!autoplaying && passes_played >= playback.passes) input_done = true;
    }
    if (watch_kind == WATCH_HEADLESS) return;
    // The watch ends when the screen leaves the mode it plays on, on a divergence, or after
    // kMaxDemoPasses of the autoplayer.
    if (game_mode != playback_mode || divergence_pass != 0 || (autoplaying && passes_played >= kMaxDemoPasses)) {
        if (divergence_pass != 0) {
            replay_message = "The replay no longer plays as it was recorded.";
            replay_message_timer = 120;
        }
        stop_replay();
        return;
    }
    draw_at_full_brightness(draw_watch_label);
}
