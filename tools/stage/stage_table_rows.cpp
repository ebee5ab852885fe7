/*
 * Reads the result line that `vrexion-stage autoplay` prints into an AutoplayLine, and lays out
 * rows of such results as the markdown table of a set's proof. Each TableRow carries a stage
 * record and one run per seed. The table's columns are built from the first row's runs.
 */
#include "stage_table_rows.h"

#include <cstdio>
#include <sstream>

#include "stage/block_kinds.h"
#include "stage/stage_set.h"

namespace {

// The passes as the built-in stage table writes them: the count, or
// "not cleared (P)", then the time as minutes:seconds at 40 passes a second.
std::string passes_and_time(const AutoplayLine& run) {
    char time[32];
    // Integer division drops part seconds: 7200 passes is 180 seconds, "3:00"; 2450 passes is 61
    // seconds, "1:01".
    std::snprintf(time, sizeof time, "%d:%02d", run.passes / 40 / 60, (run.passes / 40) % 60);
    const std::string passes =
        run.cleared ? std::to_string(run.passes) : "not cleared (" + std::to_string(run.passes) + ")";
    return passes + " | " + time;
}

}  // namespace

bool parse_autoplay_line(const std::string& line, AutoplayLine& out) {
    out = AutoplayLine();
    // A file name may itself hold ": ", so the search runs back from the first " in " to the last
    // ": " before it. Without " in ", find gives npos and rfind searches the whole line.
    const size_t colon = line.rfind(": ", line.find(" in "));
    if (colon == std::string::npos) return false;
    char outcome[16] = {};
    // %15s keeps the word inside the 16-byte buffer. All four fields must convert, so an error
    // line from the tool fails here.
    if (std::sscanf(line.c_str() + colon + 2, "%15s in %d passes, %d shots, score %d", outcome, &out.passes, &out.shots,
                    &out.score) != 4)
        return false;
    const std::string word = outcome;
    if (word != "cleared" && word != "failed") return false;
    out.cleared = word == "cleared";
    return true;
}

std::string format_stage_table(const std::vector<TableRow>& rows) {
    std::ostringstream out;
    out << "| Stage | Title | Bar | Speed | Required blocks |";
    std::string rule = "|---:|---|---:|---:|---:|";
    // One group of four columns for each run of the first row; an empty table gets only the fixed
    // columns and Hash.
    if (!rows.empty())
        for (const TableRow::Run& run : rows.front().runs) {
            out << " Passes (seed " << run.seed << ") | Time | Shots | Score |";
            rule += "---:|---:|---:|---:|";
        }
    // The last "---|" of the rule is the Hash column, left-aligned while the numbers are
    // right-aligned.
    out << " Hash |\n" << rule << "---|\n";
    for (const TableRow& row : rows) {
        int required = 0;
        for (int32_t value : row.stage.cell_grid)
            if (block_is_required(value)) ++required;
        out << "| " << row.number << " | " << row.title << " | " << row.stage.bar_half_width << " | "
            << row.stage.ball_speed << " | " << required << " |";
        for (const TableRow::Run& run : row.runs)
            out << " " << passes_and_time(run.result) << " | " << run.result.shots << " | " << run.result.score << " |";
        out << " " << stage_hash_text(row.stage) << " |\n";
    }
    return out.str();
}
