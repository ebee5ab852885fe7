// settings.ini: reading (untrusted: any size, any bytes), writing, and
// handing the values to the kit.
#include "core/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/failure_notice.h"
#include "core/game_places.h"
#include "kit/keys.h"
#include "kit/kit.h"

// The run's one settings object. load_settings resets and fills it, save_settings writes it out,
// and apply_settings_to_kit hands it to the kit.
GameSettings game_settings;

namespace {

// Larger files are no settings file: they are not read at all.
constexpr long kMaxSettingsBytes = 1 << 20;
// A hostile file could hold a million bad lines: the rest are counted.
constexpr int kMaxReportedProblems = 20;

// Pairs the name a [keys] line uses with the game key code it binds. game_key_by_name and
// game_key_name search this table in opposite directions.
struct GameKey {
    const char* name;
    int code;
};
// Every key the game reads, by the name the [keys] section uses.
constexpr GameKey kGameKeys[] = {
    {"Escape", KEY_ESCAPE}, {"Return", KEY_RETURN}, {"Space", KEY_SPACE}, {"Up", KEY_UP},
    {"Down", KEY_DOWN},     {"Left", KEY_LEFT},     {"Right", KEY_RIGHT}, {"Z", KEY_Z},
    {"X", KEY_X},           {"C", KEY_C},           {"A", KEY_A},         {"S", KEY_S},
    {"Y", KEY_Y},           {"F1", KEY_F1},         {"F5", KEY_F5},       {"F12", KEY_F12},
    {"R", KEY_R},           {"T", KEY_T},           {"M", KEY_M},         {"O", KEY_O},
    {"fullscreen", KEY_F11}, {"music_down", KEY_F7}, {"music_up", KEY_F8},
    {"effects_down", KEY_F9}, {"effects_up", KEY_F10},
};
// 25 entries. bindable_game_key_count reports this number, and bindable_game_key indexes by it.
constexpr int kGameKeyCount = int(sizeof kGameKeys / sizeof kGameKeys[0]);

// The [keys...] sections: the shared one and one per context.
struct KeySection {
    const char* name;
    int context;
};
// Order counts: format_settings writes the sections in this order, so the shared [keys] always
// comes first in a written file.
constexpr KeySection kKeySections[] = {
    {"keys", kContextPlayAndMenus},
    {"keys.play", CONTEXT_PLAY},
    {"keys.menus", CONTEXT_MENUS},
    {"keys.editor", CONTEXT_EDITOR},
};

// Equal as C texts with ASCII letters in either case (names and values of
// the file are matched this way; other bytes must be equal).
bool same_ignoring_case(const char* a, const char* b) {
    // Only 'A'..'Z' are folded, so any non-ASCII byte must match exactly.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    // The loop stops at the end of a or at the first difference, and the final compare decides.
    // "Esc" against "Escape" ends comparing '\0' with 'a' and is false.
    for (; *a && lower(*a) == lower(*b); ++a, ++b) {
    }
    return lower(*a) == lower(*b);
}

// Linear search, first match ignoring case. The -1 tells parse_binding that the name is unknown.
int game_key_by_name(const std::string& name) {
    for (const GameKey& key : kGameKeys)
        if (same_ignoring_case(name.c_str(), key.name)) return key.code;
    return -1;
}

// '\r' is stripped along with blanks because parse_settings splits lines on '\n' alone, so CRLF
// files would otherwise keep a trailing '\r'. An all-blank text gives "".
std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Shortened for messages: a hostile line may be megabytes long.
std::string quoted(const std::string& text) {
    // A 100-byte name shows as its first 40 bytes plus "...". Control bytes and DEL become '?', so
    // a message never carries them.
    std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return "\"" + shown + "\"";
}

// The listed words match in any ASCII case, "Yes" or "ON" included. On no match *out is left
// untouched and false is returned, which parse_settings reports as a bad value.
bool parse_bool(const std::string& value, bool* out) {
    for (const char* yes : {"true", "yes", "on", "1"})
        if (same_ignoring_case(value.c_str(), yes)) return *out = true, true;
    for (const char* no : {"false", "no", "off", "0"})
        if (same_ignoring_case(value.c_str(), no)) return *out = false, true;
    return false;
}

// Only one to three decimal digits are accepted, with no sign or blanks, so atoi cannot overflow.
// "100" passes, "101" and "999" are refused, and "007" reads as 7. *out keeps its value on
// failure.
bool parse_percent(const std::string& value, int* out) {
    if (value.empty() || value.size() > 3) return false;
    for (char c : value)
        if (c < '0' || c > '9') return false;
    int number = std::atoi(value.c_str());
    if (number > 100) return false;
    *out = number;
    return true;
}

// A pad button written "Pad A", "pad start", ...; -1 when the name is
// not one.
int pad_button_by_name(const std::string& name) {
    // The prefix test takes four bytes, the space included, so "PadA" is not a pad name. "Pad  A"
    // still works because the rest is trimmed before kit_pad_button_from_name sees it.
    if (name.size() < 4 || !same_ignoring_case(name.substr(0, 4).c_str(), "pad ")) return -1;
    return kit_pad_button_from_name(trim(name.substr(4)).c_str());
}

// For any name not in kKeySections, the empty top-level section included, *found is false. The 0
// returned then must be ignored, since it equals CONTEXT_PLAY.
int key_section_context(const std::string& section, bool* found) {
    for (const KeySection& entry : kKeySections)
        if (same_ignoring_case(section.c_str(), entry.name)) return *found = true, entry.context;
    *found = false;
    return 0;
}

// Turns one "Name = source, source" line of a key section into a KeyBinding for `context` and
// stores it in out.key_bindings. Every rejected piece adds a problem carrying the line number.
void parse_binding(const std::string& key, const std::string& value, int context, GameSettings& out, int line,
                   std::vector<std::string>& problems) {
    auto problem = [&](const std::string& what) {
        problems.push_back("line " + std::to_string(line) + ": " + what);
    };
    int game_key = game_key_by_name(key);
    if (game_key < 0) return problem("unknown game key " + quoted(key) + " in [keys]");
    KeyBinding binding{game_key, {}, {}, context};
    size_t start = 0;
    // `<=` lets the last piece be read. For "Z, Pad A" the pieces are "Z", then "Pad A", after
    // which start is 9, past the size of 8, and the loop ends. Empty pieces from ",," or a
    // trailing comma are skipped.
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        std::string name = trim(value.substr(start, comma - start));
        start = comma + 1;
        if (name.empty()) continue;
        // A piece starting with "pad " is only ever tried as a pad button, so a misspelt button is
        // reported as a pad problem, not a keyboard one.
        if (name.size() >= 4 && same_ignoring_case(name.substr(0, 4).c_str(), "pad ")) {
            const int button = pad_button_by_name(name);
            if (button < 0) {
                problem("unknown pad button " + quoted(name) + " for " + key);
                continue;
            }
            // Repeated buttons are kept once, in order of first mention, which is the order
            // format_settings writes them.
            bool seen = false;
            for (int bound : binding.pad_buttons) seen = seen || bound == button;
            if (!seen) binding.pad_buttons.push_back(button);
            continue;
        }
        int code = kit_key_from_name(name.c_str());
        if (code < 0) {
            problem("unknown keyboard key " + quoted(name) + " for " + key);
            continue;
        }
        bool seen = false;
        for (int bound : binding.keyboard_keys) seen = seen || bound == code;
        // Repeated keys are dropped, and at most 8 keyboard keys are kept, matching KeySources'
        // keys[8]. Keys past the eighth are dropped without a problem.
        if (!seen && binding.keyboard_keys.size() < 8) binding.keyboard_keys.push_back(code);
    }
    // A line whose every piece failed adds no binding, so the game key keeps whatever sources it
    // had.
    if (binding.keyboard_keys.empty() && binding.pad_buttons.empty())
        return problem("no usable key for " + key + "; it keeps its own key");
    // One binding per game key and context: a later line for the same pair replaces the earlier
    // one whole, even from a repeated section.
    for (KeyBinding& existing : out.key_bindings)
        if (existing.game_key == game_key && existing.context == context) {
            existing = binding;  // the last line for a key counts
            return;
        }
    out.key_bindings.push_back(binding);
}

}  // namespace

