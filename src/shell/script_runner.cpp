// The headless script runner. The script is read and checked whole before
// the game starts, so a script error never leaves a half-run game behind.
#include "shell/script_runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_mode.h"
#include "core/save_fields.h"
#include "core/settings.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "replay/replay.h"
#include "shell/main_loop.h"
#include "shell/state_dump.h"
#include "shell/state_tables.h"

namespace {

// Each script command word maps to one op, except that `dialog cancel` becomes its own op rather
// than a queued file name.
enum class Op {
    Seed, Run, Down, Up, Tap, TapQuick, Mouse, Press, Release, ClickQuick, Focus, Dialog, DialogCancel, UntilMode,
    Shot, Dump, Close, Set, Mode, Replay, SaveReplay
};

// One parsed script line. `a` and `b` hold its numbers (key code, button bit, coordinates, mode
// and pass limit, or the value to set), `text` holds a path, and `target` holds the variable that
// `set` writes. `line` is kept for error messages.
struct Command {
    Op op;
    int line;
    int a = 0, b = 0;
    std::string text;
    int32_t* target = nullptr;
};

// Keys by the kit's names (SDL's, in upper case with `_` for a space, and
// short ones such as LCTRL); a name with a lower-case letter is refused, so
// that a script spells every key one way.
int key_code(const std::string& name) {
    // The whole name is checked before the kit's lookup, so "lctrl" fails here even if the kit
    // would accept it.
    for (char c : name)
        if (c >= 'a' && c <= 'z') return -1;
    return kit_key_from_name(name.c_str());
}

// The bit index that kit_sim_set_button receives; any other name gives -1 and the line is refused.
int button_bit(const std::string& name) {
    if (name == "LEFT") return 0;
    if (name == "RIGHT") return 1;
    if (name == "MIDDLE") return 2;
    return -1;
}

// Globals that `set` may change, as a screen that hands over would: those
// that the rooms' field tables mark settable, and the save record's fields.
int32_t* variable(const std::string& name) {
    // The settable state tables are asked first, so a name they know never reaches the save-record
    // parsing below.
    if (int32_t* value = settable_state(name.c_str())) return value;
    // The settings that play reads at a stage start.
    if (name == "settings.assist") return &game_settings.assist;
    // save.FIELD or save.FIELD[N]
    if (name.rfind("save.", 0) != 0) return nullptr;
    // "save.FIELD[N]" is split into a field name and an index. For example, "save.ball_stock"
    // gives index 0, and "save.flags[3]" gives field "flags" and index 3.
    std::string field = name.substr(5);
    int index = 0;
    size_t bracket = field.find('[');
    if (bracket != std::string::npos) {
        if (field.back() != ']') return nullptr;
        // strtol must stop exactly on the closing bracket, so "[3a]", "[]" and "[3]x" are all
        // refused.
        char* end = nullptr;
        index = static_cast<int>(std::strtol(field.c_str() + bracket + 1, &end, 10));
        if (end != field.c_str() + field.size() - 1) return nullptr;
        field.resize(bracket);
    }
    int count = 0;
    const SaveField* fields = save_fields(&count);
    for (int i = 0; i < count; ++i)
        if (field == fields[i].name) return index >= 0 && index < fields[i].count ? fields[i].first + index : nullptr;
    return nullptr;
}

// strtol alone would accept an empty string as 0 and stop early on trailing text. Here the whole
// text must be a number and must fit in 32 bits, even where `long` is 64-bit.
bool parse_int(const std::string& text, int* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < -2147483647L - 1 || value > 2147483647L) return false;
    *out = static_cast<int>(value);
    return true;
}

