// The on-disk layout of asset archives, shared by the reader and the
// packer. The full description is in docs/archive.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr uint16_t kArchiveSignature = 0x5844;  // the bytes 'D' 'X'
constexpr uint16_t kArchiveMaxVersion = 3;
constexpr size_t kArchiveHeaderSize = 24;
constexpr size_t kArchiveKeySize = 12;
constexpr size_t kDirectoryRecordSize = 16;
// Largest table block a reader accepts and the packer writes: room for some
// hundred thousand entries with long names, far beyond any asset folder. A
// header that claims more is refused before anything is allocated or read,
// so a padded file cannot make the reader go through gigabytes.
constexpr uint32_t kArchiveMaxTableSize = uint32_t(64) << 20;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kNotCompressed = 0xFFFFFFFF;
constexpr uint32_t kNoParent = 0xFFFFFFFF;

// File entries are 40 bytes up to version 1; versions 2 and 3 add the
// compressed size.
inline size_t archive_entry_size(uint16_t version) { return version >= 2 ? 44 : 40; }

// Field offsets inside a file entry.
constexpr size_t kEntryNameOffset = 0;
constexpr size_t kEntryAttributes = 4;
constexpr size_t kEntryTimes = 8;  // three u64 file times
constexpr size_t kEntryDataOffset = 32;
constexpr size_t kEntrySize = 36;
constexpr size_t kEntryCompressedSize = 40;

// Field offsets inside a directory record.
constexpr size_t kDirectorySelf = 0;  // not needed for reading
constexpr size_t kDirectoryParent = 4;
constexpr size_t kDirectoryCount = 8;
constexpr size_t kDirectoryFirst = 12;

struct ArchiveHeader {
    uint16_t signature = 0;
    uint16_t version = 0;
    uint32_t table_size = 0;
    uint32_t data_offset = 0;    // absolute
    uint32_t table_offset = 0;   // absolute
    uint32_t file_table = 0;     // relative to the table block
    uint32_t directory_table = 0;  // relative to the table block
};

ArchiveHeader archive_parse_header(const uint8_t bytes[kArchiveHeaderSize]);
void archive_store_header(const ArchiveHeader& header, uint8_t bytes[kArchiveHeaderSize]);

// The built-in key (a fill byte put through a fixed per-byte transform)
// and the alternate key tried when the built-in one does not give the
// signature.
void archive_default_key(uint8_t key[kArchiveKeySize]);
void archive_alternate_key(uint8_t key[kArchiveKeySize]);

// XORs `size` bytes that stand at absolute file offset `offset` with the
// key; the same call scrambles and descrambles.
void archive_scramble(uint8_t* bytes, size_t size, uint64_t offset, const uint8_t key[kArchiveKeySize]);

// Upper-cases a name as names are compared inside archives: ASCII a-z
// become A-Z, a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC) is copied with
// the byte after it unchanged, every other byte is copied. Same length.
std::string archive_upper(std::string_view name);

// The search name of a name: upper-cased, zero-padded to a multiple of 4
// with at least one zero byte ((length + 4) / 4 units of 4 bytes).
std::string archive_search_name(std::string_view name);
// 16-bit sum of the bytes of a search name.
uint16_t archive_check_value(std::string_view search_name);

inline uint16_t load_u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t load_u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void store_u16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void store_u32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (8 * k));
}
