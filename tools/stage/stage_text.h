// The text form of a stage: a readable, diffable source for stage files.
// See docs/stage-format.md.
#pragma once

#include <string>

#include "stage/block_kinds.h"
#include "stage/stage_record.h"

// Parses stage text into `out`. On failure returns false and sets `error`
// to a one-line message naming the line.
bool parse_stage_text(const std::string& text, StageRecord& out, std::string& error);

// Writes `stage` as text; parse_stage_text gives back the same bytes.
std::string format_stage_text(const StageRecord& stage);

// The short code of a block value ("N1", "BO", ...) or its number.
std::string block_code(int value);

// Name of a block value for reports ("normal block", "bomb", ...).
const char* block_name(int value);