// Fills `command` from one line's words and returns true, or leaves a message in `error`. The
// caller guarantees at least one word. `need` demands an exact argument count, so extra words are
// an error too.
bool parse_line(const std::vector<std::string>& words, Command& command, std::string& error) {
    const std::string& op = words[0];
    auto need = [&](size_t count) {
        if (words.size() == count + 1) return true;
        error = op + " takes " + std::to_string(count) + " argument(s)";
        return false;
    };
    auto number = [&](size_t at, int* out) {
        if (parse_int(words[at], out)) return true;
        error = "not a number: " + words[at];
        return false;
    };
    auto key = [&](Op kind) {
        if (!need(1)) return false;
        command.op = kind;
        command.a = key_code(words[1]);
        if (command.a < 0) error = "unknown key: " + words[1];
        return command.a >= 0;
    };
    auto button = [&](Op kind) {
        if (!need(1)) return false;
        command.op = kind;
        command.a = button_bit(words[1]);
        if (command.a < 0) error = "unknown button: " + words[1];
        return command.a >= 0;
    };
    // The comma operator sets the op before the number is parsed, and the line fails only when the
    // argument count or the number is wrong.
    if (op == "seed") return need(1) && (command.op = Op::Seed, number(1, &command.a));
    if (op == "run") return need(1) && (command.op = Op::Run, number(1, &command.a));
    if (op == "down") return key(Op::Down);
    if (op == "up") return key(Op::Up);
    if (op == "tap") return key(Op::Tap);
    if (op == "tap-quick") return key(Op::TapQuick);
    if (op == "click-quick") return button(Op::ClickQuick);
    if (op == "focus") {
        if (!need(1)) return false;
        command.op = Op::Focus;
        // Only "lost" or "back" are accepted; they become 0 and 1 for kit_sim_set_focus.
        command.a = words[1] == "back" ? 1 : words[1] == "lost" ? 0 : -1;
        if (command.a < 0) error = "focus takes lost or back";
        return command.a >= 0;
    }
    if (op == "press") return button(Op::Press);
    if (op == "release") return button(Op::Release);
    if (op == "mouse") return need(2) && (command.op = Op::Mouse, number(1, &command.a) && number(2, &command.b));
    if (op == "until-mode")
        return need(2) && (command.op = Op::UntilMode, number(1, &command.a) && number(2, &command.b));
    if (op == "mode") return need(1) && (command.op = Op::Mode, number(1, &command.a));
    if (op == "close") return need(0) && (command.op = Op::Close, true);
    if (op == "replay" || op == "save-replay") {
        if (!need(1)) return false;
        command.text = words[1];
        command.op = op == "replay" ? Op::Replay : Op::SaveReplay;
        return true;
    }
    if (op == "dialog" || op == "shot" || op == "dump") {
        if (!need(1)) return false;
        command.text = words[1];
        // A dialog whose argument is the word "cancel" always queues a cancel, never a file of
        // that name.
        command.op = op == "shot" ? Op::Shot : op == "dump" ? Op::Dump : words[1] == "cancel" ? Op::DialogCancel : Op::Dialog;
        return true;
    }
    if (op == "set") {
        if (!need(2)) return false;
        command.op = Op::Set;
        // The variable is resolved while the script is read, so an unknown name stops the script
        // before the game starts.
        command.target = variable(words[1]);
        if (!command.target) {
            error = "unknown variable: " + words[1];
            return false;
        }
        return number(2, &command.a);
    }
    error = "unknown command: " + op;
    return false;
}

// Scripts are a few lines; a larger file is not one.
constexpr uint64_t kMaxScriptBytes = uint64_t(16) << 20;

// Reads the whole file, up to 16 MiB, and splits each line on whitespace. Line numbers count blank
// and `#` lines, so errors point at the file's real lines. The first bad line fails the whole
// script and leaves no commands run.
bool read_script(const char* path, std::vector<Command>& commands) {
    std::vector<uint8_t> bytes;
    if (!kit_read_file(path, bytes, kMaxScriptBytes)) {
        std::fprintf(stderr, "vrexion-script: cannot read %s\n", path);
        return false;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream split(text);
        std::vector<std::string> words;
        for (std::string word; split >> word;) words.push_back(word);
        if (words.empty() || words[0][0] == '#') continue;
        Command command{};
        command.line = line;
        std::string error;
        if (!parse_line(words, command, error)) {
            std::fprintf(stderr, "vrexion-script: %s:%d: %s\n", path, line, error.c_str());
            return false;
        }
        commands.push_back(command);
    }
    return true;
}

