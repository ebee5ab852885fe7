// Every value a cell of the stage grid can hold, named once, with the
// properties that play, the editor, the autoplayer and the stage tool read.
// Values outside 0..100 come only from damaged or hand-made files: they are
// no block kind and draw nothing, but still stop balls (see block_is_solid).
#pragma once

#include <array>
#include <cstdint>

enum BlockValue : int32_t {
    BLOCK_EMPTY = 0,
    BLOCK_NORMAL_FIRST = 1,  // ten colours, one hit, 10 points
    BLOCK_NORMAL_LAST = 10,
    BLOCK_STEEL_FIRST = 11,  // indestructible, 1 point a hit
    BLOCK_STEEL_LAST = 20,
    BLOCK_SOFT_FIRST = 21,   // breaks without turning the ball, 5 points
    BLOCK_SOFT_LAST = 30,
    BLOCK_FIVE_HIT_FRESH = 31,  // 31..34 step on by one a hit
    BLOCK_FIVE_HIT_LAST = 35,   // breaks on the fifth hit, 15 points
    BLOCK_DEFLECT_RIGHT = 36,
    BLOCK_DEFLECT_LEFT = 37,
    BLOCK_DEFLECT_UP = 38,
    BLOCK_DEFLECT_DOWN = 39,
    BLOCK_TELEPORT = 40,
    BLOCK_TELEPORT_EXTRA = 41,
    BLOCK_EXTRA_BALL = 42,
    BLOCK_GENERATOR = 43,
    BLOCK_GOAL = 44,
    BLOCK_EATER = 45,
    BLOCK_BAR_WIDER = 46,
    BLOCK_BAR_NARROWER = 47,
    BLOCK_FASTER = 48,
    BLOCK_SLOWER = 49,
    BLOCK_PIERCING = 50,
    BLOCK_BARRIER = 51,
    BLOCK_ALL_UP = 52,
    BLOCK_ALL_DOWN = 53,
    BLOCK_BOMB = 54,
    BLOCK_COLUMN_BLASTER = 55,
    BLOCK_ROW_BLASTER = 56,
    BLOCK_RECALL = 57,
    BLOCK_CURTAIN_ON = 58,
    BLOCK_CURTAIN_OFF = 59,
    BLOCK_REFILL = 60,
    BLOCK_FLASH = 61,             // shows only while a hit makes it blink
    BLOCK_HIDDEN = 62,            // invisible until hit, then a revealed block
    BLOCK_HIDDEN_SWITCHING = 63,  // invisible until hit, then a switching block
    BLOCK_WALL = 64,
    BLOCK_REVEALED = 65,
    BLOCK_SWITCHING = 66,         // a hit turns it back into 63
    BLOCK_COLOUR = 67,            // drawn in its cell's colour, 10 points
    BLOCK_MIRROR_ON = 68,
    BLOCK_MIRROR_OFF = 69,
    BLOCK_MISSILE = 70,
    BLOCK_REGROWTH = 71,
    BLOCK_PLAIN_FIRST = 72,  // plain coloured walls a hit leaves alone
    BLOCK_PLAIN_LAST = 100,
};

inline constexpr int kBlockValueCount = 101;  // 0..100

// Properties of a block kind.
enum BlockFlag : uint8_t {
    BLOCK_REQUIRED = 1,         // must be broken to clear the stage
    BLOCK_PASSABLE = 2,         // a ball goes through without turning
    BLOCK_PIERCEABLE = 4,       // a piercing ball goes through without turning
    BLOCK_SPARED_BY_BOMB = 8,   // a bomb's blast leaves it standing
    BLOCK_UNSEEN = 16,          // not shown by its own picture: a line blast
                                // breaks it in the look of the revealed block
    BLOCK_NOT_PLACEABLE = 32,   // only play makes it; the editor's palette refuses it
};

// One row per kind (a family of ten takes one row): the values it covers,
// its code in stage sources (a family's letter takes a digit 0..9: N3 is
// value 4), its name and its flags.
struct BlockKind {
    int32_t first, last;
    const char* code;
    const char* name;
    uint8_t flags;
};

