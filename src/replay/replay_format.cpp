// Writing and reading replay files. The reader trusts nothing: every
// length is checked against what is left, every value against its range,
// and the input stream is walked whole before the file is accepted.
#include "replay/replay_format.h"

#include <cmath>
#include <cstring>

#include "stage/stage_record.h"

namespace {

// The stream's entry kinds, one byte each: TAG_REPEAT carries a varint count of passes equal to
// the last one, TAG_CHANGE one pass with its changes, TAG_CHECK a 4-byte state value, and TAG_END
// closes the stream.
enum Tag : uint8_t { TAG_END = 0, TAG_REPEAT = 1, TAG_CHANGE = 2, TAG_CHECK = 3 };
// Bits of a change entry's mask byte; the parts follow the mask in bit order, keys first and
// waiting last.
enum ChangeBits : uint8_t { CHANGE_KEYS = 1, CHANGE_MOUSE = 2, CHANGE_BUTTONS = 4, CHANGE_WAITING = 8 };
// 15, the mask with every part present; check_stream refuses a mask of 0 or above this through
// read_change.
constexpr uint32_t kAllChanges = CHANGE_KEYS | CHANGE_MOUSE | CHANGE_BUTTONS | CHANGE_WAITING;

// The 32-bit FNV-1a hash, used for the check word at the end of a replay file, which covers every
// byte before it.
uint32_t fnv1a32(const uint8_t* data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// Only the low 8 bits of `value` are kept.
void put_u8(std::vector<uint8_t>& out, uint32_t value) { out.push_back(uint8_t(value)); }
// Little-endian: the lowest byte is written first.
void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
// Low word first, so the 8 bytes are little-endian as a whole.
void put_u64(std::vector<uint8_t>& out, uint64_t value) {
    put_u32(out, uint32_t(value));
    put_u32(out, uint32_t(value >> 32));
}
// Seven bits a byte, lowest group first, with the high bit set on every byte but the last; for
// example, 300 is written as 0xAC 0x02, and a 32-bit value takes at most 5 bytes.
void put_varint(std::vector<uint8_t>& out, uint32_t value) {
    while (value >= 0x80) {
        out.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}
// Maps signed values to small unsigned ones so small deltas of either sign fit one varint byte:
// 0→0, -1→1, 1→2, -2→3; `value >> 31` is all ones for a negative value.
uint32_t zigzag(int32_t value) { return (uint32_t(value) << 1) ^ uint32_t(value >> 31); }
// Inverse of zigzag: 5 has its low bit set, so (5 >> 1) = 2 is flipped to -3.
int32_t unzigzag(uint32_t value) { return int32_t((value >> 1) ^ (0u - (value & 1))); }

// Reads from a bounded buffer; once a read runs past the end every later
// read fails too.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool u8(uint32_t& value) {
        if (at_ >= size_) return fail();
        value = data_[at_++];
        return true;
    }
    bool u32(uint32_t& value) {
        // `at_` never exceeds `size_`, since reads advance only within bounds and fail() sets it
        // to `size_`, so the unsigned subtraction cannot wrap.
        if (size_ - at_ < 4 || at_ > size_) return fail();
        value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t(data_[at_ + i]) << (8 * i);
        at_ += 4;
        return true;
    }
    bool i32(int32_t& value) {
        uint32_t raw = 0;
        if (!u32(raw)) return false;
        value = int32_t(raw);
        return true;
    }
    bool u64(uint64_t& value) {
        uint32_t low = 0, high = 0;
        if (!u32(low) || !u32(high)) return false;
        value = uint64_t(low) | (uint64_t(high) << 32);
        return true;
    }
    // Refuses a value needing more than 32 bits: the fifth byte (shift 28) may carry only 4 bits,
    // and a fifth byte with its continuation bit set is refused by the 0x0F test.
    bool varint(uint32_t& value) {
        value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint32_t byte = 0;
            if (!u8(byte)) return false;
            if (shift == 28 && byte > 0x0F) return fail();  // more than 32 bits
            value |= (byte & 0x7F) << shift;
            if (!(byte & 0x80)) return true;
        }
        return fail();
    }
    bool bytes(void* out, size_t count) {
        if (size_ - at_ < count) return fail();
        // Returns before memcpy so a zero count works even when `out` is null, as an empty
        // vector's data() may be; memcpy with a null pointer is undefined even for no bytes.
        if (count == 0) return true;
        std::memcpy(out, data_ + at_, count);
        at_ += count;
        return true;
    }
    size_t at() const { return at_; }
    size_t left() const { return size_ - at_; }

private:
    // Moves the position to the end so every later read fails too; callers can then check only at
    // the end.
    bool fail() {
        at_ = size_;
        return false;
    }
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Applies one change entry to `input` and `waiting`; false on a damaged
// entry.
bool read_change(Cursor& in, KitInput& input, uint8_t& waiting) {
    uint32_t mask = 0;
    // At least one change per entry: a pass with no change is stored as part of a repeat, never as
    // an empty change.
    if (!in.u8(mask) || mask == 0 || mask > kAllChanges) return false;
    if (mask & CHANGE_KEYS) {
        uint32_t count = 0;
        // The count is the number of key codes that follow, each flipping its key; 256 is every
        // code once.
        if (!in.varint(count) || count == 0 || count > 256) return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t code = 0;
            if (!in.u8(code)) return false;
            input.keys[code] ^= 1;
        }
    }
    if (mask & CHANGE_MOUSE) {
        uint32_t dx = 0, dy = 0;
        if (!in.varint(dx) || !in.varint(dy)) return false;
        // The delta is added in unsigned arithmetic so it wraps like the writer's subtraction; any
        // jump, even from INT32_MIN to INT32_MAX, comes back exactly.
        input.mouse_x = int32_t(uint32_t(input.mouse_x) + uint32_t(unzigzag(dx)));
        input.mouse_y = int32_t(uint32_t(input.mouse_y) + uint32_t(unzigzag(dy)));
    }
    if (mask & CHANGE_BUTTONS) {
        uint32_t buttons = 0;
        // Three button bits, as the writer masks them with 7.
        if (!in.u8(buttons) || buttons > 7) return false;
        input.buttons = int32_t(buttons);
    }
    if (mask & CHANGE_WAITING) {
        uint32_t value = 0;
        if (!in.u8(value) || value > 1) return false;
        waiting = uint8_t(value);
    }
    return true;
}

