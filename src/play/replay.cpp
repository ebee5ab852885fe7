// Recording stage runs, keeping the best clears, and playing replays back.
#include "play/replay.h"

#include <cstdio>
#include <cstring>

#include "core/assets.h"
#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/shared_state.h"
#include "kit/kit.h"
#include "play/autoplayer.h"
#include "play/ball_table.h"
#include "play/blocks.h"
#include "play/missile.h"
#include "play/play_run.h"
#include "play/play_state.h"

std::string replay_message;
int32_t replay_message_timer = 0;

namespace {

// No replay comes near this; a larger file is refused unread.
constexpr long kMaxReplayFileBytes = 64L << 20;

// The values a stage start leaves as they were, in file order. Floats are
// stored by their bits.
struct HandOver {
    int32_t* whole;
    float* real;
};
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

void take_hand_over(int32_t values[kReplayHandOverCount]) {
    for (int i = 0; i < kReplayHandOverCount; ++i) {
        HandOver field = hand_over_field(i);
        if (field.whole) values[i] = *field.whole;
        else std::memcpy(&values[i], field.real, sizeof(float));
    }
}

void give_hand_over(const int32_t values[kReplayHandOverCount]) {
    for (int i = 0; i < kReplayHandOverCount; ++i) {
        HandOver field = hand_over_field(i);
        if (field.whole) *field.whole = values[i];
        else std::memcpy(field.real, &values[i], sizeof(float));
    }
}

// ---- recording ----
bool recording = false;
ReplayRecord recorded;  // the header of the run being recorded
ReplayInputWriter input_writer;
std::vector<uint8_t> last_replay;

struct PendingReplay {
    bool present = false;
    int32_t score = 0;
    std::vector<uint8_t> bytes;
};
PendingReplay pending[100];

// ---- playback ----
bool playing = false;
int32_t watch_kind = WATCH_HEADLESS;
ReplayRecord playback;
ReplayInputReader playback_reader;
KitInput last_fed{};
KitInput last_real{};
bool fed_this_pass = false;
bool input_done = false;
int32_t passes_played = 0;
int32_t divergence_pass = 0;

// The demo without a kept replay: the autoplayer plays.
bool autoplaying = false;
Player demo_player{PlayerSettings{}};
int32_t demo_next_stage = 0;  // the demo goes on from here next time
// Three minutes of the autoplayer, then the title screen again.
constexpr int32_t kMaxDemoPasses = 7200;

// What a watch puts back when it ends.
struct WatchReturn {
    SaveRecord save;
    uint64_t random_state;
    int32_t stage_index, stage_step, saved_stock, fade_level, ending_state;
    int return_mode;
};
WatchReturn watch_return;

WatchReturn current_return(int return_mode) {
    return WatchReturn{save_record, kit_random_state(), stage_index,  stage_step,
                       saved_stock, fade_level,         ending_state, return_mode};
}

void begin_watch(int watch, const WatchReturn& back) {
    recording = false;
    watch_kind = watch;
    watch_return = back;
    last_real = kit_input();
    last_fed = KitInput{};
    fed_this_pass = false;
    input_done = false;
    passes_played = 0;
    divergence_pass = 0;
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

void finish_recording(int32_t outcome) {
    recording = false;
    recorded.outcome = outcome;
    recorded.passes = input_writer.passes();
    recorded.shots = shots_fired;
    recorded.score = stage_score;
    recorded.inputs = input_writer.finish();
    last_replay = serialise_replay(recorded);
    recorded.inputs.clear();
    if (recorded.stage_source != SOURCE_BUILTIN || outcome != OUTCOME_CLEARED) return;
    const int index = recorded.stage_index;
    if (index < 0 || index >= 100) return;
    // The highest score is kept; a tie keeps the older replay.
    if (recorded.score <= kept_score(index)) return;
    pending[index].present = true;
    pending[index].score = recorded.score;
    pending[index].bytes = last_replay;
}

int32_t outcome_of_phase() {
    switch (play_phase) {
        case PHASE_CLEAR_BANNER: return OUTCOME_CLEARED;
        case PHASE_FAILURE_BANNER: return OUTCOME_FAILED;
        case PHASE_LEAVING: return OUTCOME_QUIT;
        default: return 0;
    }
}

void record_after_pass() {
    if (input_writer.passes() == 0) return;  // the stage-start pass itself
    if (input_writer.passes() % kReplayCheckInterval == 0) input_writer.add_check(play_state_check());
    const int32_t outcome = game_mode == MODE_PLAY ? outcome_of_phase() : 0;
    if (outcome != 0) finish_recording(outcome);
    else if (game_mode != MODE_PLAY || input_writer.passes() >= kMaxReplayPasses) recording = false;
}

bool new_press(const KitInput& now, const KitInput& before) {
    for (int code = 0; code < 256; ++code)
        if (now.keys[code] && !before.keys[code]) return true;
    return (now.buttons & ~before.buttons) != 0;
}

void draw_watch_label() {
    kit_set_draw_brightness(255, 255, 255);
    const char* label = watch_kind == WATCH_DEMO ? "DEMO" : "REPLAY";
    // The field's top-left corner, clear of the panel's read-outs.
    kit_draw_box(36, 36, 36 + 8 * 6 + 8, 56, kit_rgb(0, 0, 0), 1);
    kit_draw_text(40, 38, kit_rgb(255, 255, 0), "%s", label);
    kit_set_draw_brightness(fade_level, fade_level, fade_level);
}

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

uint32_t play_state_check() {
    uint32_t hash = 2166136261u;
    auto mix = [&hash](const void* data, size_t size) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    };
    mix(stage_record.cell_grid, sizeof stage_record.cell_grid);
    for (const BallSlot& ball : ball_table)
        if (ball.active) mix(&ball, sizeof ball);
    const int32_t values[] = {stage_score,  shots_fired,    balls_in_play, play_phase, save_record.ball_stock,
                              bar_centre,   bar_half_width, power_mode,    power_timer, missile_state};
    mix(values, sizeof values);
    const uint64_t random_state = kit_random_state();
    mix(&random_state, sizeof random_state);
    return hash;
}

void begin_stage_recording() {
    if (playing) return;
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
    recording = true;
}

const std::vector<uint8_t>& last_recorded_replay() { return last_replay; }

void write_kept_replays() {
    bool folder_ready = false;
    for (int index = 0; index < 100; ++index) {
        PendingReplay& kept = pending[index];
        if (!kept.present) continue;
        if (!folder_ready) folder_ready = kit_make_directories(kept_replay_folder().c_str());
        if (!folder_ready) return;
        if (!kit_write_file_atomic(kept_replay_path(index).c_str(), kept.bytes.data(), kept.bytes.size())) continue;
        kept = PendingReplay{};
    }
}

void drop_pending_replays() {
    for (PendingReplay& kept : pending) kept = PendingReplay{};
}

bool load_replay_file(const char* path, ReplayRecord& replay, std::string& error) {
    FILE* file = kit_fopen(path, "rb");
    if (!file) {
        error = "there is no replay";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + got > size_t(kMaxReplayFileBytes)) {
            std::fclose(file);
            error = "the replay file is too large";
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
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

bool start_replay(const ReplayRecord& replay, int watch, int return_mode, std::string& error) {
    const int previous_mode = game_mode;
    const WatchReturn back = current_return(return_mode);
    if (replay.stage_source == SOURCE_BUILTIN) {
        load_builtin_stage(replay.stage_index);
        const bool missing = game_mode == MODE_DATA_ERROR;
        if (missing || stage_record_hash(stage_record) != replay.stage_hash) {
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
    give_hand_over(replay.hand_over);
    std::memcpy(key_hold, replay.key_hold, sizeof key_hold);
    kit_set_random_state(replay.random_state);
    kit_stop_music();
    enter_screen(MODE_PLAY);

    playback = replay;
    playback_reader = ReplayInputReader(&playback.inputs);
    begin_watch(watch, back);
    autoplaying = false;
    return true;
}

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
    if (watch_kind == WATCH_HEADLESS) return;
    const WatchReturn& back = watch_return;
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
}

bool replay_end_matches(const ReplayRecord& replay, std::string& line) {
    const int32_t outcome = outcome_of_phase();
    const char* words = outcome == OUTCOME_CLEARED ? "cleared" : outcome == OUTCOME_FAILED ? "failed"
                        : outcome == OUTCOME_QUIT  ? "quit"
                                                   : "unfinished";
    char text[160];
    std::snprintf(text, sizeof text, "%s in %d passes, %d shots, score %d", words, passes_played, shots_fired,
                  stage_score);
    line = text;
    return outcome == replay.outcome && passes_played == replay.passes && shots_fired == replay.shots &&
           stage_score == replay.score && divergence_pass == 0;
}

void replay_before_pass() {
    fed_this_pass = false;
    if (recording) input_writer.add_pass(kit_input());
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
    if (autoplaying) {
        if (stage_step >= 1) {
            demo_player.decide(passes_played);
            last_fed = demo_player.input();
            fed_this_pass = true;
        }
    } else if (!input_done && playback_reader.next(last_fed)) {
        fed_this_pass = true;
    } else {
        input_done = true;
    }
    kit_replace_input(last_fed);
}

void replay_after_pass() {
    if (recording) record_after_pass();
    if (replay_message_timer > 0) {
        kit_set_draw_brightness(255, 255, 255);
        kit_draw_text(16, 748, kit_rgb(255, 96, 96), "%s", replay_message.c_str());
        kit_set_draw_brightness(fade_level, fade_level, fade_level);
        --replay_message_timer;
    }
    if (!playing) return;
    if (fed_this_pass) {
        ++passes_played;
        if (!autoplaying && passes_played % kReplayCheckInterval == 0 && divergence_pass == 0) {
            const size_t check = size_t(passes_played / kReplayCheckInterval) - 1;
            if (check < playback.checks.size() && playback.checks[check] != play_state_check())
                divergence_pass = passes_played;
        }
        if (!autoplaying && passes_played >= playback.passes) input_done = true;
    }
    if (watch_kind == WATCH_HEADLESS) return;
    if (game_mode != MODE_PLAY || divergence_pass != 0 || (autoplaying && passes_played >= kMaxDemoPasses)) {
        if (divergence_pass != 0) {
            replay_message = "The replay no longer plays as it was recorded.";
            replay_message_timer = 120;
        }
        stop_replay();
        return;
    }
    draw_watch_label();
}
