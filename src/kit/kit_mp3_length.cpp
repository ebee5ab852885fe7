// How long an MP3 stream with a LAME (or Xing "Info") tag lasts once the
// encoder's delay and padding are cut: the length a gapless decoder
// (libmpg123) gives. The kit times sounds by their length, and the game's
// timing must not depend on which MP3 decoder SDL2_mixer was built with:
// its bundled decoder, used where no libmpg123 is at hand (the browser),
// keeps the delay and padding and so makes every sound tens of
// milliseconds longer.
#include <cstddef>
#include <cstdint>

#include "kit/kit_internal.h"

namespace kit {

namespace {

uint32_t big_endian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Where the first frame starts: after an ID3v2 tag when there is one.
size_t first_frame_offset(const uint8_t* data, size_t size) {
    if (size < 10 || data[0] != 'I' || data[1] != 'D' || data[2] != '3') return 0;
    const size_t tag = size_t(data[6] & 0x7F) << 21 | size_t(data[7] & 0x7F) << 14 | size_t(data[8] & 0x7F) << 7 |
                       size_t(data[9] & 0x7F);
    return 10 + tag + ((data[5] & 0x10) ? 10 : 0);  // a footer doubles the header
}

}  // namespace

bool mp3_gapless_length(const uint8_t* data, size_t size, int64_t* samples, int* rate) {
    if (!data) return false;
    const size_t frame = first_frame_offset(data, size);
    if (frame >= size || size - frame < 4) return false;
    const uint8_t* header = data + frame;
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0) return false;
    const int version = (header[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (header[1] >> 1) & 3;    // 1 Layer III
    const bool crc = (header[1] & 1) == 0;
    const int rate_index = (header[2] >> 2) & 3;
    const int bitrate_index = header[2] >> 4;
    if (version == 1 || layer != 1 || crc || rate_index == 3 || bitrate_index == 0 || bitrate_index == 15)
        return false;
    static const int kRates[3] = {44100, 48000, 32000};
    const int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
    const bool mono = (header[3] >> 6) == 3;
    const int64_t samples_per_frame = version == 3 ? 1152 : 576;
    const size_t side_info = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);

    // The tag: "Xing" or "Info", its flags, the frame count, then the
    // optional byte count, table of contents and quality, then LAME's.
    size_t at = frame + 4 + side_info;
    auto has = [&](size_t bytes) { return at <= size && size - at >= bytes; };
    if (!has(12)) return false;
    const uint8_t* tag = data + at;
    const bool xing = tag[0] == 'X' && tag[1] == 'i' && tag[2] == 'n' && tag[3] == 'g';
    const bool info = tag[0] == 'I' && tag[1] == 'n' && tag[2] == 'f' && tag[3] == 'o';
    if (!xing && !info) return false;
    const uint32_t flags = big_endian(tag + 4);
    if (!(flags & 1)) return false;  // no frame count
    const int64_t frames = big_endian(tag + 8);
    at += 12;
    if (flags & 2) at += 4;
    if (flags & 4) at += 100;
    if (flags & 8) at += 4;
    if (!has(24)) return false;
    const uint8_t* lame = data + at;
    if (!(lame[0] == 'L' && lame[1] == 'A' && lame[2] == 'M' && lame[3] == 'E')) return false;
    const int64_t delay = int64_t(lame[21]) << 4 | lame[22] >> 4;
    const int64_t padding = int64_t(lame[22] & 0x0F) << 8 | lame[23];
    const int64_t length = frames * samples_per_frame - delay - padding;
    if (frames <= 0 || length <= 0) return false;
    *samples = length;
    *rate = kRates[rate_index] / divisor;
    return true;
}

}  // namespace kit
