// Reading stage sets: set.ini, the set's files from a folder or a packed
// set, and the checks every stage must pass.
#include "stage/stage_set.h"

#include <cerrno>
#include <cstring>

#include "archive/archive.h"

namespace {

// Only the characters of `text` are lowered, so `tail` must already be lower case:
// ends_with_no_case("A.VREX", ".vrex") is true, but ends_with_no_case("a.vrex", ".VREX") is false.
bool ends_with_no_case(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// Spaces and tabs are cut from both ends, and a trailing '\r' too, so lines of a file with CRLF
// line ends compare like LF ones.
std::string trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    return std::string(text.substr(begin, end - begin));
}

// Printable text only: no control bytes (a title is drawn on one line).
bool printable(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string line_error(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// Both title and author must be non-empty. The length limit counts bytes, not characters. On
// failure `field` keeps its old value and `error` names the key and the limit.
bool set_text_value(std::string& field, const std::string& value, size_t limit, const char* key, int line,
                    std::string& error) {
    if (value.empty() || value.size() > limit || !printable(value)) {
        error = line_error(line, std::string(key) + " must be 1 to " + std::to_string(limit) + " printable characters");
        return false;
    }
    field = value;
    return true;
}

// The third argument chains hashes: passing the hash of earlier bytes continues as if all the
// bytes had been hashed in one run. set_progress_key relies on this.
uint64_t fnv1a(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

// Fills from the last digit back, lowest nibble first, so the result is always 16 digits with
// leading zeros: 0x1f gives "000000000000001f".
std::string hex16(uint64_t value) {
    char text[17];
    for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 15];
    text[16] = '\0';
    return text;
}

// No separator is added after an empty folder or one already ending in '/' or '\\': ("sets/",
// "a.vrex") gives "sets/a.vrex", and ("", "a.vrex") gives "a.vrex".
std::string join_path(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

}  // namespace

bool set_stage_name_allowed(std::string_view name) {
    if (name.empty() || name.size() > kMaxSetStageName || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    // The length above 5 leaves at least one character before ".vrex". The leading-dot rule
    // already refuses ".vrex" alone, so "a.vrex" (6 bytes) is the shortest name taken.
    return name.size() > 5 && ends_with_no_case(name, ".vrex");
}

bool parse_set_ini(const uint8_t* data, size_t size, StageSetInfo& info, std::string& error) {
    // `info` is reset first, so no field survives from an earlier parse. On failure it may hold
    // the values of the lines read before the bad one.
    info = StageSetInfo();
    if (size > kMaxSetIniBytes) {
        error = "too large (" + std::to_string(size) + " bytes, at most " + std::to_string(kMaxSetIniBytes) + ")";
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // Every line is counted, skipped ones included, so the numbers in errors match the file as
    // seen in an editor. A final '\n' ends the loop without an extra empty line.
    int line = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++line;
        const std::string content = trim(text.substr(start, end - start));
        start = end + 1;
        if (content.empty() || content[0] == '#' || content[0] == ';') continue;
        // Only the first '=' splits the line, so a value may itself contain '='.
        const size_t equals = content.find('=');
        if (equals == std::string::npos) {
            error = line_error(line, "not a key = value line");
            return false;
        }
        const std::string key = trim(std::string_view(content).substr(0, equals));
        const std::string value = trim(std::string_view(content).substr(equals + 1));
        // A key given twice simply takes its last value, except stage, which adds one name per
        // line.
        if (key == "title") {
            if (!set_text_value(info.title, value, kMaxSetTitle, "title", line, error)) return false;
        } else if (key == "author") {
            if (!set_text_value(info.author, value, kMaxSetAuthor, "author", line, error)) return false;
        } else if (key == "description") {
            // Unlike title and author, the description may be empty.
            if (value.size() > kMaxSetDescription || !printable(value)) {
                error = line_error(line, "description must be at most " + std::to_string(kMaxSetDescription) +
                                             " printable characters");
                return false;
            }
            info.description = value;
        } else if (key == "version") {
            int32_t number = 0;
            // At most four digits are allowed before std::stoi, so it can neither throw nor
            // overflow. "0" is refused by the range check, while "0012" is read as 12.
            bool ok = !value.empty() && value.size() <= 4;
            for (char c : value) ok = ok && c >= '0' && c <= '9';
            if (ok) number = std::stoi(value);
            if (!ok || number < 1 || number > kMaxSetVersion) {
                error = line_error(line, "version must be a number from 1 to " + std::to_string(kMaxSetVersion));
                return false;
            }
            info.version = number;
        } else if (key == "stage") {
            if (!set_stage_name_allowed(value)) {
                // The echoed value is cut to 80 bytes, and unknown keys below to 40, so a long
                // line cannot make the error message long.
                error = line_error(line, "stage \"" + value.substr(0, 80) +
                                             "\" is not a plain file name of the set ending in .vrex");
                return false;
            }
            // Names inside a packed set match without regard to case.
            for (const std::string& other : info.stage_names)
                if (other.size() == value.size() && ends_with_no_case(other, lower(value))) {
                    error = line_error(line, "stage " + value + " is listed twice");
                    return false;
                }
            // This check comes after the duplicate check, so the 101st line reports a duplicate
            // instead if it repeats a name.
            if (int(info.stage_names.size()) == kMaxSetStages) {
                error = line_error(line, "more than " + std::to_string(kMaxSetStages) + " stages");
                return false;
            }
            info.stage_names.push_back(value);
        } else {
            error = line_error(line, "unknown key \"" + key.substr(0, 40) + "\"");
            return false;
        }
    }
    // The required keys are checked in this order, so a file missing all three reports "no title".
    if (info.title.empty()) error = "no title";
    else if (info.author.empty()) error = "no author";
    else if (info.stage_names.empty()) error = "no stage";
    else return true;
    return false;
}

std::string format_set_ini(const StageSetInfo& info) {
    std::string text = "title = " + info.title + "\nauthor = " + info.author + "\n";
    if (!info.description.empty()) text += "description = " + info.description + "\n";
    text += "version = " + std::to_string(info.version) + "\n";
    for (const std::string& name : info.stage_names) text += "stage = " + name + "\n";
    return text;
}

bool is_packed_set_path(std::string_view path) { return ends_with_no_case(path, kPackedSetExtension); }

bool read_set_file(const StageSet& set, const std::string& name, std::vector<uint8_t>& out, uint64_t limit,
                   std::string& error) {
    // Only set.ini, proof.md or an allowed stage name gets through. Since those names hold no
    // separator, a set can never reach a file outside itself.
    const bool known = name == kSetIniName || name == kSetProofName || set_stage_name_allowed(name);
    if (!known) {
        error = name + ": not a file name of a set";
        return false;
    }
    if (set.packed) {
        std::string reason;
        // For a packed set the archive layer reads the entry from inside the .vrexset, and its
        // reason is prefixed with the archive's path.
        if (archive_read_entry(native_separators(set.path.c_str()).c_str(), name.c_str(), out, limit, reason))
            return true;
        error = set.path + ": " + reason;
        return false;
    }
    const std::string path = join_path(set.path, name);
    if (archive_read_regular_file(native_separators(path.c_str()).c_str(), out, limit)) return true;
    // errno is taken at once, before the string work below can change it. EFBIG is how an
    // over-limit file is reported here.
    const int reason = errno;
    if (reason == ENOENT) error = path + ": missing";
    else if (reason == EFBIG) error = path + ": too large (at most " + std::to_string(limit) + " bytes)";
    else if (reason == EISDIR) error = path + ": not a regular file";
    else error = path + ": cannot be read (" + std::strerror(reason) + ")";
    return false;
}

bool open_stage_set(const std::string& path, StageSet& set, std::string& error) {
    set = StageSet();
    set.path = path;
    // Packed or folder is decided only by the ".vrexset" ending, in any case.
    set.packed = is_packed_set_path(path);
    std::vector<uint8_t> bytes;
    if (!read_set_file(set, kSetIniName, bytes, kMaxSetIniBytes, error)) return false;
    std::string reason;
    if (!parse_set_ini(bytes.data(), bytes.size(), set.info, reason)) {
        // A packed set's error reads "x.vrexset: set.ini: reason", and a folder's "folder/set.ini:
        // reason".
        error = (set.packed ? set.path + ": " + kSetIniName : join_path(set.path, kSetIniName)) + ": " + reason;
        return false;
    }
    return true;
}

bool load_set_stage(const StageSet& set, int number, StageRecord& stage, std::string& error) {
    if (number < 0 || number >= int(set.info.stage_names.size())) {
        error = set.path + ": no stage " + std::to_string(number + 1);
        return false;
    }
    const std::string& name = set.info.stage_names[size_t(number)];
    std::vector<uint8_t> bytes;
    // One byte past a stage tells a longer file from a stage file.
    if (!read_set_file(set, name, bytes, sizeof(StageRecord) + 1, error)) {
        // The read limit is 8077. A file of 8076 bytes passes; one of 8077 reaches the size check
        // below; a larger one fails the read as too large, and that message is reworded here.
        if (error.find("too large") != std::string::npos)
            error = set.path + ": " + name + ": not a stage file (longer than " + std::to_string(sizeof(StageRecord)) +
                    " bytes)";
        return false;
    }
    if (bytes.size() != sizeof(StageRecord)) {
        error = set.path + ": " + name + ": not a stage file (" + std::to_string(bytes.size()) + " bytes, a stage has " +
                std::to_string(sizeof(StageRecord)) + ")";
        return false;
    }
    // The bytes go into a local first, so `stage` is left untouched on every failure.
    StageRecord loaded;
    std::memcpy(&loaded, bytes.data(), sizeof loaded);
    // Only kUserStageKind (0) is accepted, so a built-in stage (kind 29712) copied into a set is
    // refused.
    if (loaded.stage_kind != kUserStageKind) {
        error = set.path + ": " + name + ": not a player's stage (kind " + std::to_string(loaded.stage_kind) + ")";
        return false;
    }
    stage = loaded;
    return true;
}

std::vector<std::string> check_set_stages(const StageSet& set, std::vector<StageRecord>& stages) {
    std::vector<std::string> problems;
    const size_t count = set.info.stage_names.size();
    // Every slot starts zeroed, so a stage that fails to load stays all zero, and `loaded` keeps
    // such stages out of the duplicate check.
    stages.assign(count, StageRecord{});
    std::vector<bool> loaded(count, false);
    for (size_t i = 0; i < count; ++i) {
        std::string error;
        if (load_set_stage(set, int(i), stages[i], error)) loaded[i] = true;
        else problems.push_back(error);
    }
    // Each stage is compared with every earlier one, up to 4950 pairs for 100 stages. The break
    // reports a stage at most once, naming the earliest equal one.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < i; ++j)
            if (loaded[i] && loaded[j] && std::memcmp(&stages[i], &stages[j], sizeof(StageRecord)) == 0) {
                problems.push_back(set.path + ": " + set.info.stage_names[i] + ": the same stage as " +
                                   set.info.stage_names[j]);
                break;
            }
    return problems;
}

std::string stage_hash_text(const StageRecord& stage) { return hex16(fnv1a(&stage, sizeof stage)); }

std::string set_progress_key(const std::string& title, const std::string& author) {
    // The zero byte keeps "ab"+"c" apart from "a"+"bc".
    const char zero = 0;
    return hex16(fnv1a(author.data(), author.size(), fnv1a(&zero, 1, fnv1a(title.data(), title.size()))));
}

// Each hash is added after a space, in stage order: two stages give "Proven stages: <16 digits>
// <16 digits>".
std::string proof_line(const std::vector<StageRecord>& stages) {
    std::string line = kProofLinePrefix;
    for (const StageRecord& stage : stages) line += " " + stage_hash_text(stage);
    return line;
}

bool set_proof_matches(const StageSet& set, const std::vector<StageRecord>& stages) {
    // An empty list would match a bare "Proven stages:" line, so it is refused outright.
    if (stages.empty()) return false;
    std::vector<uint8_t> bytes;
    std::string error;
    // A missing or unreadable proof.md is not an error: the set is simply unproven, and the reason
    // is dropped.
    if (!read_set_file(set, kSetProofName, bytes, kMaxSetProofBytes, error)) return false;
    const std::string expected = proof_line(stages);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Any line of the file may hold the proof, after trimming, so text before or after it does
        // not matter.
        if (trim(text.substr(start, end - start)) == expected) return true;
        start = end + 1;
    }
    return false;
}
