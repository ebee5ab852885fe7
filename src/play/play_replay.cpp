// A stage run as a replay subject: its hand-over and checked values come
// from the play room's field table; its start is the stage (a built-in
// stage must still be the one recorded). The title demo plays a kept
// replay, or lets the autoplayer play.
#include "play/play_replay.h"

#include <string>

#include "core/game_mode.h"
#include "core/save_record.h"
#include "core/state_fields.h"
#include "play/autoplayer.h"
#include "play/ball_table.h"
#include "play/play_run.h"
#include "play/play_screen.h"
#include "play/play_state.h"
#include "replay/replay.h"
#include "stage/stage_record.h"

namespace {

void take_stage_run_values(int32_t values[kReplayHandOverCount]) {
    take_hand_over(play_state_table(), values, kReplayHandOverCount);
}

void give_stage_run_values(const int32_t values[kReplayHandOverCount]) {
    give_hand_over(play_state_table(), values);
}

// The replay's stage in the record: a built-in stage from its file, which
// must be the one recorded.
bool set_up_stage_run(const ReplayRecord& replay, std::string& error) {
    if (replay.stage_source == SOURCE_BUILTIN) {
        const int previous_mode = game_mode;
        load_builtin_stage(replay.stage_index);
        const bool missing = game_mode == MODE_DATA_ERROR;
        if (missing || stage_record_hash(stage_record) != replay.stage_hash) {
            game_mode = previous_mode;
            error = missing ? "the stage's file " + kit_native_path(builtin_stage_path(replay.stage_index)) +
                                  " is missing or damaged"
                            : "the stage has changed since the replay was recorded";
            return false;
        }
    } else {
        stage_record = replay.stage;
    }
    stage_source = replay.stage_source;
    stage_index = replay.stage_index;
    stage_assisted = (replay.options & kReplayOptionAssist) != 0 ? 1 : 0;
    reset_play_for_stage_start();
    return true;
}

int32_t outcome_of_phase() {
    switch (play_phase) {
        case PHASE_CLEAR_BANNER: return OUTCOME_CLEARED;
        case PHASE_FAILURE_BANNER: return OUTCOME_FAILED;
        case PHASE_LEAVING: return OUTCOME_QUIT;
        default: return 0;
    }
}

ReplayEnd stage_run_result() { return ReplayEnd{outcome_of_phase(), shots_fired, stage_score}; }

// ---- the demo ----
// Three minutes of the autoplayer, then the title screen again.
constexpr int32_t kMaxDemoPasses = 7200;
Player demo_player{PlayerSettings{}};
int32_t demo_next_stage = 0;  // the demo goes on from here next time

// The autoplayer decides once the stage is in play.
bool autoplayer_input(int32_t passes_played, KitInput& input) {
    if (stage_step < 1) return false;
    demo_player.decide(passes_played);
    input = demo_player.input();
    return true;
}

// The replays know the stage run as soon as the program runs.
const bool registered_with_replays = [] {
    register_replay_subject(REPLAY_STAGE_RUN, ReplaySubject{MODE_PLAY, take_stage_run_values, give_stage_run_values,
                                                            play_state_check, set_up_stage_run, stage_run_result});
    return true;
}();

}  // namespace

void begin_stage_recording() {
    ReplayRecord start;
    start.stage_source = stage_source;
    start.stage_index = stage_index;
    start.stage_hash = stage_record_hash(stage_record);
    start.has_stage = stage_source != SOURCE_BUILTIN;
    if (start.has_stage) start.stage = stage_record;
    start.options = stage_assisted ? kReplayOptionAssist : 0;
    begin_recording(REPLAY_STAGE_RUN, start);
}

uint32_t mix_active_balls(uint32_t hash) {
    for (const BallSlot& ball : ball_table)
        if (ball.active) hash = mix_replay_check(hash, &ball, sizeof ball);
    return hash;
}

uint32_t play_state_check() {
    uint32_t hash = mix_replay_check(kReplayCheckStart, stage_record.cell_grid, sizeof stage_record.cell_grid);
    hash = mix_active_balls(hash);
    int32_t values[16];
    const int count = checked_values(play_state_table(), values, 16);
    hash = mix_replay_check(hash, values, sizeof(int32_t) * size_t(count));
    return mix_random_state_into_check(hash);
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
        KitInput first{};
        first.mouse_x = 416;
        first.mouse_y = 600;
        begin_fed_watch(WATCH_DEMO, MODE_TITLE, autoplayer_input, kMaxDemoPasses, first);
        demo_player = Player(PlayerSettings{});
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