// Any outcome other than Continue stops the script; run_script_main turns each one into its exit
// status.
enum class Outcome { Continue, Ended, UntilModeFailed, Error, ReplayFailed };

// Runs passes; false once the program has ended.
bool run_passes(int count) {
    for (int i = 0; i < count; ++i)
        if (!shell_pass_paced()) return false;
    return true;
}

// Plays a replay file from its stage start to its end, as the game shows
// it; the script goes on from the end state.
Outcome play_replay(const Command& c) {
    // The replay is watched headless from its stage start. Passes run until its recorded input is
    // used up, and then its end state is compared with the one stored in the file.
    ReplayRecord replay;
    std::string error;
    if (!load_replay_file(c.text.c_str(), replay, error) || !start_replay(replay, WATCH_HEADLESS, MODE_PLAY, error)) {
        std::fprintf(stderr, "vrexion-script: line %d: %s: %s\n", c.line, c.text.c_str(), error.c_str());
        return Outcome::ReplayFailed;
    }
    // If the program ends during the watch, the replay is stopped and the script ends as though
    // `close` had been given.
    while (!replay_input_done())
        if (!shell_pass_paced()) {
            stop_replay();
            return Outcome::Ended;
        }
    stop_replay();
    std::string line;
    if (!replay_end_matches(replay, line)) {
        std::fprintf(stderr, "vrexion-script: line %d: %s diverged by pass %d (%s)\n", c.line, c.text.c_str(),
                     replay_divergence_pass() ? replay_divergence_pass() : replay_passes_played(), line.c_str());
        return Outcome::ReplayFailed;
    }
    return Outcome::Continue;
}

// Key, button, mouse and focus commands only change the simulated devices, and the next pass run
// reads them. Only run, tap, tap-quick, click-quick, until-mode and replay run passes.
Outcome execute(const Command& c) {
    switch (c.op) {
        case Op::Seed: kit_sim_seed(static_cast<unsigned>(c.a)); break;
        case Op::Run: return run_passes(c.a) ? Outcome::Continue : Outcome::Ended;
        case Op::Down: kit_sim_set_key(c.a, true); break;
        case Op::Up: kit_sim_set_key(c.a, false); break;
        // The key is down for exactly one pass and up from the following pass on.
        case Op::Tap: {
            kit_sim_set_key(c.a, true);
            bool going = run_passes(1);
            kit_sim_set_key(c.a, false);
            return going ? Outcome::Continue : Outcome::Ended;
        }
        case Op::TapQuick:
        case Op::ClickQuick: {
            // Down and up again before the pass: a tap between two passes.
            if (c.op == Op::TapQuick) kit_sim_set_key(c.a, true), kit_sim_set_key(c.a, false);
            else kit_sim_set_button(c.a, true), kit_sim_set_button(c.a, false);
            return run_passes(1) ? Outcome::Continue : Outcome::Ended;
        }
        case Op::Focus: kit_sim_set_focus(c.a == 1); break;
        case Op::Mouse: kit_sim_set_mouse(c.a, c.b); break;
        case Op::Press: kit_sim_set_button(c.a, true); break;
        case Op::Release: kit_sim_set_button(c.a, false); break;
        case Op::Dialog: kit_sim_queue_dialog(c.text); break;
        case Op::DialogCancel: kit_sim_queue_dialog_cancel(); break;
        // `a` is the wanted mode and `b` the most passes to run. For `until-mode 5 200`, passes
        // run until game_mode is 5, up to 200 of them; none run if it is already 5.
        case Op::UntilMode:
            for (int i = 0; i < c.b && game_mode != c.a; ++i)
                if (!shell_pass_paced()) return Outcome::Ended;
            if (game_mode != c.a) {
                std::fprintf(stderr, "vrexion-script: line %d: game mode is %d, not %d, after %d passes\n", c.line,
                             game_mode, c.a, c.b);
                return Outcome::UntilModeFailed;
            }
            break;
        case Op::Shot:
            if (!kit_sim_write_last_frame(c.text.c_str())) {
                std::fprintf(stderr, "vrexion-script: line %d: cannot write %s\n", c.line, c.text.c_str());
                return Outcome::Error;
            }
            break;
        case Op::Dump:
            if (!write_state_dump(c.text.c_str())) {
                std::fprintf(stderr, "vrexion-script: line %d: cannot write %s\n", c.line, c.text.c_str());
                return Outcome::Error;
            }
            break;
        case Op::Replay: return play_replay(c);
        case Op::SaveReplay: {
            // The bytes of the last stage run that was recorded; they stay empty until a run has
            // ended.
            const std::vector<uint8_t>& replay = last_recorded_replay();
            if (replay.empty() || !kit_write_file_atomic(c.text.c_str(), replay.data(), replay.size())) {
                std::fprintf(stderr, "vrexion-script: line %d: %s\n", c.line,
                             replay.empty() ? "no stage run has ended yet" : ("cannot write " + c.text).c_str());
                return Outcome::Error;
            }
            break;
        }
        // Only the simulated window closes here; the next pass's message pump then ends the
        // program through its quit, which sets the saved status checked after shutdown.
        case Op::Close: kit_sim_close_window(); break;
        case Op::Set: *c.target = c.a; break;
        // The mode is set directly, without enter_screen, so none of the target screen's set-up
        // runs.
        case Op::Mode: game_mode = c.a; break;
    }
    return Outcome::Continue;
}

}  // namespace

