// The window game's command line: --help, --version, --data DIR,
// --fullscreen, --windowed, --set PATH (repeatable). Options
// are one table in command_line.cpp; a new option is one row there plus
// its field here.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    bool data_given = false;
    std::string data_dir;
    // Fullscreen (1) or windowed (0) for this run; -1 follows the settings.
    int window_override = -1;
    // Stage sets (.vrexset files or set folders) listed with the others.
    std::vector<std::string> sets;
};

// Reads argv into `options`. Returns -1 when the game should start, or the
// exit status to end with: 0 after --help (usage on stdout) or --version,
// 2 for an unknown option or a missing value (usage on stderr).
int parse_command_line(int argc, const char* const* argv, CommandLine& options);

// The usage text, one option a line.
std::string command_line_usage();
