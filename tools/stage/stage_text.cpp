/*
 * Converts a stage record to and from its text form: `kind`, `bar` and `speed` lines, a `grid`
 * line followed by its rows of block codes, and one `colour` line per cell whose colour is not all
 * zero. Block codes come from kBlockKinds. block_code and parse_cell map a family to its letter
 * plus the digit offset from the family's first value, and map any other coded kind to its code. A
 * value with no code is written as a decimal number. parse_stage_text reads line by line, and `#`
 * starts a comment on header lines.
 */
#include "stage_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// A family of ten (normal, indestructible, soft) has a one-letter code and
// takes a digit; a kind without a code (the plain blocks) is written as its
// number.
bool is_family(const BlockKind& kind) { return kind.code[0] != '\0' && kind.code[1] == '\0'; }

// The empty check matters because strtoll on "" leaves end at the terminator, which would pass the
// next test as 0. The whole token must be consumed, so "12x" fails. The caller checks the range.
bool parse_int(const std::string& text, long long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    *out = value;
    return true;
}

// Codes are tried in kBlockKinds order before numbers. For example, "N3" on a family whose first
// value is F gives F + 3, and a family letter with a non-digit matches nothing here.
bool parse_cell(const std::string& token, int32_t* out) {
    for (const BlockKind& kind : kBlockKinds) {
        if (kind.code[0] == '\0') continue;
        if (is_family(kind)) {
            if (token.size() == 2 && token[0] == kind.code[0] && token[1] >= '0' && token[1] <= '9')
                return *out = kind.first + (token[1] - '0'), true;
        } else if (token == kind.code) {
            return *out = kind.first, true;
        }
    }
    // A token that matches no code falls back to a decimal number within int32, which is how
    // format_stage_text writes kinds without a code.
    long long value;
    if (!parse_int(token, &value) || value < INT32_MIN || value > INT32_MAX) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

std::string line_error(int line, const std::string& message) { return "line " + std::to_string(line) + ": " + message; }

}  // namespace

// Inverse of parse_cell. A family value of first + 7 becomes its letter followed by '7'. A value
// with no kind, or a kind without a code, becomes its decimal text.
std::string block_code(int value) {
    const BlockKind* kind = block_kind(value);
    if (!kind || kind->code[0] == '\0') return std::to_string(value);
    if (is_family(*kind)) return std::string(1, kind->code[0]) + static_cast<char>('0' + value - kind->first);
    return kind->code;
}

const char* block_name(int value) {
    const BlockKind* kind = block_kind(value);
    return kind ? kind->name : "not a block";
}

std::string format_stage_text(const StageRecord& stage) {
    std::ostringstream out;
    out << "kind " << stage.stage_kind << "\n";
    out << "bar " << stage.bar_half_width << "\n";
    out << "speed " << stage.ball_speed << "\n";
    out << "grid\n";
    for (int row = 0; row < kGridRows; ++row) {
        std::string line;
        for (int column = 0; column < kGridColumns; ++column) {
            std::string code = block_code(stage.cell_grid[cell_index(column, row)]);
            if (column > 0) line += ' ';
            // Codes are padded to three characters except in the last column, so the columns line
            // up and no line ends in spaces. Longer numbers such as "100" are left as they are.
            // The parser splits on whitespace, so the padding is never read back.
            if (column < kGridColumns - 1 && code.size() < 3) code.resize(3, ' ');
            line += code;
        }
        out << line << "\n";
    }
    // Colours go out column by column. All-zero colours are skipped, and parsing leaves them zero
    // because the record starts value-initialised.
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row) {
            const uint32_t* rgb = stage.cell_colours[cell_index(column, row)];
            if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) continue;
            out << "colour " << column << " " << row << " " << rgb[0] << " " << rgb[1] << " " << rgb[2] << "\n";
        }
    return out.str();
}

bool parse_stage_text(const std::string& text, StageRecord& out, std::string& error) {
    // stage{} zeroes every field, so cells and colours that are never given stay 0. The kind is
    // built-in unless a `kind` line says otherwise.
    StageRecord stage{};
    stage.stage_kind = kBuiltinStageKind;
    bool have_bar = false, have_speed = false, have_grid = false;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.resize(hash);
        std::istringstream words(raw);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;) tokens.push_back(token);
        if (tokens.empty()) continue;
        const std::string& key = tokens[0];
        long long number;
        // These keys may repeat and the last value wins; a `colour` line for the same cell also
        // overwrites.
        if (key == "kind" || key == "bar" || key == "speed") {
            if (tokens.size() != 2 || !parse_int(tokens[1], &number) || number < INT32_MIN || number > INT32_MAX) {
                error = line_error(line, key + " takes one whole number");
                return false;
            }
            int32_t value = static_cast<int32_t>(number);
            if (key == "kind") stage.stage_kind = value;
            if (key == "bar") stage.bar_half_width = value, have_bar = true;
            if (key == "speed") stage.ball_speed = value, have_speed = true;
        } else if (key == "grid") {
            if (tokens.size() != 1 || have_grid) {
                error = line_error(line, have_grid ? "a second grid" : "grid takes no argument");
                return false;
            }
            for (int row = 0; row < kGridRows; ++row) {
                std::string row_text;
                // Grid rows are taken as the next raw lines, and the counter moves with them so
                // that errors name the row's own line. A blank line inside the grid counts as a
                // row with 0 cells.
                ++line;
                if (!std::getline(in, row_text)) {
                    error = line_error(line, "the grid has " + std::to_string(row) + " rows, not 21");
                    return false;
                }
                std::istringstream cells(row_text);
                int column = 0;
                for (std::string token; cells >> token; ++column) {
                    int32_t value;
                    if (column >= kGridColumns) {
                        error = line_error(line, "more than 24 cells in a row");
                        return false;
                    }
                    if (!parse_cell(token, &value)) {
                        error = line_error(line, "unknown block code '" + token + "'");
                        return false;
                    }
                    stage.cell_grid[cell_index(column, row)] = value;
                }
                // Every row must hold exactly kGridColumns tokens; too many is caught above as
                // soon as the 25th token appears.
                if (column != kGridColumns) {
                    error = line_error(line, std::to_string(column) + " cells in a row, not 24");
                    return false;
                }
            }
            have_grid = true;
        } else if (key == "colour") {
            long long c, r, rgb[3];
            if (tokens.size() != 6 || !parse_int(tokens[1], &c) || !parse_int(tokens[2], &r) || c < 0 || c >= kGridColumns ||
                r < 0 || r >= kGridRows) {
                error = line_error(line, "colour takes a column 0-23, a row 0-20 and red, green, blue");
                return false;
            }
            for (int i = 0; i < 3; ++i)
                if (!parse_int(tokens[3 + i], &rgb[i]) || rgb[i] < 0 || rgb[i] > UINT32_MAX) {
                    error = line_error(line, "colour components are whole numbers from 0");
                    return false;
                }
            for (int i = 0; i < 3; ++i) stage.cell_colours[cell_index(int(c), int(r))][i] = static_cast<uint32_t>(rgb[i]);
        } else {
            error = line_error(line, "unknown line '" + key + "'");
            return false;
        }
    }
    // Only the first missing part is named, checked in the order grid, bar, speed.
    if (!have_grid || !have_bar || !have_speed) {
        error = std::string("missing ") + (!have_grid ? "grid" : !have_bar ? "bar" : "speed");
        return false;
    }
    // `out` is written only on success, so a failed parse leaves the caller's record untouched.
    out = stage;
    return true;
}