// Walks the whole stream: passes and checks must agree with the header.
bool check_stream(const std::vector<uint8_t>& stream, int32_t passes, std::vector<uint32_t>& checks,
                  std::string& error) {
    // `input` and `waiting` only receive the decoded changes so each entry is fully parsed; their
    // values are not used.
    Cursor in(stream.data(), stream.size());
    KitInput input{};
    uint8_t waiting = 0;
    int64_t seen = 0;
    checks.clear();
    // Preset so every early false below leaves this message; it is cleared only on success.
    error = "the replay's input is damaged";
    for (;;) {
        uint32_t tag = 0;
        if (!in.u8(tag)) return false;
        if (tag == TAG_END) break;
        // Passes may not run past the next check without it.
        const int64_t next_check = int64_t(checks.size() + 1) * kReplayCheckInterval;
        if (tag == TAG_REPEAT) {
            uint32_t count = 0;
            // `seen` is 64-bit, so adding a count up to 2^32-1 cannot overflow.
            if (!in.varint(count) || count == 0 || seen + count > next_check) return false;
            seen += count;
        } else if (tag == TAG_CHANGE) {
            if (!read_change(in, input, waiting) || seen + 1 > next_check) return false;
            seen += 1;
        } else if (tag == TAG_CHECK) {
            uint32_t value = 0;
            // A check must come exactly when `seen` reaches the next multiple of 40, so two checks
            // in a row or an early one are refused.
            if (!in.u32(value) || seen != next_check) return false;
            checks.push_back(value);
        } else {
            return false;
        }
        // Refuses as soon as the stream claims more passes than the header, not only at the end.
        if (seen > passes) return false;
    }
    // Bytes after TAG_END are refused, and the checks must number passes / 40: for 100 passes, 2;
    // for 80 passes, also 2, so a check must follow the 80th pass before TAG_END.
    if (in.left() != 0 || seen != passes || checks.size() != size_t(passes / kReplayCheckInterval)) return false;
    error.clear();
    return true;
}

// The int holds a float's bits; memcpy reads them as a float without breaking aliasing rules. NaN
// and infinity are refused.
bool finite_bits(int32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value);
}

// The values a stage start keeps: those that bound loops or drawing in
// their ranges, the missile's floats finite.
bool stage_hand_over_fits(const int32_t* hand) {
    if (hand[HAND_BAR_HALF_WIDTH] < kMinBarHalfWidth || hand[HAND_BAR_HALF_WIDTH] > kMaxBarHalfWidth ||
        hand[HAND_TARGET_HALF_WIDTH] < kMinBarHalfWidth || hand[HAND_TARGET_HALF_WIDTH] > kMaxBarHalfWidth ||
        hand[HAND_BALL_SPEED] < kMinBallSpeed || hand[HAND_BALL_SPEED] > kMaxBallSpeed ||
        hand[HAND_FADE_LEVEL] < 0 || hand[HAND_FADE_LEVEL] > 255)
        return false;
    // Checks the slots from HAND_MISSILE_X through HAND_MISSILE_HEADING, seven of them, as floats;
    // HAND_MISSILE_SPIN lies in that range and is skipped, so any bits pass there.
    for (int slot = HAND_MISSILE_X; slot <= HAND_MISSILE_HEADING; ++slot)
        if (slot != HAND_MISSILE_SPIN && !finite_bits(hand[slot])) return false;
    return true;
}

