// Packed blocks: the compressed form of archive entries. A byte-oriented
// LZ77 variant with an escape byte, laid out as
//   u32 decoded size, u32 encoded size (header included), u8 escape byte,
//   then the token stream.
// A literal is any byte other than the escape byte; the escape byte twice is
// the escape byte itself; the escape byte followed by a different code byte
// starts a back-reference (see docs/archive.md for the bit layout).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kPackedHeaderSize = 9;
constexpr uint32_t kPackedMinMatch = 4;
constexpr uint32_t kPackedMaxMatch = 8191 + kPackedMinMatch;
constexpr uint32_t kPackedMaxDistance = 1u << 24;

// The decoded size stored in the block's header (0 when the block is too
// short to hold a header).
uint32_t packed_block_decoded_size(const uint8_t* block, size_t block_size);

// Decodes a whole block into `out` (capacity `out_capacity` bytes). Returns
// the decoded size, or -1 when the block is malformed: header or token
// stream running past `block_size`, a distance width code of 3, a distance
// before the start of the output, or output past the decoded size or the
// capacity. When the tokens end before the decoded size, the rest of it is
// zero. Never reads or writes outside the two buffers.
int64_t packed_block_decode(const uint8_t* block, size_t block_size, uint8_t* out, size_t out_capacity);

// Encodes `size` bytes as a packed block: the escape byte is the least
// frequent byte value, matches are searched over the whole 16 MiB window
// with hash chains, and the token sequence is chosen by cost (shortest
// total output) rather than greedily. Inputs above 4 GiB are not supported
// (returns an empty vector).
std::vector<uint8_t> packed_block_encode(const uint8_t* data, size_t size);

// A plain greedy parse (always the longest match found at the current
// position) over the same hash chains, searched `chain_depth` candidates
// deep (1: only the latest position with the same hash, the classic naive
// encoder). Kept as the reference the encoder is measured against.
std::vector<uint8_t> packed_block_encode_greedy(const uint8_t* data, size_t size, int chain_depth);