int bindable_game_key_count() { return kGameKeyCount; }

// Gives -1 outside 0..24. Together with bindable_game_key_count it enumerates the bindable keys in
// table order.
int bindable_game_key(int index) { return index >= 0 && index < kGameKeyCount ? kGameKeys[index].code : -1; }

std::string key_source_name(int keyboard_key) { return kit_key_name(keyboard_key); }

std::string pad_source_name(int pad_button) { return std::string("Pad ") + kit_pad_button_name(pad_button); }

// Returns the table's name, so KEY_F11 comes back as "fullscreen". nullptr for codes outside the
// table lets format_settings skip bindings it cannot name.
const char* game_key_name(int game_key) {
    for (const GameKey& key : kGameKeys)
        if (key.code == game_key) return key.name;
    return nullptr;
}

// game_installed() decides between the game folder's System/settings.ini and a vrexion folder
// under the user's configuration folder.
std::string settings_path() {
    if (!game_installed()) return "System/settings.ini";
    return kit_user_config_dir() + "/vrexion/settings.ini";
}

// Splits the text on '\n' into numbered lines, and `section` tracks the last header seen. Problems
// are collected and never stop the parse; settings the text does not give keep the values `out`
// already held.
void parse_settings(const char* text, size_t size, GameSettings& out, std::vector<std::string>& problems) {
    std::string section;
    size_t at = 0;
    // `at += length + 1` steps over the newline. On a last line without one it goes past size and
    // ends the loop, and a final '\n' adds no empty line.
    for (int line = 1; at < size; ++line) {
        const char* end = static_cast<const char*>(std::memchr(text + at, '\n', size - at));
        size_t length = end ? size_t(end - (text + at)) : size - at;
        std::string raw(text + at, length);
        at += length + 1;
        // A NUL inside a line would cut every later c_str() comparison short, so the whole line is
        // refused.
        if (raw.find('\0') != std::string::npos) {
            problems.push_back("line " + std::to_string(line) + ": not text");
            continue;
        }
        std::string content = trim(raw);
        if (content.empty() || content[0] == '#' || content[0] == ';') continue;
        if (content[0] == '[') {
            // The section becomes "?", an unknown name, so the lines under it are skipped
            // silently; only the header is reported.
            if (content.back() != ']') {
                problems.push_back("line " + std::to_string(line) + ": bad section " + quoted(content));
                section = "?";
                continue;
            }
            section = trim(content.substr(1, content.size() - 2));
            bool known = false;
            // "[]" gives an empty section without a problem, which returns to the top-level
            // settings.
            key_section_context(section, &known);
            if (!known && !section.empty())
                problems.push_back("line " + std::to_string(line) + ": unknown section " + quoted(section));
            continue;
        }
        // Split at the first '=', so a value may itself contain '='.
        size_t equals = content.find('=');
        if (equals == std::string::npos) {
            problems.push_back("line " + std::to_string(line) + ": no '=' in " + quoted(content));
            continue;
        }
        std::string key = trim(content.substr(0, equals));
        std::string value = trim(content.substr(equals + 1));
        bool key_section = false;
        const int context = key_section_context(section, &key_section);
        if (key_section) {
            parse_binding(key, value, context, out, line, problems);
            continue;
        }
        // Only the unnamed top section carries plain settings. Their names are matched exactly,
        // case included, unlike game key names.
        if (!section.empty()) continue;  // inside an unknown section, already reported
        bool ok = true;
        if (key == "fullscreen") {
            ok = parse_bool(value, &out.fullscreen);
        } else if (key == "show_frame_rate") {
            ok = parse_bool(value, &out.show_frame_rate);
        } else if (key == "assist") {
            bool on = false;
            ok = parse_bool(value, &on);
            if (ok) out.assist = on ? 1 : 0;
        } else if (key == "pause_on_focus_loss") {
            ok = parse_bool(value, &out.pause_on_focus_loss);
        } else if (key == "music_volume") {
            ok = parse_percent(value, &out.music_volume);
        } else if (key == "effects_volume") {
            ok = parse_percent(value, &out.effects_volume);
        } else if (key == "scaling") {
            // Matched exactly, so "Auto" is a bad value.
            if (value == "auto") out.scaling = SCALING_AUTO;
            else if (value == "sharp") out.scaling = SCALING_SHARP;
            else if (value == "smooth") out.scaling = SCALING_SMOOTH;
            else ok = false;
        } else {
            problems.push_back("line " + std::to_string(line) + ": unknown setting " + quoted(key));
            continue;
        }
        // A bad value leaves the setting untouched, which after load_settings means the default.
        if (!ok) problems.push_back("line " + std::to_string(line) + ": bad value " + quoted(value) + " for " + key);
    }
}