// A target game can only fail or be quit; its state, level, hit count and
// launches in their ranges (the level shown, level + 1, must not overflow),
// the slots it does not use 0.
bool target_game_values_fit(const ReplayRecord& replay) {
    const int32_t* value = replay.hand_over;
    // The score is the level shown, so 1 through kMaxReplayTargetLevel + 1.
    if (replay.outcome == OUTCOME_CLEARED || replay.score < 1 || replay.score > kMaxReplayTargetLevel + 1) return false;
    if (value[TARGET_VALUE_STATE] < 0 || value[TARGET_VALUE_STATE] > 4 || value[TARGET_VALUE_LEVEL] < 0 ||
        value[TARGET_VALUE_LEVEL] > kMaxReplayTargetLevel || value[TARGET_VALUE_HITS_LEFT] < 0 ||
        value[TARGET_VALUE_HITS_LEFT] > kMaxReplayTargetHits || value[TARGET_VALUE_BALLS_LAUNCHED] < 0)
        return false;
    // Every slot past the target game's own values must be zero.
    for (int slot = TARGET_VALUE_COUNT; slot < kReplayHandOverCount; ++slot)
        if (value[slot] != 0) return false;
    return true;
}

}  // namespace

// 64-bit FNV-1a over the record's raw bytes, the same bytes serialise_replay copies into the file,
// so parse_replay can recompute it from what it read.
uint64_t stage_record_hash(const StageRecord& stage) {
    uint64_t hash = 14695981039346656037ull;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&stage);
    for (size_t i = 0; i < sizeof stage; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// Must be called before a new recording; all state describes the pass before the next one,
// starting from a zeroed input.
void ReplayInputWriter::reset() {
    bytes_.clear();
    last_ = KitInput{};
    last_waiting_ = 0;
    repeats_ = 0;
    passes_ = 0;
}

// A repeat entry is written only when something else must follow, so any run of unchanged passes
// becomes one entry.
void ReplayInputWriter::flush_repeats() {
    if (repeats_ == 0) return;
    put_u8(bytes_, TAG_REPEAT);
    put_varint(bytes_, repeats_);
    repeats_ = 0;
}

void ReplayInputWriter::add_pass(const KitInput& input, uint8_t waiting) {
    // Any nonzero waiting value is stored as 1, the only values read_change accepts.
    waiting = waiting ? 1 : 0;
    ++passes_;
    uint8_t mask = 0;
    // Most passes change no key: the tables compared whole first.
    int toggled = 0;
    // Counts keys whose held state, zero or nonzero, differs; a key changing from 1 to 2 is no
    // change.
    if (std::memcmp(input.keys, last_.keys, sizeof input.keys) != 0)
        for (int code = 0; code < 256; ++code) toggled += (input.keys[code] != 0) != (last_.keys[code] != 0);
    if (toggled) mask |= CHANGE_KEYS;
    if (input.mouse_x != last_.mouse_x || input.mouse_y != last_.mouse_y) mask |= CHANGE_MOUSE;
    // Only three button bits are recorded; `last_.buttons` already holds the masked value.
    if ((input.buttons & 7) != last_.buttons) mask |= CHANGE_BUTTONS;
    if (waiting != last_waiting_) mask |= CHANGE_WAITING;
    if (mask == 0) {
        ++repeats_;
        return;
    }
    // The pending repeats come first, so entries keep the passes in order.
    flush_repeats();
    put_u8(bytes_, TAG_CHANGE);
    put_u8(bytes_, mask);
    if (mask & CHANGE_KEYS) {
        put_varint(bytes_, uint32_t(toggled));
        for (int code = 0; code < 256; ++code)
            if ((input.keys[code] != 0) != (last_.keys[code] != 0)) put_u8(bytes_, uint32_t(code));
    }
    if (mask & CHANGE_MOUSE) {
        // Subtracting as unsigned wraps instead of overflowing; from 100 to 97 the delta is -3,
        // zigzag 5, one byte.
        put_varint(bytes_, zigzag(int32_t(uint32_t(input.mouse_x) - uint32_t(last_.mouse_x))));
        put_varint(bytes_, zigzag(int32_t(uint32_t(input.mouse_y) - uint32_t(last_.mouse_y))));
    }
    if (mask & CHANGE_BUTTONS) put_u8(bytes_, uint32_t(input.buttons & 7));
    if (mask & CHANGE_WAITING) put_u8(bytes_, waiting);
    last_waiting_ = waiting;
    // `last_` keeps keys as 0 or 1, so the comparison above and the reader's XOR toggles agree.
    for (int code = 0; code < 256; ++code) last_.keys[code] = input.keys[code] ? 1 : 0;
    last_.mouse_x = input.mouse_x;
    last_.mouse_y = input.mouse_y;
    last_.buttons = input.buttons & 7;
}

// check_stream accepts a stream only if this is called right after every 40th pass and never
// elsewhere; repeats are flushed first so the check lands after the passes before it.
void ReplayInputWriter::add_check(uint32_t value) {
    flush_repeats();
    put_u8(bytes_, TAG_CHECK);
    put_u32(bytes_, value);
}

// The reference stays valid until the writer changes `bytes_` again; reset() is needed before
// another recording.
const std::vector<uint8_t>& ReplayInputWriter::finish() {
    flush_repeats();
    put_u8(bytes_, TAG_END);
    return bytes_;
}

bool ReplayInputReader::next(KitInput& input, uint8_t* waiting) {
    // A reader with no stream yields nothing.
    if (!stream_) return false;
    for (;;) {
        // A pending repeat hands back the last pass unchanged without reading the stream.
        if (repeats_ > 0) {
            --repeats_;
            input = last_;
            if (waiting) *waiting = last_waiting_;
            return true;
        }
        // A fresh cursor over what is left; `at_` advances by what it read only if the entry was
        // whole.
        Cursor in(stream_->data() + at_, stream_->size() - at_);
        uint32_t tag = 0;
        if (!in.u8(tag) || tag == TAG_END) return false;
        bool ok = true;
        bool pass = false;
        if (tag == TAG_REPEAT) {
            ok = in.varint(repeats_);
        } else if (tag == TAG_CHANGE) {
            ok = read_change(in, last_, last_waiting_);
            pass = true;
        } else {
            // Check entries are read and passed over; the loop goes on to the next entry.
            uint32_t skipped = 0;
            ok = tag == TAG_CHECK && in.u32(skipped);
        }
        if (!ok) {
            // A damaged entry ends the stream, so every later call returns false too.
            at_ = stream_->size();
            return false;
        }
        at_ += in.at();
        if (pass) {
            input = last_;
            if (waiting) *waiting = last_waiting_;
            return true;
        }
    }
}

// Fields go in a fixed order, and parse_replay reads them back in that order.
std::vector<uint8_t> serialise_replay(const ReplayRecord& replay) {
    std::vector<uint8_t> out;
    put_u32(out, kReplayMagic);
    // A record with no options is written as version 1 without the options word, so each record
    // has one encoding.
    put_u32(out, replay.options != 0 ? kReplayVersion : kReplayVersionWithoutOptions);
    put_u32(out, uint32_t(replay.stage_source));
    put_u32(out, uint32_t(replay.stage_index));
    put_u64(out, replay.stage_hash);
    put_u64(out, replay.random_state);
    // All hand-over slots in enum order, floats as their stored bits.
    for (int32_t value : replay.hand_over) put_u32(out, uint32_t(value));
    if (replay.options != 0) put_u32(out, uint32_t(replay.options));
    uint32_t held = 0;
    // Only nonzero counters are stored, as code-and-value pairs in ascending code order.
    for (int32_t value : replay.key_hold) held += value != 0;
    put_u32(out, held);
    for (int code = 0; code < 256; ++code)
        if (replay.key_hold[code] != 0) {
            put_u8(out, uint32_t(code));
            put_u32(out, uint32_t(replay.key_hold[code]));
        }
    put_u32(out, replay.has_stage ? 1 : 0);
    if (replay.has_stage) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&replay.stage);
        out.insert(out.end(), bytes, bytes + sizeof replay.stage);
    }
    put_u32(out, uint32_t(replay.outcome));
    put_u32(out, uint32_t(replay.passes));
    put_u32(out, uint32_t(replay.shots));
    put_u32(out, uint32_t(replay.score));
    put_u32(out, uint32_t(replay.inputs.size()));
    out.insert(out.end(), replay.inputs.begin(), replay.inputs.end());
    // The check word covers every byte written before it.
    put_u32(out, fnv1a32(out.data(), out.size()));
    return out;
}

