// The replay file: what makes one stage run repeatable (the stage, the
// random generator's state and the values handed over at its start) and
// the input of every pass from the stage start to its end, change-coded.
// The layout is described in docs/replay.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "stage/stage_record.h"

inline constexpr uint32_t kReplayMagic = 0x52585256;  // "VRXR" read as little-endian
// Version 2 adds one word of play options after the hand-over values; a
// replay whose options are all off is written as version 1, as before.
inline constexpr uint32_t kReplayVersion = 2;
inline constexpr uint32_t kReplayVersionWithoutOptions = 1;
// The play options bits: the run was played with assist on.
inline constexpr int32_t kReplayOptionAssist = 1;
inline constexpr int32_t kReplayKnownOptions = kReplayOptionAssist;
// A state check value follows every 40th pass.
inline constexpr int kReplayCheckInterval = 40;
// About 29 hours of play: a longer run is not recorded, a file claiming
// more is refused.
inline constexpr int32_t kMaxReplayPasses = 1 << 22;
// The values a stage start leaves as they were, in file order (floats by
// their bits); the play screen's field table names the global of each slot.
enum StageHandOverSlot : int {
    HAND_BALL_STOCK = 0,
    HAND_SAVED_STOCK,
    HAND_BAR_CENTRE,
    HAND_BAR_HALF_WIDTH,
    HAND_TARGET_HALF_WIDTH,
    HAND_BALL_SPEED,
    HAND_CONTROL_MODE,
    HAND_LAST_MOUSE_X,
    HAND_POWER_TIMER,
    HAND_BARRIER_FLASH_LEVEL,
    HAND_CURTAIN_SCROLL,
    HAND_FADE_LEVEL,
    HAND_MISSILE_TARGET_COLUMN,
    HAND_MISSILE_TARGET_ROW,
    HAND_MISSILE_X,
    HAND_MISSILE_Y,
    HAND_MISSILE_BOB_OFFSET,
    HAND_MISSILE_SCALE1,
    HAND_MISSILE_SCALE2,
    HAND_MISSILE_SPIN,
    HAND_MISSILE_PULSE_ANGLE,
    HAND_MISSILE_BOB_ANGLE,
    HAND_MISSILE_HEADING,
    HAND_MISSILE_HOLD,
    HAND_MISSILE_FLASH_LEVEL,
    kReplayHandOverCount,
};

enum ReplayOutcome : int32_t { OUTCOME_CLEARED = 1, OUTCOME_FAILED = 2, OUTCOME_QUIT = 3 };

// The stage source field of a target game's replay (the stage sources 0..2
// are the stage runs; 3, the editor's test play, is never recorded). Such
// a replay carries no stage, its stage index and hash are 0, its score is
// the level reached and its shots the balls launched.
inline constexpr int32_t kReplayTargetGame = 4;
// The target game's start values, in the hand-over slots; the slots from
// TARGET_VALUE_COUNT on are 0.
enum TargetGameValue : int {
    TARGET_VALUE_BALL_STOCK = 0,
    TARGET_VALUE_SAVED_STOCK,
    TARGET_VALUE_BAR_CENTRE,
    TARGET_VALUE_CONTROL_MODE,
    TARGET_VALUE_LAST_MOUSE_X,
    TARGET_VALUE_MENU_FADE_LEVEL,
    TARGET_VALUE_STATE,
    TARGET_VALUE_LEVEL,
    TARGET_VALUE_HITS_LEFT,
    TARGET_VALUE_BEST_LEVEL,
    TARGET_VALUE_BALLS_LAUNCHED,
    TARGET_VALUE_COUNT,
};
// The target game's levels and hit counts stay below these.
inline constexpr int32_t kMaxReplayTargetLevel = 9998;
inline constexpr int32_t kMaxReplayTargetHits = 9999;

struct ReplayRecord {
    int32_t stage_source = 0;
    int32_t stage_index = 0;
    uint64_t stage_hash = 0;    // of the stage record at the start
    uint64_t random_state = 0;  // the generator's state at the start
    int32_t hand_over[kReplayHandOverCount] = {};
    int32_t options = 0;         // kReplayOption... bits
    int32_t key_hold[256] = {};  // the key hold counters at the start
    bool has_stage = false;      // user and random-run stages carry their record
    StageRecord stage{};
    int32_t outcome = 0;
    int32_t passes = 0;
    int32_t shots = 0;
    int32_t score = 0;
    std::vector<uint8_t> inputs;    // the change-coded per-pass input
    std::vector<uint32_t> checks;   // filled by the reader: one per 40 passes
};

uint64_t stage_record_hash(const StageRecord& stage);

// Appends the input of each pass, storing only what changed. `waiting` is
// 1 when a sound the game waited for in that pass was still playing: the
// wait then lasts as many passes when played back, whatever the sound
// device does.
class ReplayInputWriter {
public:
    void add_pass(const KitInput& input, uint8_t waiting = 0);
    void add_check(uint32_t value);
    // Closes the stream; returns it.
    const std::vector<uint8_t>& finish();
    void reset();
    int32_t passes() const { return passes_; }
    size_t size() const { return bytes_.size(); }

private:
    void flush_repeats();
    std::vector<uint8_t> bytes_;
    KitInput last_{};
    uint8_t last_waiting_ = 0;
    uint32_t repeats_ = 0;
    int32_t passes_ = 0;
};

// Reads a stream that parse_replay has accepted, one pass at a time.
class ReplayInputReader {
public:
    explicit ReplayInputReader(const std::vector<uint8_t>* stream = nullptr) : stream_(stream) {}
    // The next pass's input (and its waiting answer, 0 or 1); false when
    // the stream has ended.
    bool next(KitInput& input, uint8_t* waiting = nullptr);

private:
    const std::vector<uint8_t>* stream_;
    size_t at_ = 0;
    KitInput last_{};
    uint8_t last_waiting_ = 0;
    uint32_t repeats_ = 0;
};

std::vector<uint8_t> serialise_replay(const ReplayRecord& replay);
// Checks everything (size, magic, version, check value, every field's
// range, the whole input stream) before filling `out`; on refusal `error`
// says why in a player's words.
bool parse_replay(const uint8_t* data, size_t size, ReplayRecord& out, std::string& error);