std::string format_settings(const GameSettings& settings) {
    static const char* const kScalingNames[] = {"auto", "sharp", "smooth"};
    // An out-of-range scaling is written as "auto" rather than indexing past the three names.
    int scaling = settings.scaling >= 0 && settings.scaling <= 2 ? settings.scaling : 0;
    std::string text = "# Vrexion settings (see docs/settings.md)\n";
    text += std::string("fullscreen = ") + (settings.fullscreen ? "true" : "false") + "\n";
    text += std::string("scaling = ") + kScalingNames[scaling] + "\n";
    text += "music_volume = " + std::to_string(settings.music_volume) + "\n";
    text += "effects_volume = " + std::to_string(settings.effects_volume) + "\n";
    text += std::string("show_frame_rate = ") + (settings.show_frame_rate ? "true" : "false") + "\n";
    // Written only when on: a file without it reads as off.
    if (settings.assist != 0) text += "assist = yes\n";
    // Written only when off. Absent from a file, the value stays whatever GameSettings() starts
    // with.
    if (!settings.pause_on_focus_loss) text += "pause_on_focus_loss = false\n";
    for (const KeySection& section : kKeySections) {
        std::string lines;
        for (const KeyBinding& binding : settings.key_bindings) {
            const char* name = game_key_name(binding.game_key);
            // Bindings of other contexts, or whose game key has no name, are left for their own
            // section or skipped.
            if (!name || binding.context != section.context) continue;
            // Keyboard keys come first, then pad buttons, comma-separated. One key k and button b
            // for Z give "Z = <name of k>, Pad <name of b>".
            lines += std::string(name) + " =";
            const char* separator = " ";
            for (int key : binding.keyboard_keys) {
                lines += separator + key_source_name(key);
                separator = ", ";
            }
            for (int button : binding.pad_buttons) {
                lines += separator + pad_source_name(button);
                separator = ", ";
            }
            lines += "\n";
        }
        // The shared section is always written, as before there were others.
        if (section.context == kContextPlayAndMenus || !lines.empty())
            text += std::string("\n[") + section.name + "]\n" + lines;
    }
    return text;
}

