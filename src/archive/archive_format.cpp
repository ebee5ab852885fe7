/*
 * Reads and writes header fields little-endian at fixed offsets, builds the two keys,
 * XOR-scrambles bytes by their absolute file position, and turns names into padded upper-case
 * search names with a check value. Because the scramble depends only on key and offset, any slice
 * of an archive can be descrambled on its own, in any order.
 */
#include "archive/archive_format.h"

#include <cstring>

namespace {

// Key constants. Any values work as long as the packer and the reader
// agree; they are listed in docs/archive.md.
constexpr uint8_t kKeyFill = 0xA5;
constexpr uint8_t kKeyXor2 = 0x3C;
constexpr uint8_t kKeyXor5 = 0x96;
constexpr uint8_t kKeyXor9 = 0x5E;
constexpr uint8_t kKeyXor10 = 0xC7;
constexpr uint8_t kKeyXor11 = 0x21;
constexpr uint8_t kAlternateKeyByte = 0x6B;

uint8_t swap_nibbles(uint8_t b) { return uint8_t(b << 4 | b >> 4); }
uint8_t rotate_right(uint8_t b, int n) { return uint8_t(b >> n | b << (8 - n)); }
uint8_t rotate_left(uint8_t b, int n) { return uint8_t(b << n | b >> (8 - n)); }

bool is_lead_byte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

ArchiveHeader archive_parse_header(const uint8_t bytes[kArchiveHeaderSize]) {
    ArchiveHeader h;
    h.signature = load_u16(bytes);
    h.version = load_u16(bytes + 2);
    h.table_size = load_u32(bytes + 4);
    h.data_offset = load_u32(bytes + 8);
    h.table_offset = load_u32(bytes + 12);
    h.file_table = load_u32(bytes + 16);
    h.directory_table = load_u32(bytes + 20);
    return h;
}

void archive_store_header(const ArchiveHeader& h, uint8_t bytes[kArchiveHeaderSize]) {
    store_u16(bytes, h.signature);
    store_u16(bytes + 2, h.version);
    store_u32(bytes + 4, h.table_size);
    store_u32(bytes + 8, h.data_offset);
    store_u32(bytes + 12, h.table_offset);
    store_u32(bytes + 16, h.file_table);
    store_u32(bytes + 20, h.directory_table);
}

// Every byte starts from the same fill and gets its own transform by index, so the key bytes are
// not all alike.
void archive_default_key(uint8_t key[kArchiveKeySize]) {
    for (size_t i = 0; i < kArchiveKeySize; ++i) key[i] = kKeyFill;
    key[0] = uint8_t(~key[0]);
    key[1] = swap_nibbles(key[1]);
    key[2] ^= kKeyXor2;
    key[3] = uint8_t(~swap_nibbles(key[3]));
    key[4] = uint8_t(~key[4]);
    key[5] ^= kKeyXor5;
    key[6] = uint8_t(~key[6]);
    key[7] = uint8_t(~rotate_right(key[7], 3));
    key[8] = rotate_left(key[8], 3);
    key[9] ^= kKeyXor9;
    key[10] = uint8_t(swap_nibbles(key[10]) ^ kKeyXor10);
    key[11] ^= kKeyXor11;
}

void archive_alternate_key(uint8_t key[kArchiveKeySize]) {
    for (size_t i = 0; i < kArchiveKeySize; ++i) key[i] = kAlternateKeyByte;
}

// k is the key index of the first byte: at offset 30, k = 6, so bytes[0] is XORed with key[6].
void archive_scramble(uint8_t* bytes, size_t size, uint64_t offset, const uint8_t key[kArchiveKeySize]) {
    size_t k = size_t(offset % kArchiveKeySize);
    // The key repeats every 12 bytes, so 24 bytes at a time (three words)
    // see the same key words wherever the run starts: XOR whole words.
    uint8_t stream[3 * kArchiveKeySize];
    // The key is repeated three times (36 bytes), so the 24 bytes starting at any k up to 11 stay
    // inside the buffer.
    for (size_t i = 0; i < sizeof stream; ++i) stream[i] = key[i % kArchiveKeySize];
    uint64_t key_words[3];
    std::memcpy(key_words, stream + k, sizeof key_words);
    size_t i = 0;
    // Each pass consumes 24 bytes, a multiple of 12, so every block starts at the same key index
    // and reuses the same three words.
    for (; i + sizeof key_words <= size; i += sizeof key_words) {
        uint64_t words[3];
        std::memcpy(words, bytes + i, sizeof words);
        for (int w = 0; w < 3; ++w) words[w] ^= key_words[w];
        std::memcpy(bytes + i, words, sizeof words);
    }
    // After the whole blocks k still matches the next byte's position, so the tail continues the
    // same key sequence.
    for (; i < size; ++i) {
        bytes[i] ^= key[k];
        if (++k == kArchiveKeySize) k = 0;
    }
}

std::string archive_upper(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size(); ++i) {
        uint8_t b = uint8_t(out[i]);
        if (is_lead_byte(b)) {
            // A lead byte in the last position pushes i past the end, which just ends the loop.
            ++i;  // the trail byte stays as it is
        } else if (b >= 'a' && b <= 'z') {
            out[i] = char(b - 'a' + 'A');
        }
    }
    return out;
}

std::string archive_search_name(std::string_view name) {
    std::string key = archive_upper(name);
    // Length 5 gives 8 bytes (three zeros); length 4 also gives 8 (four zeros), so at least one
    // zero always follows.
    key.resize((name.size() + 4) / 4 * 4, '\0');
    return key;
}

uint16_t archive_check_value(std::string_view search_name) {
    uint16_t sum = 0;
    // The sum wraps modulo 65536.
    for (char c : search_name) sum = uint16_t(sum + uint8_t(c));
    return sum;
}
