// Encoder for packed blocks.
//
// Matches are found with hash chains over 4-byte prefixes, reaching back
// over the whole 16 MiB window. For every position the finder keeps the
// longest match in each distance width (1, 2 or 3 distance bytes), since a
// token's size depends only on its distance width and on whether its length
// needs the extra length byte. A forward shortest-path pass over the input
// then picks the token sequence of least total size.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "archive/packed_block.h"

namespace {

constexpr int kChainDepth = 128;
// Once a match this long is found at a position, the next positions inside
// it inherit the shortened match instead of searching again (keeps long runs
// linear).
constexpr uint32_t kInheritLength = 256;
constexpr uint32_t kLongLengthField = 32;  // length fields from here need the extra byte

struct Candidate {
    uint32_t length = 0;
    uint32_t distance = 0;
};
using Candidates = std::array<Candidate, 3>;  // by distance width code

int distance_width_code(uint32_t distance) {
    uint32_t field = distance - 1;
    return field < 0x100 ? 0 : field < 0x10000 ? 1 : 2;
}

uint32_t match_cost(uint32_t length, uint32_t distance) {
    return 2 + uint32_t(distance_width_code(distance)) + 1 + (length - kPackedMinMatch >= kLongLengthField ? 1 : 0);
}

uint32_t load_u32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

uint8_t least_frequent_byte(const uint8_t* data, size_t size) {
    std::array<size_t, 256> counts{};
    for (size_t i = 0; i < size; ++i) ++counts[data[i]];
    return uint8_t(std::min_element(counts.begin(), counts.end()) - counts.begin());
}

class MatchFinder {
public:
    MatchFinder(const uint8_t* data, size_t size, int chain_depth = kChainDepth)
        : data_(data), size_(size), chain_depth_(chain_depth), prev_(size, -1) {
        size_t bits = 12;
        while (bits < 20 && (size_t(1) << bits) < size) ++bits;
        hash_bits_ = int(bits);
        head_.assign(size_t(1) << bits, -1);
    }

    // Adds position i to the chains (needs 4 bytes from i).
    void insert(size_t i) {
        uint32_t h = hash(i);
        prev_[i] = head_[h];
        head_[h] = int32_t(i);
    }

    // Longest match per distance width for position i; positions before i
    // must have been inserted, i itself not yet.
    Candidates find(size_t i) const {
        Candidates best{};
        const uint32_t max_length = uint32_t(std::min<size_t>(kPackedMaxMatch, size_ - i));
        if (max_length < kPackedMinMatch) return best;
        uint32_t longest = kPackedMinMatch - 1;
        const uint32_t first = load_u32(data_ + i);
        int32_t candidate = head_[hash(i)];
        for (int depth = 0; candidate >= 0 && depth < chain_depth_; ++depth, candidate = prev_[size_t(candidate)]) {
            const uint32_t distance = uint32_t(i - size_t(candidate));
            if (distance > kPackedMaxDistance) break;
            const uint8_t* a = data_ + candidate;
            if (load_u32(a) != first || a[longest] != data_[i + longest]) continue;
            uint32_t length = 4;
            while (length < max_length && a[length] == data_[i + length]) ++length;
            if (length <= longest) continue;
            longest = length;
            best[size_t(distance_width_code(distance))] = {length, distance};
            if (length == max_length) break;
        }
        return best;
    }

private:
    uint32_t hash(size_t i) const { return (load_u32(data_ + i) * 2654435761u) >> (32 - hash_bits_); }

    const uint8_t* data_;
    size_t size_;
    int chain_depth_;
    int hash_bits_ = 12;
    std::vector<int32_t> head_;
    std::vector<int32_t> prev_;
};

struct Step {
    uint32_t length = 0;  // 1 for a literal
    uint32_t distance = 0;
};

void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) out[at + size_t(k)] = uint8_t(value >> (8 * k));
}