int run_script_main(int argc, char** argv) {
    const char* dir = nullptr;
    const char* script = nullptr;
    unsigned seed = 1;
    // Any unknown word, a second script name, or --dir or --seed without a value leaves no script
    // and gives the usage message.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
            dir = argv[++i];
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (!script && argv[i][0] != '-') {
            script = argv[i];
        } else {
            script = nullptr;
            break;
        }
    }
    if (!script) {
        std::fprintf(stderr, "usage: vrexion-script [--dir DIR] [--seed N] SCRIPT\n");
        return 2;
    }
    std::vector<Command> commands;
    // The script is read before --dir changes the current folder, so a relative script path is
    // taken from where the runner was started.
    if (!read_script(script, commands)) return 2;
    if (dir && !kit_set_current_dir(dir)) {
        std::fprintf(stderr, "vrexion-script: cannot enter %s\n", dir);
        return 2;
    }

    // Simulation is enabled and seeded before start-up, so the kit starts headless on that seed; a
    // `seed` line can reseed later.
    kit_sim_enable();
    kit_sim_seed(seed);
    if (!shell_startup()) {
        std::fprintf(stderr, "vrexion-script: the kit did not start\n");
        return 1;
    }
    // Exit statuses are 2 for usage, reading or writing errors, 1 when the kit fails, 3 for
    // until-mode, 4 for a replay, 5 for an unsaved quit, and 128 plus the signal number when a
    // signal stopped the run.
    int status = 0;
    for (const Command& command : commands) {
        Outcome outcome = execute(command);
        if (outcome == Outcome::Continue) continue;
        // Ended leaves the status at 0 and still stops the remaining commands.
        if (outcome == Outcome::UntilModeFailed) status = 3;
        if (outcome == Outcome::Error) status = 2;
        if (outcome == Outcome::ReplayFailed) status = 4;
        break;
    }
    // Shutdown runs whatever the outcome, before the quit and signal checks.
    shell_shutdown();
    // The script closed the game and the quit could not store the records.
    if (status == 0 && !shell_quit_saved()) status = 5;
    // SIGINT or SIGTERM ended the passes: the run was cut short.
    if (int signal_number = kit_stop_signal(); signal_number != 0) {
        std::fprintf(stderr, "vrexion-script: stopped by signal %d\n", signal_number);
        return 128 + signal_number;
    }
    return status;
}
