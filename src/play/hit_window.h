// Which of the 2 x 2 cells around a ball's centre the centre can hit: the
// hit test's window, shared by the hit test and the ball pass, which
// looks first whether a step can hit anything at all.
#pragma once

#include <array>
#include <cstdint>

#include "play/hit_test.h"
#include "stage/stage_record.h"

namespace hit_window {

// The hit test works from where the centre lies against whole pixels: a
// zone's edges are whole numbers, so for a centre v with k = floor(v),
// v >= a holds exactly when k >= a, and v <= b exactly when k <= b for v
// = k, k + 1 <= b for v between k and k + 1. A centre is thus placed by
// k and whether it lies on k; tables made from that answer which cells'
// zones hold it, with no float test per cell.
//
// The four zones of a cell starting at (x0, y0) form two boxes: top and
// bottom together span x0 - 5 .. x0 + 37 across and y0 - 7 .. y0 + 38
// down (the "wide" box), left and right x0 - 7 .. x0 + 39 across and
// y0 - 6 .. y0 + 38 down (the "tall" box). A centre lies in the zones of
// at most two neighbouring columns and two neighbouring rows.

inline constexpr int kCellStart = 32;
inline constexpr int kCellSize = 32;

// Where a whole-pixel place along one axis stands: the first of the two
// neighbouring cells looked at, and for each of the two whether the place
// lies in its wide box's span (bit 0 / bit 2) and its tall box's span
// (bit 1 / bit 3) along this axis.
struct AxisPlace {
    uint8_t first;
    uint8_t spans;
};

struct Reach {
    int wide_low, wide_high, tall_low, tall_high;
    constexpr int furthest_before() const { return wide_low < tall_low ? wide_low : tall_low; }
    constexpr int furthest_after() const { return wide_high > tall_high ? wide_high : tall_high; }
};
inline constexpr Reach kAcross = {-5, 37, -7, 39};
inline constexpr Reach kDown = {-7, 38, -6, 38};
// The first whole-pixel place a zone reaches, on either axis.
inline constexpr int kLowestPlace =
    kCellStart + (kAcross.furthest_before() < kDown.furthest_before() ? kAcross.furthest_before() : kDown.furthest_before());

constexpr bool holds(int k, bool between, int low, int high) { return k >= low && k + int(between) <= high; }

// Place index 2 * (k - kLowestPlace) + between.
template <int Cells, Reach reach>
constexpr auto make_axis_places() {
    constexpr int kHighestPlace = kCellStart + kCellSize * (Cells - 1) + reach.furthest_after();
    std::array<AxisPlace, 2 * (kHighestPlace - kLowestPlace + 1)> places{};
    for (int index = 0; index < int(places.size()); ++index) {
        const int k = kLowestPlace + index / 2;
        const bool between = index % 2 != 0;
        auto spanned = [&](int cell, bool tall) {
            const int start = kCellStart + kCellSize * cell;
            return tall ? holds(k, between, start + reach.tall_low, start + reach.tall_high)
                        : holds(k, between, start + reach.wide_low, start + reach.wide_high);
        };
        int first = -1;
        for (int cell = Cells - 1; cell >= 0; --cell)
            if (spanned(cell, false) || spanned(cell, true)) first = cell;
        if (first < 0) continue;  // spans nothing: no bits
        if (first > Cells - 2) first = Cells - 2;  // keep the pair inside the grid
        int spans = 0;
        for (int second = 0; second < 2; ++second) {
            spans |= int(spanned(first + second, false)) << (2 * second);
            spans |= int(spanned(first + second, true)) << (2 * second + 1);
        }
        places[index] = {uint8_t(first), uint8_t(spans)};
    }
    return places;
}

inline constexpr auto kColumnPlaces = make_axis_places<kGridColumns, kAcross>();
inline constexpr auto kRowPlaces = make_axis_places<kGridRows, kDown>();

// From the spans across (high nibble) and down (low nibble): bit
// 2 * column + row set when that cell of the 2 x 2 has a box holding the
// centre both ways. Bit order is the full scan's order.
constexpr auto make_cells_holding() {
    std::array<uint8_t, 256> table{};
    for (int index = 0; index < 256; ++index) {
        const int across = index >> 4, down = index & 15;
        int cells = 0;
        for (int column = 0; column < 2; ++column)
            for (int row = 0; row < 2; ++row) {
                const bool wide = (across >> (2 * column) & 1) && (down >> (2 * row) & 1);
                const bool tall = (across >> (2 * column + 1) & 1) && (down >> (2 * row + 1) & 1);
                cells |= int(wide || tall) << (2 * column + row);
            }
        table[index] = uint8_t(cells);
    }
    return table;
}
inline constexpr auto kCellsHolding = make_cells_holding();

// The place of centre `v` in a table of `count` places, or nullptr when
// no cell's zone can hold it (NaN included).
[[gnu::always_inline]] inline const AxisPlace* place_of(float v, const AxisPlace* places, int count) {
    if (!(v >= float(kLowestPlace)) || !(v < float(kLowestPlace + count / 2))) return nullptr;
    const int k = int(v);  // v is positive here: truncation rounds down
    return &places[2 * (k - kLowestPlace) + int(float(k) != v)];
}

// cell_takes_part as a bit, without branches: whether a cell nearby holds
// a live block cannot be foreseen.
inline unsigned takes_part_bit(int32_t value, unsigned second_pass) {
    // A stage file's cell holds any 32-bit value: the range test is made in
    // unsigned arithmetic, which wraps instead of overflowing.
    const unsigned deflector =
        uint32_t(value) - uint32_t(BLOCK_DEFLECT_RIGHT) <= uint32_t(BLOCK_DEFLECT_DOWN - BLOCK_DEFLECT_RIGHT);
    return unsigned(value >= 1) & ~(second_pass & deflector);
}

// Centres strictly inside this box are held only by the zones of the 2 x 2
// window it was made for, whose cells took no part in the first pass: while
// the grid stays as it is, the first pass hits nothing there. Empty when
// made, holding no centre.
struct QuietBox {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    bool holds(float x, float y) const { return (left < x) & (x < right) & (top < y) & (y < bottom); }
};

// The cells of the 2 x 2 window whose zones hold (x, y) and which take
// part in this pass: bit 2 * column + row, counted from (first_column,
// first_row), in the full scan's order; 0 when none. When `quiet` is given
// and no cell of the window takes part, it gets the window's quiet box:
// the centres no cell outside the window reaches, from the furthest reach
// after the cell before the window to the furthest reach before the cell
// after it.
[[gnu::always_inline]] inline unsigned cells_hit(float x, float y, int pass, int& first_column, int& first_row,
                                                 QuietBox* quiet = nullptr) {
    const AxisPlace* across = place_of(x, kColumnPlaces.data(), int(kColumnPlaces.size()));
    const AxisPlace* down = place_of(y, kRowPlaces.data(), int(kRowPlaces.size()));
    if (across == nullptr || down == nullptr) return 0;
    const unsigned holding = kCellsHolding[across->spans << 4 | down->spans];
    first_column = across->first;
    first_row = down->first;
    const int32_t* cells = &stage_record.cell_grid[cell_index(first_column, first_row)];
    const unsigned second_pass = pass == HIT_SECOND_PASS;
    const unsigned taking_part = takes_part_bit(cells[0], second_pass) | takes_part_bit(cells[1], second_pass) << 1 |
                                 takes_part_bit(cells[kGridRows], second_pass) << 2 |
                                 takes_part_bit(cells[kGridRows + 1], second_pass) << 3;
    if (quiet != nullptr && taking_part == 0) {
        quiet->left = float(kCellStart + kCellSize * (first_column - 1) + kAcross.furthest_after());
        quiet->right = float(kCellStart + kCellSize * (first_column + 2) + kAcross.furthest_before());
        quiet->top = float(kCellStart + kCellSize * (first_row - 1) + kDown.furthest_after());
        quiet->bottom = float(kCellStart + kCellSize * (first_row + 2) + kDown.furthest_before());
    }
    return holding & taking_part;
}

}  // namespace hit_window
