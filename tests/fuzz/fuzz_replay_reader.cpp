// libFuzzer target for the replay reader. Each input is parsed as it is and
// once more with its trailing check value made to fit (so the fuzzer gets
// past the check into the fields and the input stream). An accepted file
// must play out to exactly the passes its header names, and writing it
// again must give a file that is accepted with the same content.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "replay/replay_format.h"

namespace {

void check_one(const uint8_t* data, size_t size) {
    ReplayRecord replay;
    std::string error;
    if (!parse_replay(data, size, replay, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return;
    }
    ReplayInputReader reader(&replay.inputs);
    KitInput input{};
    uint8_t waiting = 0;
    int32_t passes = 0;
    while (reader.next(input, &waiting)) {
        if (++passes > replay.passes || input.buttons < 0 || input.buttons > 7 || waiting > 1) std::abort();
    }
    if (passes != replay.passes || replay.checks.size() != size_t(passes / kReplayCheckInterval)) std::abort();

    const std::vector<uint8_t> again = serialise_replay(replay);
    ReplayRecord reread;
    if (!parse_replay(again.data(), again.size(), reread, error)) std::abort();
    if (reread.inputs != replay.inputs || reread.passes != replay.passes || reread.score != replay.score ||
        reread.stage_hash != replay.stage_hash || reread.random_state != replay.random_state ||
        reread.stage_source != replay.stage_source ||
        !std::equal(std::begin(reread.hand_over), std::end(reread.hand_over), std::begin(replay.hand_over)))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_one(data, size);
    if (size < 4) return 0;
    std::vector<uint8_t> fitted(data, data + size);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i + 4 < size; ++i) hash = (hash ^ fitted[i]) * 16777619u;
    for (int i = 0; i < 4; ++i) fitted[size - 4 + i] = uint8_t(hash >> (8 * i));
    check_one(fitted.data(), fitted.size());
    return 0;
}
