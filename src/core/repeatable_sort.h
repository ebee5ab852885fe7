// An introsort whose order for equal elements is the same with every
// compiler and standard library. std::sort leaves the order of equal
// elements to the library, and libstdc++ (the desktop's) and libc++ (the
// browser's) leave them differently; where that order steers the game
// (the autoplayer's choice between balls due at the same pass), it must
// not depend on the platform. The steps are those of GCC's std::sort
// (median-of-three quicksort down to runs of 16, a heapsort past twice
// log2 of the length in depth, then one insertion sort), so the desktop's
// results stay as they were.
#pragma once

#include <cstddef>
#include <utility>

namespace repeatable_sort_detail {

template <typename T, typename Less>
void sift_up(T* first, std::ptrdiff_t hole, std::ptrdiff_t top, T value, Less less) {
    std::ptrdiff_t parent = (hole - 1) / 2;
    while (hole > top && less(first[parent], value)) {
        first[hole] = std::move(first[parent]);
        hole = parent;
        parent = (hole - 1) / 2;
    }
    first[hole] = std::move(value);
}

template <typename T, typename Less>
void adjust_heap(T* first, std::ptrdiff_t hole, std::ptrdiff_t length, T value, Less less) {
    const std::ptrdiff_t top = hole;
    std::ptrdiff_t child = hole;
    while (child < (length - 1) / 2) {
        child = 2 * (child + 1);
        if (less(first[child], first[child - 1])) --child;
        first[hole] = std::move(first[child]);
        hole = child;
    }
    if ((length & 1) == 0 && child == (length - 2) / 2) {
        child = 2 * (child + 1);
        first[hole] = std::move(first[child - 1]);
        hole = child - 1;
    }
    sift_up(first, hole, top, std::move(value), less);
}

template <typename T, typename Less>
void heap_sort(T* first, T* last, Less less) {
    const std::ptrdiff_t length = last - first;
    if (length < 2) return;
    for (std::ptrdiff_t parent = (length - 2) / 2;; --parent) {
        T value = std::move(first[parent]);
        adjust_heap(first, parent, length, std::move(value), less);
        if (parent == 0) break;
    }
    while (last - first > 1) {
        --last;
        T value = std::move(*last);
        *last = std::move(*first);
        adjust_heap(first, std::ptrdiff_t(0), last - first, std::move(value), less);
    }
}

template <typename T, typename Less>
void median_to_first(T* result, T* a, T* b, T* c, Less less) {
    if (less(*a, *b)) {
        if (less(*b, *c)) std::swap(*result, *b);
        else if (less(*a, *c)) std::swap(*result, *c);
        else std::swap(*result, *a);
    } else if (less(*a, *c)) {
        std::swap(*result, *a);
    } else if (less(*b, *c)) {
        std::swap(*result, *c);
    } else {
        std::swap(*result, *b);
    }
}

template <typename T, typename Less>
T* partition_around_first(T* first, T* last, Less less) {
    T* pivot = first;
    T* low = first + 1;
    for (;;) {
        while (less(*low, *pivot)) ++low;
        --last;
        while (less(*pivot, *last)) --last;
        if (!(low < last)) return low;
        std::swap(*low, *last);
        ++low;
    }
}

constexpr std::ptrdiff_t kRun = 16;

template <typename T, typename Less>
void introsort_loop(T* first, T* last, int depth, Less less) {
    while (last - first > kRun) {
        if (depth == 0) {
            heap_sort(first, last, less);
            return;
        }
        --depth;
        median_to_first(first, first + 1, first + (last - first) / 2, last - 1, less);
        T* cut = partition_around_first(first, last, less);
        introsort_loop(cut, last, depth, less);
        last = cut;
    }
}

// Moves *at back over the larger elements before it; the caller knows a
// smaller or equal one stands somewhere before.
template <typename T, typename Less>
void insert_unguarded(T* at, Less less) {
    T value = std::move(*at);
    T* next = at - 1;
    while (less(value, *next)) {
        *at = std::move(*next);
        at = next;
        --next;
    }
    *at = std::move(value);
}

template <typename T, typename Less>
void insertion_sort(T* first, T* last, Less less) {
    if (first == last) return;
    for (T* i = first + 1; i != last; ++i) {
        if (less(*i, *first)) {
            T value = std::move(*i);
            for (T* j = i; j != first; --j) *j = std::move(*(j - 1));
            *first = std::move(value);
        } else {
            insert_unguarded(i, less);
        }
    }
}

}  // namespace repeatable_sort_detail

// Sorts [first, last) by `less`, equal elements in the same order on every
// platform.
template <typename T, typename Less>
void repeatable_sort(T* first, T* last, Less less) {
    using namespace repeatable_sort_detail;
    const std::ptrdiff_t length = last - first;
    if (length < 2) return;
    int log2 = 0;
    while ((std::ptrdiff_t(1) << (log2 + 1)) <= length) ++log2;
    introsort_loop(first, last, 2 * log2, less);
    if (length > kRun) {
        insertion_sort(first, first + kRun, less);
        for (T* i = first + kRun; i != last; ++i) insert_unguarded(i, less);
    } else {
        insertion_sort(first, last, less);
    }
}
