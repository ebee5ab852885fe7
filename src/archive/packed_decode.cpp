// Decoder for packed blocks. One pass, no allocation: literals are scanned
// and copied a word at a time, back-references are copied in words or, when
// they overlap closely, in growing chunks.
#include <cstring>

#include "archive/packed_block.h"

namespace {

// Matches up to this long are copied in words; longer ones with memcpy or
// memset in a few large pieces.
constexpr size_t kShortMatch = 64;

uint32_t load_u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Writes `length` bytes at `out`, each equal to the byte `distance` places
// before it, exactly as a byte-by-byte copy would. When the source overlaps
// the destination the period-`distance` pattern is grown in chunks: each
// chunk copies `distance` bytes from `distance` back (no overlap), and
// since the last 2 * distance bytes then repeat with that period, the next
// chunk may copy from twice as far back.
inline void copy_match(uint8_t* out, size_t distance, size_t length) {
    if (distance >= length) {
        std::memcpy(out, out - distance, length);
        return;
    }
    if (distance == 1) {
        std::memset(out, out[-1], length);
        return;
    }
    while (length > distance) {
        std::memcpy(out, out - distance, distance);
        out += distance;
        length -= distance;
        distance *= 2;
    }
    std::memcpy(out, out - distance, length);
}

}  // namespace

uint32_t packed_block_decoded_size(const uint8_t* block, size_t block_size) {
    return block_size < kPackedHeaderSize ? 0 : load_u32(block);
}

int64_t packed_block_decode(const uint8_t* block, size_t block_size, uint8_t* out, size_t out_capacity) {
    if (block_size < kPackedHeaderSize) return -1;
    const uint32_t decoded_size = load_u32(block);
    const uint32_t encoded_size = load_u32(block + 4);
    if (encoded_size < kPackedHeaderSize || encoded_size > block_size || decoded_size > out_capacity) return -1;
    const uint8_t escape = block[8];

    const uint8_t* in = block + kPackedHeaderSize;
    const uint8_t* const in_end = block + encoded_size;
    uint8_t* o = out;
    uint8_t* const o_end = out + decoded_size;
    const uint64_t escape_pattern = 0x0101010101010101ull * escape;

    while (true) {
        // Literals eight at a time while there is room on both sides: the
        // word is stored whole, but only the bytes before the first escape
        // byte count (the rest are overwritten by what follows).
        while (in_end - in >= 8 && o_end - o >= 8) {
            uint64_t word;
            std::memcpy(&word, in, 8);
            std::memcpy(o, &word, 8);
            const uint64_t x = word ^ escape_pattern;
            const uint64_t zero_bytes = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
            if (zero_bytes) {
                const size_t k = size_t(__builtin_ctzll(zero_bytes)) >> 3;
                o += k;
                in += k;
                break;
            }
            o += 8;
            in += 8;
        }
        if (in == in_end) break;
        if (*in != escape) {
            if (o == o_end) return -1;
            *o++ = *in++;
            continue;
        }

        if (in_end - in < 2) return -1;
        const uint8_t code = in[1];
        in += 2;
        if (code == escape) {
            if (o == o_end) return -1;
            *o++ = escape;
            continue;
        }
        const uint32_t n = code > escape ? code - 1u : code;
        uint32_t length_field = n >> 3;
        if (n & 4) {
            if (in == in_end) return -1;
            length_field |= uint32_t(*in++) << 5;
        }
        const uint32_t width_code = n & 3;
        if (width_code == 3) return -1;
        const size_t width = width_code + 1;
        if (size_t(in_end - in) < width) return -1;
        uint32_t distance_field = in[0];
        if (width > 1) distance_field |= uint32_t(in[1]) << 8;
        if (width > 2) distance_field |= uint32_t(in[2]) << 16;
        in += width;

        const size_t length = size_t(length_field) + kPackedMinMatch;
        const size_t distance = size_t(distance_field) + 1;
        if (distance > size_t(o - out) || length > size_t(o_end - o)) return -1;
        if (length <= kShortMatch && size_t(o_end - o) >= length + 8) {
            // Eight bytes at a time, possibly a few past the match (still
            // inside the output, overwritten later). Each word's source lies
            // wholly before its destination, so the copy repeats the output
            // exactly as a byte loop would. A distance below 8 first lays
            // down 8 bytes one by one; the output then repeats with a period
            // of the smallest multiple of the distance that is at least 8.
            size_t step = distance;
            size_t k = 0;
            if (distance < 8) {
                const uint8_t* source = o - distance;
                for (; k < 8; ++k) o[k] = source[k];
                while (step < 8) step += distance;
            }
            for (; k < length; k += 8) std::memcpy(o + k, o + k - step, 8);
        } else {
            copy_match(o, distance, length);
        }
        o += length;
    }
    // Tokens that end before the decoded size leave the rest of the output
    // zero rather than unwritten (or holding the word copies' spill).
    if (o != o_end) std::memset(o, 0, size_t(o_end - o));
    return decoded_size;
}
