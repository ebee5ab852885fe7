// libFuzzer target for packed blocks. The input is taken as a packed block
// and decoded; the result must equal a plain byte-by-byte reference decoder,
// including which blocks are refused. Then the input is encoded and must
// decode back to itself.
//
// Nothing is allocated per run: the outputs go to the end of fixed buffers,
// so that a write past the capacity lands in the sanitizer's guard zone
// after the buffer, and a decoded size above 64 KiB is refused by both
// decoders alike (a hostile header asks for up to 4 GiB; zeroing even 4 MiB
// a run held the fuzzer to a few dozen runs a second, and larger outputs
// reach no other code).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/packed_block.h"

namespace {

constexpr size_t kMaxOutput = 1 << 16;
// The round trip's output: as long as the input (run.sh caps inputs at
// 64 KiB; a longer one gets a buffer of its own).
constexpr size_t kMaxRoundTrip = 1 << 17;
uint8_t decode_arena[kMaxOutput];
uint8_t round_trip_arena[kMaxRoundTrip];

uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The token rules, one byte at a time, with every bound checked.
int64_t reference_decode(const uint8_t* block, size_t size, std::vector<uint8_t>& out, size_t capacity) {
    if (size < 9) return -1;
    const uint32_t decoded = u32(block), encoded = u32(block + 4);
    if (encoded < 9 || encoded > size || decoded > capacity) return -1;
    const uint8_t escape = block[8];
    out.clear();
    size_t i = 9;
    while (i < encoded) {
        const uint8_t b = block[i];
        if (b != escape) {
            if (out.size() == decoded) return -1;
            out.push_back(b);
            ++i;
            continue;
        }
        if (i + 1 >= encoded) return -1;
        const uint8_t q = block[i + 1];
        i += 2;
        if (q == escape) {
            if (out.size() == decoded) return -1;
            out.push_back(escape);
            continue;
        }
        const uint32_t n = q > escape ? q - 1u : q;
        uint32_t field = n >> 3;
        if (n & 4) {
            if (i >= encoded) return -1;
            field |= uint32_t(block[i++]) << 5;
        }
        if ((n & 3) == 3) return -1;
        const size_t width = (n & 3) + 1;
        if (i + width > encoded) return -1;
        uint32_t distance = 0;
        for (size_t k = 0; k < width; ++k) distance |= uint32_t(block[i + k]) << (8 * k);
        i += width;
        const size_t length = field + 4;
        const size_t back = size_t(distance) + 1;
        if (back > out.size() || length > decoded - out.size()) return -1;
        for (size_t k = 0; k < length; ++k) out.push_back(out[out.size() - back]);
    }
    out.resize(decoded, 0);  // what the tokens leave unwritten is zero
    return int64_t(decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t capacity = std::min<size_t>(packed_block_decoded_size(data, size), kMaxOutput);
    uint8_t* fast = decode_arena + kMaxOutput - capacity;
    static std::vector<uint8_t> slow;
    const int64_t got = packed_block_decode(data, size, fast, capacity);
    const int64_t want = reference_decode(data, size, slow, capacity);
    if (got != want) std::abort();
    if (got > 0 && std::memcmp(fast, slow.data(), size_t(got)) != 0) std::abort();

    const std::vector<uint8_t> packed = packed_block_encode(data, size);
    std::vector<uint8_t> own;
    uint8_t* back = round_trip_arena + kMaxRoundTrip - size;
    if (size > kMaxRoundTrip) {
        own.resize(size);
        back = own.data();
    }
    if (packed_block_decode(packed.data(), packed.size(), back, size) != int64_t(size)) std::abort();
    if (size && std::memcmp(back, data, size) != 0) std::abort();
    return 0;
}