// Starts from GameSettings() on every call, so a missing file or missing lines mean defaults.
// Failures are only printed on stderr.
void load_settings() {
    game_settings = GameSettings();
    std::string path = settings_path();
    std::vector<uint8_t> text;
    // The 1 MiB cap makes kit_read_file fail with EFBIG for larger files. ENOENT, no file yet, is
    // silent.
    if (!kit_read_file(path.c_str(), text, uint64_t(kMaxSettingsBytes))) {
        if (errno == EFBIG)
            std::fprintf(stderr, "vrexion: %s is larger than 1 MiB; using the default settings\n", path.c_str());
        else if (errno != ENOENT)
            std::fprintf(stderr, "vrexion: cannot read %s (%s); using the default settings\n", path.c_str(),
                         std::strerror(errno));
        return;
    }
    std::vector<std::string> problems;
    parse_settings(reinterpret_cast<const char*>(text.data()), text.size(), game_settings, problems);
    // At most 20 problems are printed. With 25 problems, 20 lines are printed, then "5 more
    // problems".
    for (size_t i = 0; i < problems.size() && i < size_t(kMaxReportedProblems); ++i)
        std::fprintf(stderr, "vrexion: %s: %s\n", path.c_str(), problems[i].c_str());
    if (problems.size() > size_t(kMaxReportedProblems))
        std::fprintf(stderr, "vrexion: %s: %zu more problems\n", path.c_str(),
                     problems.size() - size_t(kMaxReportedProblems));
}

bool save_settings() {
    std::string path = settings_path();
    const std::string folder = kit_folder_of(path.c_str());
    // The && skips formatting and writing when the folder cannot be made. Either failure goes to
    // report_write_failure with errno.
    const bool ok = (folder.empty() || kit_make_directories(folder.c_str())) && [&] {
        const std::string text = format_settings(game_settings);
        return kit_write_file_atomic(path.c_str(), text.data(), text.size());
    }();
    if (!ok) report_write_failure("the settings", path.c_str(), errno);
    return ok;
}

// Scales relative to 1024x768: 800/1024 = 0.78125 and 640/1024 = 0.625, matching the record's
// window_size_option values. Any other option gives 0.
double window_scale_of_option(int option) {
    switch (option) {
        case 0: return 1.0;
        case 1: return 0.78125;
        case 2: return 0.625;
        default: return 0;
    }
}

// Hands the key bindings, the focus-loss pause, both volumes and the scaling to the kit.
// Fullscreen and show_frame_rate are not passed here.
void apply_settings_to_kit() {
    apply_input_bindings(game_settings.key_bindings);
    kit_set_pause_on_focus_loss(game_settings.pause_on_focus_loss);
    kit_set_master_volumes(game_settings.music_volume, game_settings.effects_volume);
    kit_set_scaling(game_settings.scaling);
}
