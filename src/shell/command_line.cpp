// The window game's command line.
#include "shell/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifndef VREXION_VERSION
// Used by --version when the build gives no other value.
#define VREXION_VERSION "1.1"
#endif

namespace {

enum class Action { Help, Version, Set };

// One row of the option table, which drives both parsing and the usage text.
struct Option {
    const char* name;        // "--data"
    const char* value_name;  // "DIR", or null for a flag
    const char* help;
    Action action;
    // Stores the value (or notes the flag); null for Help and Version.
    void (*apply)(CommandLine& options, const char* value);
};

const Option kOptions[] = {
    {"--help", nullptr, "show this help and end", Action::Help, nullptr},
    {"--version", nullptr, "show the version and end", Action::Version, nullptr},
    {"--data", "DIR", "read the game's data from DIR", Action::Set,
     [](CommandLine& options, const char* value) {
         options.data_given = true;
         options.data_dir = value;
     }},
    {"--fullscreen", nullptr, "play fullscreen this time", Action::Set,
     [](CommandLine& options, const char*) { options.window_override = 1; }},
    {"--windowed", nullptr, "play in a window this time", Action::Set,
     [](CommandLine& options, const char*) { options.window_override = 0; }},
    {"--set", "PATH", "list the stage set PATH (a .vrexset file or a set folder) too", Action::Set,
     [](CommandLine& options, const char* value) { options.sets.push_back(value); }},
};

// Matches an option's name as a prefix, then requires the argument to end there or to continue
// with '=' on an option that takes a value: "--data=x" sets the inline value "x", while "--datax"
// and "--fullscreen=1" match nothing.
const Option* find_option(const char* arg, const char** inline_value) {
    *inline_value = nullptr;
    for (const Option& option : kOptions) {
        size_t length = std::strlen(option.name);
        if (std::strncmp(arg, option.name, length) != 0) continue;
        if (arg[length] == '\0') return &option;
        if (arg[length] == '=' && option.value_name) {
            *inline_value = arg + length + 1;
            return &option;
        }
    }
    return nullptr;
}

int usage_error(const char* what, const char* arg) {
    // Reports the problem and the full usage on stderr; 2 is the exit status.
    std::fprintf(stderr, "vrexion: %s: %s\n%s", what, arg, command_line_usage().c_str());
    return 2;
}

}  // namespace

std::string command_line_usage() {
    std::string text = "usage: vrexion [OPTION]...\n";
    for (const Option& option : kOptions) {
        std::string left = std::string("  ") + option.name;
        if (option.value_name) left += std::string(" ") + option.value_name;
        // Pads the option column to at least 18 characters with at least two spaces: "  --data
        // DIR" (12) becomes 18 wide.
        left.resize(std::max<size_t>(left.size() + 2, 18), ' ');
        text += left + option.help + "\n";
    }
    return text;
}

// Options apply left to right, so of --fullscreen and --windowed the later one wins, and --help or
// --version ends parsing before later arguments are checked.
int parse_command_line(int argc, const char* const* argv, CommandLine& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = nullptr;
        const Option* option = find_option(arg, &value);
        if (!option) return usage_error("unknown option", arg);
        switch (option->action) {
            case Action::Help: std::fputs(command_line_usage().c_str(), stdout); return 0;
            case Action::Version: std::printf("vrexion %s\n", VREXION_VERSION); return 0;
            case Action::Set:
                // With no '=', the next argument is taken as the value whatever it looks like,
                // even when it begins with "--".
                if (option->value_name && !value) {
                    if (i + 1 >= argc) return usage_error("missing value for", arg);
                    value = argv[++i];
                }
                option->apply(options, value);
                break;
        }
    }
    // -1 tells the caller to start the game.
    return -1;
}