bool parse_replay(const uint8_t* data, size_t size, ReplayRecord& out, std::string& error) {
    // 12 bytes is the least that holds the magic, version and trailing check word.
    if (!data || size < 12) {
        error = "not a replay file (too short)";
        return false;
    }
    Cursor in(data, size);
    uint32_t magic = 0, version = 0;
    // The size test above guarantees these two reads succeed.
    in.u32(magic);
    in.u32(version);
    if (magic != kReplayMagic) {
        error = "not a replay file";
        return false;
    }
    if (version != kReplayVersion && version != kReplayVersionWithoutOptions) {
        error = "a replay of another version (" + std::to_string(version) + "; this game reads versions " +
                std::to_string(kReplayVersionWithoutOptions) + " and " + std::to_string(kReplayVersion) + ")";
        return false;
    }
    uint32_t stored_check = 0;
    // The check word is the last 4 bytes; it is verified before any field is trusted.
    Cursor tail(data + size - 4, 4);
    tail.u32(stored_check);
    if (stored_check != fnv1a32(data, size - 4)) {
        error = "the replay file is damaged or cut short (its check value does not match)";
        return false;
    }

    ReplayRecord replay;
    error = "the replay file is damaged";
    uint32_t held = 0, has_stage = 0, stream_size = 0;
    if (!in.i32(replay.stage_source) || !in.i32(replay.stage_index) || !in.u64(replay.stage_hash) ||
        !in.u64(replay.random_state))
        return false;
    for (int32_t& value : replay.hand_over)
        if (!in.i32(value)) return false;
    // Options this game does not know would play differently: refused.
    if (version == kReplayVersion &&
        (!in.i32(replay.options) || (replay.options & ~kReplayKnownOptions) != 0 || replay.options == 0))
        return false;
    if (!in.u32(held) || held > 256) return false;
    for (uint32_t i = 0; i < held; ++i) {
        uint32_t code = 0;
        int32_t value = 0;
        // Each code may appear once; a value must be positive, so a nonzero slot marks a code
        // already read.
        if (!in.u8(code) || !in.i32(value) || value <= 0 || replay.key_hold[code] != 0) return false;
        replay.key_hold[code] = value;
    }
    if (!in.u32(has_stage) || has_stage > 1) return false;
    replay.has_stage = has_stage == 1;
    if (replay.has_stage && !in.bytes(&replay.stage, sizeof replay.stage)) return false;
    if (!in.i32(replay.outcome) || !in.i32(replay.passes) || !in.i32(replay.shots) || !in.i32(replay.score) ||
        !in.u32(stream_size))
        return false;
    // The stream must end exactly where the 4-byte check word begins.
    if (in.left() != size_t(stream_size) + 4) return false;
    replay.inputs.resize(stream_size);
    if (!in.bytes(replay.inputs.data(), stream_size)) return false;

    // The record must match one of four stage kinds: a built-in stage 0 to 99 without a record, a
    // user or set stage with one, a random run with one, or a target game with neither.
    const bool builtin = replay.stage_source == SOURCE_BUILTIN && replay.stage_index >= 0 && replay.stage_index < 100 &&
                         !replay.has_stage;
    const bool user = (replay.stage_source == SOURCE_USER || replay.stage_source == SOURCE_SET) &&
                      replay.stage_index == kUserStageIndex && replay.has_stage;
    const bool random_run = replay.stage_source == SOURCE_RANDOM && replay.stage_index >= kFirstRandomRunIndex &&
                            replay.stage_index < kFirstRandomRunIndex + 1000000 && replay.has_stage;
    const bool target_game = replay.stage_source == kReplayTargetGame && replay.stage_index == 0 &&
                             replay.stage_hash == 0 && !replay.has_stage;
    if (!builtin && !user && !random_run && !target_game) return false;
    // A stored stage must hash to the header's value.
    if (replay.has_stage && stage_record_hash(replay.stage) != replay.stage_hash) return false;
    if (replay.outcome < OUTCOME_CLEARED || replay.outcome > OUTCOME_QUIT || replay.passes < 1 ||
        replay.passes > kMaxReplayPasses || replay.shots < 0)
        return false;
    if (target_game) {
        if (!target_game_values_fit(replay)) return false;
    } else if (replay.score < 0 || replay.score > kMaxStageScore || !stage_hand_over_fits(replay.hand_over)) {
        return false;
    }
    // check_stream fills `replay.checks` and sets its own error message on refusal.
    if (!check_stream(replay.inputs, replay.passes, replay.checks, error)) return false;
    error.clear();
    // `out` is written only once everything has passed.
    out = std::move(replay);
    return true;
}
