// The replay file: change-coded input read back pass for pass, and the
// refusal of damaged, cut, foreign and inconsistent files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "play/play_run.h"
#include "replay/replay_format.h"

namespace {

// Each listed key's byte is set to 1, and every other field stays zero from the
// value-initialisation.
KitInput input_with(std::initializer_list<int> keys, int x, int y, int buttons) {
    KitInput input{};
    for (int key : keys) input.keys[key] = 1;
    input.mouse_x = x;
    input.mouse_y = y;
    input.buttons = buttons;
    return input;
}

// The whole struct is compared byte for byte, so every key, coordinate and the button mask must
// match.
bool same(const KitInput& a, const KitInput& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A consistent replay of a user stage over the given passes.
ReplayRecord replay_of(const std::vector<KitInput>& passes) {
    // Every dependent field is set to agree with the others, so a rewrite that changes one of them
    // is refused because of that field alone.
    ReplayRecord replay;
    replay.stage_source = SOURCE_USER;
    replay.stage_index = kUserStageIndex;
    replay.has_stage = true;
    replay.stage.stage_kind = kUserStageKind;
    replay.stage.cell_grid[7] = 3;
    // The hash is taken after the grid change; parse_replay refuses a stage that differs from its
    // hash.
    replay.stage_hash = stage_record_hash(replay.stage);
    replay.random_state = 0x1234567890ABCDEFull;
    replay.hand_over[3] = replay.hand_over[4] = 45;  // bar half-widths
    replay.hand_over[5] = 5;                        // ball speed
    replay.key_hold[57] = 3;
    replay.outcome = OUTCOME_FAILED;
    replay.score = 120;
    ReplayInputWriter writer;
    for (const KitInput& input : passes) {
        writer.add_pass(input);
        // A check is added after every kReplayCheckInterval passes, holding the pass count times
        // 7, so the expected checks are known in advance.
        if (writer.passes() % kReplayCheckInterval == 0) writer.add_check(uint32_t(writer.passes()) * 7u);
    }
    // The pass count must equal the number of passes in the stream; a difference of one either way
    // is refused.
    replay.passes = writer.passes();
    replay.inputs = writer.finish();
    return replay;
}

std::vector<KitInput> sample_passes() {
    std::vector<KitInput> passes;
    // The first 40 and the next 40 identical passes end on the checks after passes 40 and 80.
    for (int i = 0; i < 95; ++i) passes.push_back(input_with({}, 400, 600, 0));  // repeats over two checks
    passes.push_back(input_with({44, 203}, -20, 900, 5));                        // keys, off-screen mouse, buttons
    // From 2000000000 to -2000000000 is a difference of 4000000000, beyond the int32 range.
    passes.push_back(input_with({203}, 2000000000, -2000000000, 5));             // huge jumps
    passes.push_back(input_with({0, 255}, -2000000000, 2000000000, 0));          // first and last scan codes
    // i % 8 cycles the button mask through every value from 0 to 7.
    for (int i = 0; i < 30; ++i) passes.push_back(input_with({0, 255}, 300 + i, 600 - i, i % 8));
    return passes;
}

}  // namespace

TEST(ReplayFormat, InputAndHeaderReadBackPassForPass) {
    const std::vector<KitInput> passes = sample_passes();
    const ReplayRecord written = replay_of(passes);
    const std::vector<uint8_t> file = serialise_replay(written);

    ReplayRecord read;
    std::string error;
    // On failure parse_replay returns false and puts its reason in error.
    ASSERT_TRUE(parse_replay(file.data(), file.size(), read, error)) << error;
    EXPECT_EQ(read.passes, int32_t(passes.size()));
    EXPECT_EQ(read.random_state, written.random_state);
    EXPECT_EQ(read.key_hold[57], 3);
    EXPECT_EQ(read.stage.cell_grid[7], 3);
    // sample_passes gives 95+1+1+1+30 = 128 passes, so checks follow passes 40, 80 and 120,
    // holding 40·7 = 280, 560 and 840.
    EXPECT_EQ(read.checks, (std::vector<uint32_t>{280, 560, 840}));

    // The reader keeps a pointer to read.inputs, so read must stay alive while it is used.
    ReplayInputReader reader(&read.inputs);
    KitInput input{};
    for (size_t pass = 0; pass < passes.size(); ++pass) {
        ASSERT_TRUE(reader.next(input)) << pass;
        EXPECT_TRUE(same(input, passes[pass])) << "pass " << pass;
    }
    // After the last recorded pass next returns false.
    EXPECT_FALSE(reader.next(input));
}

TEST(ReplayFormat, RepeatedPassesCostOnlyACount) {
    // 4000 identical passes of key 57, mouse (100, 100) and button 1.
    std::vector<KitInput> still(4000, input_with({57}, 100, 100, 1));
    const ReplayRecord replay = replay_of(still);
    // One change, then per 40 passes one repeat count and one check.
    EXPECT_LT(replay.inputs.size(), 100u * (2 + 5) + 16);
}

TEST(ReplayFormat, DamagedCutForeignAndInconsistentFilesAreRefused) {
    const ReplayRecord good = replay_of(sample_passes());
    const std::vector<uint8_t> file = serialise_replay(good);
    // Rewrites a replay with a changed field, so that only that field is wrong.
    auto rewritten = [&](const std::function<void(ReplayRecord&)>& change) {
        ReplayRecord changed = good;
        change(changed);
        return serialise_replay(changed);
    };
    // Patching one raw byte leaves the check value stale, unlike rewritten.
    auto with_byte = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = file;
        bytes[at] = value;
        return bytes;
    };
    // Byte 4 holds the format version, which is 1 for a plain file.
    std::vector<uint8_t> other_version = with_byte(4, 3);
    {
        // The version is read before the check value: a file of another
        // version is named as such even though its check value still fits.
        uint32_t hash = 2166136261u;
        // The check value is an FNV-1a hash over every byte except the last four, stored low byte
        // first in those four.
        for (size_t i = 0; i + 4 < other_version.size(); ++i) hash = (hash ^ other_version[i]) * 16777619u;
        for (int i = 0; i < 4; ++i) other_version[other_version.size() - 4 + i] = uint8_t(hash >> (8 * i));
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, "not a replay file"},
        {"other magic", with_byte(0, 'X'), "not a replay file"},
        {"other version", other_version, "another version"},
        {"one byte changed", with_byte(file.size() / 2, file[file.size() / 2] ^ 0x10), "damaged"},
        {"cut short", std::vector<uint8_t>(file.begin(), file.end() - 9), "damaged"},
        {"stage differs from its hash", rewritten([](ReplayRecord& r) { r.stage.cell_grid[0] = 9; }), "damaged"},
        {"more passes than the input", rewritten([](ReplayRecord& r) { r.passes += 1; }), "input is damaged"},
        {"fewer passes than the input", rewritten([](ReplayRecord& r) { r.passes -= 1; }), "input is damaged"},
        {"ball speed 0", rewritten([](ReplayRecord& r) { r.hand_over[5] = 0; }), "damaged"},
        {"built-in stage carrying a record", rewritten([](ReplayRecord& r) { r.stage_source = SOURCE_BUILTIN; r.stage_index = 3; }),
         "damaged"},
        {"stream without its end tag", rewritten([](ReplayRecord& r) { r.inputs.pop_back(); }), "input is damaged"},
        {"check missing", rewritten([](ReplayRecord& r) {
             // 41 passes are written without the check due after pass 40, so the stream breaks the
             // check rule while passes still equals its length.
             ReplayInputWriter writer;
             for (int i = 0; i < 41; ++i) writer.add_pass(KitInput{});
             r.inputs = writer.finish();
             r.passes = 41;
         }),
         "input is damaged"},
    };
    // Each case must be refused, and the reason must contain the expected phrase.
    for (const Case& c : cases) {
        ReplayRecord read;
        std::string error;
        EXPECT_FALSE(parse_replay(c.bytes.data(), c.bytes.size(), read, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ReplayFormat, PlayOptionsMakeAVersionTwoFileAndReadBack) {
    ReplayRecord plain = replay_of(sample_passes());
    const std::vector<uint8_t> plain_file = serialise_replay(plain);
    EXPECT_EQ(plain_file[4], 1) << "a run without options stays a version 1 file";

    ReplayRecord assisted = plain;
    assisted.options = kReplayOptionAssist;
    const std::vector<uint8_t> file = serialise_replay(assisted);
    // Setting an option raises the version to 2 and adds one 4-byte options word.
    EXPECT_EQ(file[4], 2);
    EXPECT_EQ(file.size(), plain_file.size() + 4);
    ReplayRecord read;
    std::string error;
    ASSERT_TRUE(parse_replay(file.data(), file.size(), read, error)) << error;
    EXPECT_EQ(read.options, kReplayOptionAssist);
    EXPECT_EQ(read.passes, plain.passes);
    // record is reused here; a version 1 file has no options word and reads back with options 0.
    ASSERT_TRUE(parse_replay(plain_file.data(), plain_file.size(), read, error)) << error;
    EXPECT_EQ(read.options, 0);

    // Options this game does not know, or a version 2 file that names none,
    // are refused: it could not play them as they were played.
    for (int32_t options : {2, kReplayOptionAssist | 0x100}) {
        ReplayRecord unknown = plain;
        unknown.options = options;
        const std::vector<uint8_t> bytes = serialise_replay(unknown);
        EXPECT_FALSE(parse_replay(bytes.data(), bytes.size(), read, error)) << options;
    }
    std::vector<uint8_t> empty_options = file;
    // The options word follows six fixed header fields of 4 or 8 bytes and the hand-over array of
    // 4-byte words.
    const size_t options_at = 4 + 4 + 4 + 4 + 8 + 8 + 4 * kReplayHandOverCount;
    for (int i = 0; i < 4; ++i) empty_options[options_at + i] = 0;
    // The check value is recomputed after the options are zeroed, so the refusal comes from an
    // empty options word in a version 2 file, not from damage.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i + 4 < empty_options.size(); ++i) hash = (hash ^ empty_options[i]) * 16777619u;
    for (int i = 0; i < 4; ++i) empty_options[empty_options.size() - 4 + i] = uint8_t(hash >> (8 * i));
    EXPECT_FALSE(parse_replay(empty_options.data(), empty_options.size(), read, error));
}

namespace {

// A consistent target game replay: the banner's sound waited for in passes
// 50..69, a launch with Z in pass 10.
ReplayRecord target_replay() {
    ReplayRecord replay;
    // A target game carries no stage: has_stage, stage_index and outcome must keep the values this
    // function leaves them, as the refused cases below show.
    replay.stage_source = kReplayTargetGame;
    replay.random_state = 77;
    replay.hand_over[TARGET_VALUE_BALL_STOCK] = 2;
    replay.hand_over[TARGET_VALUE_BAR_CENTRE] = 400;
    replay.hand_over[TARGET_VALUE_STATE] = 1;
    replay.hand_over[TARGET_VALUE_HITS_LEFT] = 95;
    replay.outcome = OUTCOME_FAILED;
    replay.shots = 1;
    replay.score = 1;
    ReplayInputWriter writer;
    for (int pass = 0; pass < 90; ++pass) {
        // The second argument is the pass's waiting answer, true for passes 50 to 69.
        writer.add_pass(input_with(pass == 10 ? std::initializer_list<int>{44} : std::initializer_list<int>{}, 400, 600, 0),
                        pass >= 50 && pass < 70);
        // Checks follow passes 40 and 80, each holding 5.
        if (writer.passes() % kReplayCheckInterval == 0) writer.add_check(5);
    }
    replay.passes = writer.passes();
    replay.inputs = writer.finish();
    return replay;
}

}  // namespace

TEST(ReplayFormat, TargetGameReadsBackWithItsWaitingAnswers) {
    const ReplayRecord written = target_replay();
    const std::vector<uint8_t> file = serialise_replay(written);
    ReplayRecord read;
    std::string error;
    ASSERT_TRUE(parse_replay(file.data(), file.size(), read, error)) << error;
    EXPECT_EQ(read.stage_source, kReplayTargetGame);
    EXPECT_EQ(read.hand_over[TARGET_VALUE_HITS_LEFT], 95);
    ReplayInputReader reader(&read.inputs);
    KitInput input{};
    // Starting at 9 shows that next overwrites the waiting answer on every pass, including the
    // passes that answer 0.
    uint8_t waiting = 9;
    for (int pass = 0; pass < 90; ++pass) {
        ASSERT_TRUE(reader.next(input, &waiting)) << pass;
        // The waiting answer must come back only in passes 50 to 69, even though the input itself
        // is the same in every pass except 10.
        EXPECT_EQ(waiting, pass >= 50 && pass < 70 ? 1 : 0) << "pass " << pass;
        EXPECT_EQ(input.keys[44], pass == 10 ? 1 : 0) << "pass " << pass;
    }
    EXPECT_FALSE(reader.next(input, &waiting));
}

TEST(ReplayFormat, TargetGameFilesOutOfRangeAreRefused) {
    struct Case {
        const char* what;
        std::function<void(ReplayRecord&)> change;
    };
    // Each case changes one value of an otherwise consistent target replay; every one must be
    // refused as damaged.
    const Case cases[] = {
        {"cleared", [](ReplayRecord& r) { r.outcome = OUTCOME_CLEARED; }},
        {"level reached 0", [](ReplayRecord& r) { r.score = 0; }},
        {"carrying a stage", [](ReplayRecord& r) { r.has_stage = true; r.stage_hash = stage_record_hash(r.stage); }},
        {"a stage index", [](ReplayRecord& r) { r.stage_index = 3; }},
        {"target state 5", [](ReplayRecord& r) { r.hand_over[TARGET_VALUE_STATE] = 5; }},
        {"level that would overflow", [](ReplayRecord& r) { r.hand_over[TARGET_VALUE_LEVEL] = 2147483647; }},
        {"hits left 10000", [](ReplayRecord& r) { r.hand_over[TARGET_VALUE_HITS_LEFT] = 10000; }},
        {"an unused slot set", [](ReplayRecord& r) { r.hand_over[kReplayHandOverCount - 1] = 1; }},
        // One pass whose change holds only the waiting answer (the same
        // stream with the answer 1 is accepted below).
        {"a waiting answer of 2", [](ReplayRecord& r) { r.inputs = {2, 8, 2, 0}, r.passes = 1; }},
        {"a change mask of 16", [](ReplayRecord& r) { r.inputs = {2, 16, 0}, r.passes = 1; }},
    };
    {
        // The two raw one-pass streams differ only in their third byte, 1 here and 2 in the
        // refused case, so accepting this one shows that byte value is what gets refused.
        ReplayRecord one_pass = target_replay();
        one_pass.inputs = {2, 8, 1, 0};
        one_pass.passes = 1;
        const std::vector<uint8_t> bytes = serialise_replay(one_pass);
        ReplayRecord read;
        std::string error;
        EXPECT_TRUE(parse_replay(bytes.data(), bytes.size(), read, error)) << error;
    }
    // A fresh target replay for each case, so earlier changes do not carry over.
    for (const Case& c : cases) {
        ReplayRecord changed = target_replay();
        c.change(changed);
        const std::vector<uint8_t> bytes = serialise_replay(changed);
        ReplayRecord read;
        std::string error;
        EXPECT_FALSE(parse_replay(bytes.data(), bytes.size(), read, error)) << c.what;
        EXPECT_NE(error.find("damaged"), std::string::npos) << c.what << ": " << error;
    }
}
