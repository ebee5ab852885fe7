// Tables of autoplayed stages: reading the autoplay command's result line
// and writing the markdown table of a stage set's proof.
#pragma once

#include <string>
#include <vector>

#include "stage/stage_record.h"

// What `vrexion-stage autoplay` tells in its line.
struct AutoplayLine {
    bool cleared = false;
    int passes = 0;
    int shots = 0;
    int score = 0;
};
// Reads "FILE: cleared in P passes, S shots, score N (...)" (or "failed");
// false for any other line (an error).
bool parse_autoplay_line(const std::string& line, AutoplayLine& out);

struct TableRow {
    int number = 0;
    std::string title;
    StageRecord stage{};
    struct Run {
        unsigned seed;
        AutoplayLine result;
    };
    std::vector<Run> runs;
};
// "| Stage | Title | Bar | Speed | Required blocks | Seed N ... | Hash |":
// per seed the passes (or "not cleared (P)"), time, shots and score.
std::string format_stage_table(const std::vector<TableRow>& rows);
