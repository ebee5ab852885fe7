// The autoplayer's sort gives equal elements the order GCC's std::sort
// gives them (so the desktop plays as before), and sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/repeatable_sort.h"

namespace {

// Each item's id is its position at creation, so the id order after sorting shows how ties among
// equal keys were placed.
struct Item {
    float key;
    int id;
};

// Compares keys only, so items with equal keys are ties whose final order is left to the sorting
// algorithm.
bool by_key(const Item& a, const Item& b) { return a.key < b.key; }

// Shape 0 steps a 32-bit linear congruential generator (wrapping mod 2^32) and takes a key in [0,
// distinct); shapes 1 to 3 replace it: for 7 items, shape 1 gives keys 0,0,0,1,1,1,2; for 5 items,
// shape 2 gives 2,2,1,1,0.
std::vector<Item> make_items(int count, int distinct, uint32_t seed, int shape) {
    std::vector<Item> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The shifted value is below 2^24, so the cast stays non-negative and the remainder stays
        // in range.
        int key = int(seed >> 8) % distinct;
        if (shape == 1) key = i / 3;                    // sorted, in runs
        if (shape == 2) key = (count - i) / 2;          // reversed, in pairs
        if (shape == 3) key = 7;                        // all equal
        items[size_t(i)] = {float(key), i};
    }
    return items;
}

TEST(RepeatableSort, OrdersTiesAsGccsStdSortDoes) {
#ifndef __GLIBCXX__
    // __GLIBCXX__ is defined only by libstdc++; with another library std::sort's tie order is not
    // the one being matched.
    GTEST_SKIP() << "the reference order is libstdc++'s";
#endif
    // Empty and one-item inputs, plus sizes on both sides of 16 and 32.
    const int counts[] = {0, 1, 2, 15, 16, 17, 33, 100, 257, 999};
    for (int count : counts)
        for (int distinct : {1, 3, 40})
            for (int shape = 0; shape < 4; ++shape)
                for (uint32_t seed : {1u, 77u}) {
                    std::vector<Item> expected = make_items(count, distinct, seed, shape);
                    std::vector<Item> got = expected;
                    std::sort(expected.begin(), expected.end(), by_key);
                    repeatable_sort(got.data(), got.data() + got.size(), by_key);
                    std::vector<int> expected_ids, got_ids;
                    for (size_t i = 0; i < got.size(); ++i) {
                        expected_ids.push_back(expected[i].id);
                        got_ids.push_back(got[i].id);
                    }
                    // Ids are compared instead of keys because ties have equal keys and differ
                    // only in their ids.
                    ASSERT_EQ(got_ids, expected_ids) << count << " items, " << distinct << " keys, shape " << shape;
                }
}

// Past the depth limit it finishes with a heapsort: still sorted, every
// element kept.
TEST(RepeatableSort, SortsWhateverTheInput) {
    for (int count : {2, 17, 500, 999}) {
        std::vector<Item> items = make_items(count, 5, 9, 0);
        // The comparator ignores the keys and splits ids into seven classes, so 999 items give
        // about 143 ties per class.
        repeatable_sort(items.data(), items.data() + items.size(), [](const Item& a, const Item& b) {
            return (a.id % 7) < (b.id % 7);
        });
        std::vector<bool> seen(size_t(count), false);
        for (size_t i = 0; i < items.size(); ++i) {
            seen[size_t(items[i].id)] = true;
            if (i > 0) {
                EXPECT_LE(items[i - 1].id % 7, items[i].id % 7);
            }
        }
        // Ids run from 0 to count-1, so count distinct ids seen means no element was lost or
        // duplicated.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), count);
    }
}

}  // namespace