void emit_match(std::vector<uint8_t>& out, uint8_t escape, uint32_t length, uint32_t distance) {
    const uint32_t length_field = length - kPackedMinMatch;
    const uint32_t width = uint32_t(distance_width_code(distance));
    uint32_t n = (length_field & 31) << 3 | width;
    if (length_field >= kLongLengthField) n |= 4;
    out.push_back(escape);
    out.push_back(uint8_t(n >= escape ? n + 1 : n));  // codes at or above the escape are stored one higher
    if (length_field >= kLongLengthField) out.push_back(uint8_t(length_field >> 5));
    const uint32_t field = distance - 1;
    for (uint32_t k = 0; k <= width; ++k) out.push_back(uint8_t(field >> (8 * k)));
}

std::vector<uint8_t> emit(const uint8_t* data, size_t size, uint8_t escape, const std::vector<Step>& steps) {
    std::vector<uint8_t> out(kPackedHeaderSize);
    out.reserve(size / 2 + 64);
    size_t pos = 0;
    for (const Step& step : steps) {
        if (step.length == 1) {
            out.push_back(data[pos]);
            if (data[pos] == escape) out.push_back(escape);
        } else {
            emit_match(out, escape, step.length, step.distance);
        }
        pos += step.length;
    }
    put_u32(out, 0, uint32_t(size));
    put_u32(out, 4, uint32_t(out.size()));
    out[8] = escape;
    return out;
}

}  // namespace

std::vector<uint8_t> packed_block_encode(const uint8_t* data, size_t size) {
    if (size > std::numeric_limits<uint32_t>::max() / 2) return {};
    const uint8_t escape = least_frequent_byte(data, size);

    // cost[i]: least encoded size of data[0..i); arrival[i]: the last token
    // on that cheapest path.
    constexpr uint32_t kUnreached = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> cost(size + 1, kUnreached);
    std::vector<Step> arrival(size + 1);
    cost[0] = 0;

    auto relax = [&](size_t to, uint32_t value, Step step) {
        if (value < cost[to]) {
            cost[to] = value;
            arrival[to] = step;
        }
    };

    MatchFinder finder(data, size);
    Candidate inherited{};  // a long match carried over from an earlier position
    for (size_t i = 0; i < size; ++i) {
        relax(i + 1, cost[i] + (data[i] == escape ? 2 : 1), {1, 0});
        if (size - i < kPackedMinMatch) continue;

        Candidates found{};
        if (inherited.length > kInheritLength) {
            --inherited.length;
            found[size_t(distance_width_code(inherited.distance))] = inherited;
        } else {
            found = finder.find(i);
            inherited = {};
            for (const Candidate& c : found)
                if (c.length >= kInheritLength) inherited = c;
        }
        finder.insert(i);

        for (const Candidate& c : found) {
            if (c.length < kPackedMinMatch) continue;
            // Every prefix of a match is a match too: try all the short
            // lengths (where cutting a match early may pay off) and the
            // whole match.
            const uint32_t short_limit = std::min<uint32_t>(c.length, kPackedMinMatch + kLongLengthField + 4);
            for (uint32_t length = kPackedMinMatch; length <= short_limit; ++length)
                relax(i + length, cost[i] + match_cost(length, c.distance), {length, c.distance});
            if (c.length > short_limit)
                relax(i + c.length, cost[i] + match_cost(c.length, c.distance), {c.length, c.distance});
        }
    }

    std::vector<Step> steps;
    for (size_t pos = size; pos > 0; pos -= arrival[pos].length) steps.push_back(arrival[pos]);
    std::reverse(steps.begin(), steps.end());
    return emit(data, size, escape, steps);
}

std::vector<uint8_t> packed_block_encode_greedy(const uint8_t* data, size_t size, int chain_depth) {
    if (size > std::numeric_limits<uint32_t>::max() / 2) return {};
    const uint8_t escape = least_frequent_byte(data, size);
    MatchFinder finder(data, size, std::max(chain_depth, 1));
    std::vector<Step> steps;
    size_t i = 0;
    while (i < size) {
        Candidate best{};
        if (size - i >= kPackedMinMatch)
            for (const Candidate& c : finder.find(i))
                if (c.length > best.length) best = c;
        const uint32_t advance = best.length >= kPackedMinMatch ? best.length : 1;
        steps.push_back(advance == 1 ? Step{1, 0} : Step{best.length, best.distance});
        for (size_t k = i; k < i + advance && size - k >= kPackedMinMatch; ++k) finder.insert(k);
        i += advance;
    }
    return emit(data, size, escape, steps);
}
