// Packed blocks: the decoder on hand-made token streams (valid and
// malformed) and the encoder by round trips.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/packed_block.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes block(uint32_t decoded_size, uint8_t escape, const Bytes& tokens) {
    // Layout: 4 bytes decoded size and 4 bytes total encoded size, both little-endian, then the
    // escape byte, then tokens. For example, tokens "ab" with decoded size 2 give an encoded size
    // of 11.
    Bytes out(9);
    out.reserve(9 + tokens.size());  // GCC 12 warns falsely on growing from 9 bytes
    const uint32_t encoded = uint32_t(9 + tokens.size());
    for (int k = 0; k < 4; ++k) {
        out[size_t(k)] = uint8_t(decoded_size >> (8 * k));
        out[size_t(4 + k)] = uint8_t(encoded >> (8 * k));
    }
    out[8] = escape;
    out.insert(out.end(), tokens.begin(), tokens.end());
    return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Decodes into a buffer with guard bytes around the decoded size, so a write
// past it shows up even where the decoder reports success.
int64_t decode(const Bytes& b, Bytes& out, size_t capacity) {
    // Sixteen 0xEE guard bytes follow the capacity. Any write the decoder makes past capacity
    // changes one of them.
    Bytes buffer(capacity + 16, 0xEE);
    const int64_t result = packed_block_decode(b.data(), b.size(), buffer.data(), capacity);
    for (size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "write past capacity";
    // A negative result (-1 on error) leaves out empty.
    out.assign(buffer.begin(), buffer.begin() + std::max<int64_t>(result, 0));
    return result;
}

// The code byte for a back-reference: length field, distance width code,
// stored one higher when at or above the escape byte.
uint8_t code(uint32_t length_field, uint32_t width_code, uint8_t escape) {
    // The low five length bits go into bits 3-7, bit 2 flags an extra length byte (field >> 5) for
    // fields of 32 or more, and bits 0-1 pick a 1-, 2- or 3-byte distance. Match length is field +
    // 4 and distance is the stored value + 1. For example, code(6, 0, 0xFF) is 48: a match of
    // length 10 whose next byte 0 means distance 1.
    uint32_t n = (length_field & 31) << 3 | (length_field >= 32 ? 4 : 0) | width_code;
    // Shifting codes at or above the escape means a code never equals the escape, so escape
    // followed by escape can only mean a literal escape byte.
    return uint8_t(n >= escape ? n + 1 : n);
}

struct DecodeCase {
    const char* name;
    uint8_t escape;
    Bytes tokens;
    Bytes expected;
};

TEST(PackedDecode, ValidTokenStreams) {
    const std::vector<DecodeCase> cases = {
        {"empty stream", 0x42, {}, {}},
        {"literals only", 0x00, text("plain"), text("plain")},
        {"escape 0 doubled", 0x00, {'a', 0x00, 0x00, 'b'}, {'a', 0x00, 'b'}},
        {"escape 255 doubled", 0xFF, {0xFF, 0xFF}, {0xFF}},
        {"distance 1 length 10", 0xFF, {'x', 0xFF, code(6, 0, 0xFF), 0}, text("xxxxxxxxxxx")},
        {"distance 3 length 8", 0xFF, {'a', 'b', 'c', 0xFF, code(4, 0, 0xFF), 2}, text("abcabcabcab")},
        // Code 33 just above escape 32 stands for 32 (length 8, width 1).
        {"code just above escape", 32, {'a', 'b', 'c', 32, 33, 2}, text("abcabcabcab")},
        // Code 32 just below escape 33 is taken as it is.
        {"code just below escape", 33, {'a', 'b', 'c', 33, 32, 2}, text("abcabcabcab")},
        {"distance 2 overlapping length 7", 0x01, {'x', 'y', 0x01, code(3, 0, 0x01), 1}, text("xyxyxyxyx")},
        {"non-overlapping copy", 0x01, {'a', 'b', 'c', 'd', 'e', 0x01, code(0, 0, 0x01), 4}, text("abcdeabcd")},
        {"2-byte distance", 0x01, {'q', 'r', 's', 't', 0x01, code(0, 1, 0x01), 3, 0}, text("qrstqrst")},
        {"escaped literal in a match", 0x07, {'a', 0x07, 0x07, 0x07, code(1, 0, 0x07), 1}, {'a', 7, 'a', 7, 'a', 7, 'a'}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        const Bytes b = block(uint32_t(c.expected.size()), c.escape, c.tokens);
        EXPECT_EQ(decode(b, out, c.expected.size()), int64_t(c.expected.size()));
        EXPECT_EQ(out, c.expected);
        // Only the header field is read, so it must agree with what decoding produced.
        EXPECT_EQ(packed_block_decoded_size(b.data(), b.size()), c.expected.size());
    }
}

TEST(PackedDecode, EveryEscapeValueDoubledIsItself) {
    for (int e = 0; e < 256; ++e) {
        const uint8_t escape = uint8_t(e);
        // For e = 255 this wraps to 0, still a value other than the escape.
        const uint8_t other = uint8_t(e + 1);
        Bytes out;
        ASSERT_EQ(decode(block(3, escape, {other, escape, escape, other}), out, 3), 3) << e;
        EXPECT_EQ(out, (Bytes{other, escape, other})) << e;
    }
}

TEST(PackedDecode, LongestMatch) {
    // Length field 8191: top five code bits set, extra length byte 255.
    const uint8_t escape = 0x01;
    // One 'z', then 8195 bytes copied from distance 1, the longest single match (field 8191 = 31 +
    // 255 * 32).
    const Bytes b = block(1 + 8195, escape, {'z', escape, code(8191, 0, escape), 255, 0});
    EXPECT_EQ(code(8191, 0, escape), 253);  // 252 stored one higher
    Bytes out;
    ASSERT_EQ(decode(b, out, 8196), 8196);
    EXPECT_EQ(out, Bytes(8196, 'z'));
}

TEST(PackedDecode, ThreeByteDistanceReachesSixteenMiB) {
    // 'A', then 16 MiB - 1 bytes of 'B' built from longest matches, then a
    // reference with distance field 0xFFFFFF back to the 'A'.
    const uint8_t escape = 0x00;
    Bytes tokens = {'A', 'B'};
    size_t produced = 2;
    // Position 2^24 is exactly 0xFFFFFF + 1 bytes after the 'A', the farthest a 3-byte distance
    // reaches.
    const size_t target = (size_t(1) << 24);
    while (produced < target) {
        const size_t length = std::min<size_t>(8195, target - produced);
        // Matches are at least 4 long, so a remainder of 1-3 bytes must be written as literals.
        if (length < 4) {
            tokens.insert(tokens.end(), target - produced, 'B');
            produced = target;
            break;
        }
        tokens.push_back(escape);
        tokens.push_back(code(uint32_t(length - 4), 0, escape));
        // The extra length byte is present exactly when code() sets its flag bit.
        if (length - 4 >= 32) tokens.push_back(uint8_t((length - 4) >> 5));
        tokens.push_back(0);
        produced += length;
    }
    // Width code 2 with 0xFFFFFF means distance 2^24. Copying 4 bytes from out[0] gives "ABBB".
    tokens.insert(tokens.end(), {escape, code(0, 2, escape), 0xFF, 0xFF, 0xFF});
    const size_t total = target + 4;
    Bytes out;
    ASSERT_EQ(decode(block(uint32_t(total), escape, tokens), out, total), int64_t(total));
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(out[target - 1], 'B');
    EXPECT_EQ(Bytes(out.end() - 4, out.end()), text("ABBB"));
}

TEST(PackedDecode, OverlappingCopiesMatchByteByByteCopy) {
    // Distances 1..40 with lengths up to 300 against a plain byte loop, both
    // as the last token and followed by literals (the decoder copies
    // differently when output room follows the match).
    const uint8_t escape = 0xFF;
    for (uint32_t distance = 1; distance <= 40; ++distance) {
        for (uint32_t length = 4; length <= 300; length += 3) {
          for (uint32_t trailing : {0u, 9u}) {
            Bytes tokens;
            Bytes expected;
            for (uint32_t i = 0; i < distance; ++i) {
                // Bytes are distinct for distances up to 40, so a copy from the wrong distance
                // shows up as wrong data.
                tokens.push_back(uint8_t('a' + i % 26 + i / 26));
                expected.push_back(tokens.back());
            }
            for (uint32_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
            tokens.push_back(escape);
            tokens.push_back(code(length - 4, 0, escape));
            if (length - 4 >= 32) tokens.push_back(uint8_t((length - 4) >> 5));
            // Distances are stored one lower: distance 1 is written as 0.
            tokens.push_back(uint8_t(distance - 1));
            for (uint32_t i = 0; i < trailing; ++i) {
                tokens.push_back(uint8_t('0' + i));
                expected.push_back(tokens.back());
            }
            Bytes out;
            ASSERT_EQ(decode(block(uint32_t(expected.size()), escape, tokens), out, expected.size()),
                      int64_t(expected.size()));
            ASSERT_EQ(out, expected) << "distance " << distance << " length " << length << " trailing " << trailing;
          }
        }
    }
}

TEST(PackedDecode, TokensEndingEarlyLeaveTheRestZero) {
    // The decoded size is returned whatever the tokens produce; the bytes
    // they stop short of are zero, never left as they were.
    const struct {
        const char* name;
        uint32_t decoded_size;
        Bytes tokens;
        Bytes expected;
    } cases[] = {
        {"empty stream", 5, {}, Bytes(5, 0)},
        {"literals", 5, text("abc"), {'a', 'b', 'c', 0, 0}},
        {"match", 40, {'x', 0x01, code(6, 0, 0x01), 0}, [] { Bytes b(11, 'x'); b.resize(40, 0); return b; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        EXPECT_EQ(decode(block(c.decoded_size, 0x01, c.tokens), out, c.decoded_size), int64_t(c.decoded_size));
        EXPECT_EQ(out, c.expected);
    }
}

struct CorruptCase {
    const char* name;
    Bytes block;
    size_t capacity;
};

TEST(PackedDecode, MalformedBlocksAreRejected) {
    const uint8_t e = 0x00;
    Bytes truncated_header = block(0, e, {});
    // Eight bytes cannot hold the 9-byte header.
    truncated_header.resize(8);
    Bytes encoded_past_block = block(2, e, text("ab"));
    // The encoded size claims 20 bytes, but the block is only 11.
    encoded_past_block[4] = 20;
    Bytes encoded_below_header = block(0, e, {});
    // An encoded size of 8 would end inside the 9-byte header.
    encoded_below_header[4] = 8;
    const std::vector<CorruptCase> cases = {
        {"header shorter than 9 bytes", truncated_header, 16},
        {"encoded size past the block", encoded_past_block, 16},
        {"encoded size below the header", encoded_below_header, 16},
        {"distance width code 3", block(5, e, {'a', e, code(0, 3, e), 0, 0, 0, 0}), 16},
        {"distance before the output", block(5, e, {'a', e, code(0, 0, e), 1}), 16},
        {"distance into empty output", block(4, e, {e, code(0, 0, e), 0}), 16},
        {"literals past the decoded size", block(3, e, text("abcd")), 16},
        {"match past the decoded size", block(5, e, {'a', e, code(1, 0, e), 0}), 16},
        {"escaped literal past the decoded size", block(1, e, {'a', e, e}), 16},
        {"decoded size above the capacity", block(5, e, text("abcde")), 4},
        {"lone escape at the end", block(2, e, {'a', e}), 16},
        {"missing extra length byte", block(40, e, {'a', e, code(32, 0, e)}), 64},
        {"missing distance byte", block(5, e, {'a', e, code(0, 0, e)}), 16},
        {"short 2-byte distance", block(5, e, {'a', e, code(0, 1, e), 0}), 16},
        {"short 3-byte distance", block(5, e, {'a', e, code(0, 2, e), 0, 0}), 16},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        // Every case must return -1. The guard bytes in decode() also catch any write past
        // capacity made before the failure is found.
        EXPECT_EQ(decode(c.block, out, c.capacity), -1);
    }
}

// ---- encoder -----------------------------------------------------------

Bytes random_bytes(size_t n, uint32_t seed, int alphabet = 256) {
    std::mt19937 rng(seed);
    Bytes out(n);
    // A small alphabet (e.g. 4) gives random data that still compresses; 256 gives data that does
    // not.
    for (uint8_t& b : out) b = uint8_t(rng() % unsigned(alphabet));
    return out;
}

// A stage-file-like record: 504 mostly zero 32-bit cells, a few fields and
// a colour table of repeated RGB values.
Bytes stage_like_record(uint32_t seed) {
    std::mt19937 rng(seed);
    // 8076 bytes: 504 four-byte cells (2016 bytes), then zeros up to 2028, then 1512 colour words.
    Bytes out(8076, 0);
    for (size_t cell = 0; cell < 504; ++cell) {
        if (rng() % 3 == 0) out[cell * 4] = uint8_t(1 + rng() % 70);
    }
    for (size_t i = 2028; i + 4 <= out.size(); i += 4) {
        // Three in four words are the same colour, so the table is highly repetitive. memcpy
        // stores each word in host byte order.
        const uint32_t colour = (rng() % 4 == 0) ? rng() & 0xFFFFFF : 0x00FF8040;
        std::memcpy(&out[i], &colour, 4);
    }
    return out;
}

Bytes text_like(size_t n) {
    const char* words[] = {"block ", "ball ", "stage ", "the ", "bar ", "score ", "clear\n", "missile ", "0123 "};
    std::mt19937 rng(7);
    Bytes out;
    while (out.size() < n) {
        const char* w = words[rng() % 9];
        out.insert(out.end(), w, w + std::strlen(w));
    }
    out.resize(n);
    return out;
}

// Random data repeated at a distance above 64 KiB: only 3-byte distances
// can refer back to it.
Bytes far_repeat() {
    // The second copy starts 70000 bytes back, more than a 2-byte distance (at most 65536) can
    // reach.
    Bytes chunk = random_bytes(70000, 11);
    Bytes out = chunk;
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

Bytes all_byte_values() {
    // Every value occurs three times, so any escape byte also appears as data and must be doubled,
    // and repeats come at distance 256.
    Bytes out;
    for (int round = 0; round < 3; ++round)
        for (int v = 0; v < 256; ++v) out.push_back(uint8_t(v));
    return out;
}

struct EncodeCase {
    const char* name;
    Bytes input;
    bool must_shrink;
};

TEST(PackedEncode, RoundTripsAndShrinksWhatRepeats) {
    const std::vector<EncodeCase> cases = {
        {"empty", {}, false},
        {"one byte", {0x5A}, false},
        {"every byte value, escapes inside", all_byte_values(), true},
        {"zero run", Bytes(100000, 0), true},
        {"period 3", [] { Bytes b; for (int i = 0; i < 9000; ++i) b.push_back(uint8_t("abc"[i % 3])); return b; }(), true},
        {"random", random_bytes(50000, 3), false},
        {"small alphabet", random_bytes(50000, 4, 4), true},
        {"far repeat", far_repeat(), true},
        {"stage-like record", stage_like_record(5), true},
        {"text", text_like(60000), true},
        {"longer than the longest match", Bytes(8195 * 3 + 17, 'q'), true},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes packed = packed_block_encode(c.input.data(), c.input.size());
        // Even empty input yields at least the 9-byte header.
        ASSERT_GE(packed.size(), 9u);
        Bytes out;
        ASSERT_EQ(decode(packed, out, c.input.size()), int64_t(c.input.size()));
        EXPECT_EQ(out, c.input);
        if (c.must_shrink) {
            // Inputs marked must_shrink must pack to under three quarters of their size; the
            // others only need to round-trip.
            EXPECT_LT(packed.size(), c.input.size() * 3 / 4);
        }

        // The escape byte is one of the least frequent values.
        std::array<size_t, 256> counts{};
        for (uint8_t b : c.input) ++counts[b];
        // packed[8] is the escape byte in the header. For empty input all counts are zero, so any
        // escape passes.
        EXPECT_EQ(counts[packed[8]], *std::min_element(counts.begin(), counts.end()));
    }
}

TEST(PackedEncode, FarRepeatUsesThreeByteDistance) {
    const Bytes input = far_repeat();
    const Bytes packed = packed_block_encode(input.data(), input.size());
    // The second half costs almost nothing: 70000 bytes in a handful of tokens.
    EXPECT_LT(packed.size(), 70000u + 1000u);
}

TEST(PackedEncode, NotLargerThanGreedyParse) {
    // The default encoder must never lose to the greedy one at either depth. The greedy output
    // must also decode back to the input.
    for (const Bytes& input : {text_like(60000), stage_like_record(9), random_bytes(40000, 8, 6)}) {
        const Bytes best = packed_block_encode(input.data(), input.size());
        for (int depth : {1, 128}) {
            const Bytes greedy = packed_block_encode_greedy(input.data(), input.size(), depth);
            Bytes out;
            ASSERT_EQ(decode(greedy, out, input.size()), int64_t(input.size()));
            EXPECT_EQ(out, input);
            EXPECT_LE(best.size(), greedy.size()) << depth;
        }
    }
}

}  // namespace