inline constexpr BlockKind kBlockKinds[] = {
    {0, 0, "..", "empty", 0},
    {1, 10, "N", "normal block", BLOCK_REQUIRED | BLOCK_PIERCEABLE},
    {11, 20, "I", "indestructible block", BLOCK_SPARED_BY_BOMB},
    {21, 30, "S", "soft block", BLOCK_REQUIRED | BLOCK_PASSABLE | BLOCK_PIERCEABLE},
    {31, 31, "F1", "five-hit block, fresh", BLOCK_REQUIRED | BLOCK_PIERCEABLE},
    {32, 32, "F2", "five-hit block, hit once", BLOCK_REQUIRED | BLOCK_PIERCEABLE},
    {33, 33, "F3", "five-hit block, hit twice", BLOCK_REQUIRED | BLOCK_PIERCEABLE},
    {34, 34, "F4", "five-hit block, hit three times", BLOCK_REQUIRED | BLOCK_PIERCEABLE},
    {35, 35, "F5", "five-hit block, last hit", BLOCK_REQUIRED | BLOCK_PIERCEABLE},
    {36, 36, ">>", "deflector right", BLOCK_PASSABLE | BLOCK_PIERCEABLE | BLOCK_SPARED_BY_BOMB},
    {37, 37, "<<", "deflector left", BLOCK_PASSABLE | BLOCK_PIERCEABLE | BLOCK_SPARED_BY_BOMB},
    {38, 38, "^^", "deflector up", BLOCK_PASSABLE | BLOCK_PIERCEABLE | BLOCK_SPARED_BY_BOMB},
    {39, 39, "vv", "deflector down", BLOCK_PASSABLE | BLOCK_PIERCEABLE | BLOCK_SPARED_BY_BOMB},
    {40, 40, "T.", "teleporter", BLOCK_PIERCEABLE | BLOCK_SPARED_BY_BOMB},
    {41, 41, "T+", "teleporter with extra ball", BLOCK_PIERCEABLE | BLOCK_SPARED_BY_BOMB},
    {42, 42, "B+", "extra ball", BLOCK_PIERCEABLE},
    {43, 43, "GN", "ball generator", BLOCK_PASSABLE | BLOCK_PIERCEABLE},
    {44, 44, "GL", "goal", BLOCK_PIERCEABLE},
    {45, 45, "EA", "ball eater", BLOCK_PIERCEABLE | BLOCK_SPARED_BY_BOMB},
    {46, 46, "W+", "bar wider", BLOCK_PIERCEABLE},
    {47, 47, "W-", "bar narrower", BLOCK_PIERCEABLE},
    {48, 48, "V+", "faster", BLOCK_PIERCEABLE},
    {49, 49, "V-", "slower", BLOCK_PIERCEABLE},
    {50, 50, "PI", "piercing", BLOCK_PIERCEABLE},
    {51, 51, "BA", "barrier", BLOCK_PIERCEABLE},
    {52, 52, "UP", "all balls up", BLOCK_PIERCEABLE},
    {53, 53, "DN", "all balls down", BLOCK_PIERCEABLE},
    {54, 54, "BO", "bomb", BLOCK_PIERCEABLE},
    {55, 55, "BC", "column blaster", BLOCK_PIERCEABLE},
    {56, 56, "BR", "row blaster", BLOCK_PIERCEABLE},
    {57, 57, "RC", "recall", BLOCK_PIERCEABLE},
    {58, 58, "C+", "curtain on", BLOCK_PIERCEABLE},
    {59, 59, "C-", "curtain off", BLOCK_PIERCEABLE},
    {60, 60, "RF", "refill", BLOCK_PIERCEABLE},
    {61, 61, "FL", "flash block", BLOCK_SPARED_BY_BOMB | BLOCK_UNSEEN},
    {62, 62, "H.", "hidden block", BLOCK_SPARED_BY_BOMB | BLOCK_UNSEEN},
    {63, 63, "HS", "hidden switching block", BLOCK_SPARED_BY_BOMB | BLOCK_UNSEEN},
    {64, 64, "WL", "plain wall", BLOCK_SPARED_BY_BOMB | BLOCK_NOT_PLACEABLE},
    {65, 65, "RV", "revealed block", BLOCK_SPARED_BY_BOMB | BLOCK_NOT_PLACEABLE},
    {66, 66, "SW", "switching block", BLOCK_SPARED_BY_BOMB | BLOCK_NOT_PLACEABLE},
    {67, 67, "CB", "colour block", BLOCK_REQUIRED | BLOCK_PIERCEABLE},
    {68, 68, "M+", "mirror on", BLOCK_PIERCEABLE},
    {69, 69, "M-", "mirror off", BLOCK_PIERCEABLE},
    {70, 70, "MS", "missile", BLOCK_PIERCEABLE},
    {71, 71, "RG", "regrowth", BLOCK_PIERCEABLE},
    {72, 100, "", "plain block", BLOCK_PIERCEABLE},
};

namespace block_kinds_detail {
// The rows cover 0..100 in order, each value once.
constexpr bool rows_cover_every_value() {
    int32_t next = 0;
    for (const BlockKind& kind : kBlockKinds) {
        if (kind.first != next || kind.last < kind.first) return false;
        next = kind.last + 1;
    }
    return next == kBlockValueCount;
}
static_assert(rows_cover_every_value(), "every block value has exactly one kind");

constexpr std::array<uint8_t, kBlockValueCount> flags_by_value() {
    std::array<uint8_t, kBlockValueCount> flags{};
    for (const BlockKind& kind : kBlockKinds)
        for (int32_t value = kind.first; value <= kind.last; ++value) flags[value] = kind.flags;
    return flags;
}
}  // namespace block_kinds_detail

inline constexpr std::array<uint8_t, kBlockValueCount> kBlockFlags = block_kinds_detail::flags_by_value();

inline constexpr bool is_block_value(int32_t value) { return value >= 0 && value < kBlockValueCount; }

inline constexpr bool block_has(int32_t value, uint8_t flag) {
    return is_block_value(value) && (kBlockFlags[value] & flag) != 0;
}

// The kind row that covers `value`, or nullptr outside 0..100.
inline constexpr const BlockKind* block_kind(int32_t value) {
    for (const BlockKind& kind : kBlockKinds)
        if (value >= kind.first && value <= kind.last) return &kind;
    return nullptr;
}

// Must be broken to clear the stage: normal, soft, five-hit and colour.
inline constexpr bool block_is_required(int32_t value) { return block_has(value, BLOCK_REQUIRED); }

// Whether a ball that hits `value` turns away; `piercing` for a ball of the
// piercing power. Values past 100 stop every ball but 101, which a piercing
// ball goes through like a plain block.
inline constexpr bool block_turns_ball(int32_t value, bool piercing) {
    if (!is_block_value(value)) return !(piercing && value == kBlockValueCount);
    if (block_has(value, BLOCK_PASSABLE)) return false;
    return !(piercing && block_has(value, BLOCK_PIERCEABLE));
}

// Empty and broken cells count as spared: there is nothing left to break.
inline constexpr bool block_spared_by_bomb(int32_t value) {
    return value <= 0 || block_has(value, BLOCK_SPARED_BY_BOMB);
}
