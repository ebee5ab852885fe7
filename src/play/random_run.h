// Random-run stages: each stage of a random run is tiled together from 14
// fixed block patterns of 8 columns by 7 rows, drawn at random.
#pragma once

#include <cstdint>

inline constexpr int kRandomPatternCount = 14;
inline constexpr int kRandomPatternColumns = 8;
inline constexpr int kRandomPatternRows = 7;

// Pattern p, row r (0 at the top), column c (0 at the left).
extern const int32_t kRandomRunPatterns[kRandomPatternCount][kRandomPatternRows]
                                       [kRandomPatternColumns];

// Fills the whole cell grid of the stage record with 3 x 3 tiles, one
// random pattern each, drawn top-left, top-middle, top-right, middle-left
// and so on. The rest of the stage record is left as it is.
void build_random_run_stage();
