// Finding stage sets, the chosen set and the player's progress in it.
#include "stage/stage_sets.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/failure_notice.h"
#include "core/game_places.h"
#include "core/save_record.h"
#include "core/state_fields.h"
#include "kit/kit.h"

// One entry per set found, broken ones included. The index chosen_set points into this list, and
// every scan rebuilds it.
std::vector<SetEntry> set_library;
// -1 when no set is chosen. chosen_entry also treats an out-of-range index or a broken entry as
// none chosen.
int32_t chosen_set = -1;
int32_t set_stage_number = 0;
SetProgressFile chosen_set_progress;

namespace {

// read_set_progress accepts a file only if it starts with these 8 bytes and is exactly the size of
// SetProgressFile.
constexpr char kProgressMagic[8] = {'V', 'R', 'X', 'S', 'E', 'T', 'P', '1'};
constexpr const char* kProgressSuffix = ".vsp";
// More entries than this in a sets folder are not looked at.
constexpr size_t kMaxFolderEntries = 500;

// Paths opened through the dialog, added again on every scan. Duplicates are kept out by
// add_opened_set, and no path is removed here.
std::vector<std::string> opened_sets;
// False while the chosen set's progress file stands damaged where it is.
bool chosen_progress_writable = true;

// A zeroed progress with the magic set, so that a fresh progress once written is read back by
// read_set_progress.
SetProgressFile new_progress() {
    SetProgressFile progress{};
    std::memcpy(progress.magic, kProgressMagic, sizeof progress.magic);
    return progress;
}

std::string join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The folders sets are looked for in: the data folder's (a game folder's
// own), then the player's own of an installed game.
std::vector<std::string> set_folders() {
    std::vector<std::string> folders = {join(game_places().data_dir, "sets")};
    if (game_installed()) folders.push_back(join(game_places().user_dir, "sets"));
    return folders;
}

// Every path gets an entry. A broken set carries its first error and no cleared count, so the list
// can show why it cannot be played.
void add_set(const std::string& path) {
    SetEntry entry;
    if (!open_stage_set(path, entry.set, entry.error)) {
        entry.set.path = path;
        set_library.push_back(std::move(entry));
        return;
    }
    const std::vector<std::string> problems = check_set_stages(entry.set, entry.stages);
    if (!problems.empty()) {
        entry.error = problems.front();
        set_library.push_back(std::move(entry));
        return;
    }
    entry.proven = set_proof_matches(entry.set, entry.stages);
    SetProgressFile progress;
    bool writable = true;
    // Reading here can set a damaged progress file aside as a side effect. Whether the file is
    // writable is ignored, since only the count is needed.
    read_set_progress(set_progress_path(entry.set.info.title, entry.set.info.author), progress, writable);
    for (const StageRecord& stage : entry.stages) {
        const std::string hash = stage_hash_text(stage);
        for (const SetStageRecord& record : progress.stages)
            if (record.cleared && record.stage_hash != 0 && std::strtoull(hash.c_str(), nullptr, 16) == record.stage_hash) {
                ++entry.cleared;
                break;
            }
    }
    set_library.push_back(std::move(entry));
}

// Parses the 16 hex digits back into the 64-bit FNV-1a value, so it equals the hash that
// stage_hash_text prints.
uint64_t hash_of(const StageRecord& stage) { return std::strtoull(stage_hash_text(stage).c_str(), nullptr, 16); }

// Returns the first record with the hash. Called with 0, it finds a free slot.
SetStageRecord* find_record(SetProgressFile& progress, uint64_t hash) {
    for (SetStageRecord& record : progress.stages)
        if (record.stage_hash == hash) return &record;
    return nullptr;
}

const SetEntry* chosen_entry() {
    if (chosen_set < 0 || chosen_set >= int32_t(set_library.size())) return nullptr;
    const SetEntry& entry = set_library[size_t(chosen_set)];
    return entry.error.empty() ? &entry : nullptr;
}

}  // namespace

void add_opened_set(const std::string& path) {
    for (const std::string& known : opened_sets)
        if (known == path) return;
    opened_sets.push_back(path);
}

int open_set_through_dialog() {
    static const KitFileFilter filters[] = {{"Vrexion stage sets {*.vrexset}", "*.vrexset"}};
    char chosen[1024] = "";
    char here[1024] = "";
    // The current directory is saved and restored around the dialog, because relative paths
    // elsewhere depend on it.
    const bool have_here = kit_get_current_dir(here, int(sizeof here));
    const int answer = kit_file_dialog(KIT_DIALOG_OPEN, filters, 1, "vrexset", chosen, int(sizeof chosen),
                                       "Open a stage set");
    if (have_here) kit_set_current_dir(here);
    if (answer != 1 || !chosen[0]) return -1;
    add_opened_set(chosen);
    // A rescan rebuilds the library with the new path. The index returned is that of the first
    // entry with exactly the chosen path string.
    scan_stage_sets();
    for (size_t i = 0; i < set_library.size(); ++i)
        if (set_library[i].set.path == chosen) return int(i);
    return -1;
}

void scan_stage_sets() {
    // The chosen set is remembered by path, since indexes change when the list is rebuilt. If the
    // chosen entry was broken, nothing is remembered and no set stays chosen.
    std::string chosen_path = chosen_entry() ? chosen_entry()->set.path : "";
    set_library.clear();
    for (const std::string& folder : set_folders()) {
        std::vector<std::string> names;
        if (!kit_list_folder(folder.c_str(), names, kMaxFolderEntries)) continue;
        for (const std::string& name : names) {
            const std::string path = join(folder, name);
            // A .vrexset counts only as a file, and a folder only if it holds a set.ini file.
            // Other names in a sets folder are passed over.
            if (is_packed_set_path(name) ? kit_is_file(path.c_str())
                                         : kit_is_dir(path.c_str()) && kit_is_file(join(path, kSetIniName).c_str()))
                add_set(path);
        }
    }
    for (const std::string& path : opened_sets) add_set(path);
    // chosen_set_progress is not reloaded here; it stays the one read by the last choose_set.
    chosen_set = -1;
    for (size_t i = 0; i < set_library.size(); ++i)
        if (!chosen_path.empty() && set_library[i].set.path == chosen_path) chosen_set = int32_t(i);
}

std::string set_progress_folder() { return kit_folder_of(save_record_file()) + "Sets"; }

std::string set_progress_path(const std::string& title, const std::string& author) {
    return set_progress_folder() + "/" + set_progress_key(title, author) + kProgressSuffix;
}

// Outcomes: a missing or empty file gives fresh progress that can be written; a read error other
// than EFBIG gives fresh progress that is never written; an exact-size file with the magic is
// loaded. Anything else, including a file longer than the record (EFBIG), is treated as damaged
// below.
void read_set_progress(const std::string& path, SetProgressFile& progress, bool& writable) {
    progress = new_progress();
    writable = true;
    std::vector<uint8_t> bytes;
    if (!kit_read_file(path.c_str(), bytes, sizeof progress)) {
        if (errno == ENOENT) return;
        if (errno != EFBIG) {
            // There but unreadable: never written over.
            std::fprintf(stderr, "vrexion: the set progress %s cannot be read (%s); it is not saved\n",
                         kit_native_path(path.c_str()).c_str(), std::strerror(errno));
            writable = false;
            return;
        }
    } else if (bytes.empty()) {
        return;
    } else if (bytes.size() == sizeof progress && std::memcmp(bytes.data(), kProgressMagic, sizeof kProgressMagic) == 0) {
        std::memcpy(&progress, bytes.data(), sizeof progress);
        return;
    }
    // Damaged: kept under another name, never written over.
    std::string aside;
    const bool moved = kit_set_file_aside(path.c_str(), aside);
    if (moved) {
        std::fprintf(stderr, "vrexion: the set progress %s is damaged: kept as %s; starting anew\n",
                     kit_native_path(path.c_str()).c_str(), kit_native_path(aside.c_str()).c_str());
    } else {
        std::fprintf(stderr, "vrexion: the set progress %s is damaged and cannot be set aside; it is not saved\n",
                     kit_native_path(path.c_str()).c_str());
        writable = false;
    }
}

// Writing is turned off before the lookup, so an index that names no valid set leaves progress
// that record_set_clear and keep_set_replay never save.
void choose_set(int index) {
    chosen_set = index;
    chosen_set_progress = new_progress();
    chosen_progress_writable = false;
    const SetEntry* entry = chosen_entry();
    if (!entry) return;
    read_set_progress(set_progress_path(entry->set.info.title, entry->set.info.author), chosen_set_progress,
                      chosen_progress_writable);
}

const char* chosen_set_stage_name(int number, char* out, size_t size) {
    if (size == 0) return out;
    out[0] = '\0';
    const SetEntry* entry = chosen_entry();
    if (!entry || number < 0 || number >= int(entry->set.info.stage_names.size())) return out;
    const std::string& file = entry->set.info.stage_names[size_t(number)];
    // Every allowed name ends in ".vrex", so the last 5 bytes are dropped: "first.vrex" gives
    // "first". snprintf cuts the result to `size`.
    const int length = int(file.size()) - 5;  // ".vrex"
    std::snprintf(out, size, "%.*s", length > 0 ? length : 0, file.c_str());
    return out;
}

// Records are found by the stage's hash, not its position: a stage moved in set.ini keeps its
// record, while an edited stage starts without one.
const SetStageRecord* set_stage_record(int number) {
    const SetEntry* entry = chosen_entry();
    if (!entry || number < 0 || number >= int(entry->stages.size())) return nullptr;
    return find_record(chosen_set_progress, hash_of(entry->stages[size_t(number)]));
}

bool set_stage_unlocked(int number) {
    const SetEntry* entry = chosen_entry();
    if (!entry || number < 0 || number >= int(entry->stages.size())) return false;
    // The first stage is always open. Each later one opens once the stage before it has any
    // cleared flag.
    if (number == 0) return true;
    const SetStageRecord* before = set_stage_record(number - 1);
    return before && before->cleared;
}

bool load_chosen_set_stage(int number, std::string& error) {
    const SetEntry* entry = chosen_entry();
    if (!entry) {
        error = "no set chosen";
        return false;
    }
    // Read again: the file may have changed since the list was made.
    StageRecord stage;
    if (!load_set_stage(entry->set, number, stage, error)) return false;
    stage_record = stage;
    return true;
}

// Slot search order: the stage's own record, then a free slot, then the first record whose hash
// matches no stage of the set, which is cleared for reuse. False when all three fail.
bool record_set_clear(int number, int32_t score, int32_t shots, bool assisted) {
    const SetEntry* entry = chosen_entry();
    if (!entry || number < 0 || number >= int(entry->stages.size())) return false;
    const uint64_t hash = hash_of(entry->stages[size_t(number)]);
    SetStageRecord* record = find_record(chosen_set_progress, hash);
    if (!record) record = find_record(chosen_set_progress, 0);  // a free slot
    if (!record) {
        // Every slot holds a stage: the one of a stage no longer in the set goes.
        for (SetStageRecord& candidate : chosen_set_progress.stages) {
            bool in_set = false;
            for (const StageRecord& stage : entry->stages) in_set = in_set || hash_of(stage) == candidate.stage_hash;
            if (!in_set) {
                record = &candidate;
                *record = SetStageRecord{};
                break;
            }
        }
    }
    if (!record) return false;
    record->stage_hash = hash;
    record->cleared |= kSetStageCleared;
    auto mark = [record, assisted](int32_t bit) {
        // The assisted flag follows whichever best was just replaced: a better unassisted score
        // clears the flag even if the old best was assisted.
        record->cleared = assisted ? record->cleared | bit : record->cleared & ~bit;
    };
    if (score > record->best_score) {
        record->best_score = score;
        mark(kSetScoreAssisted);
    }
    // A fewest_shots of 0 means no clear yet, so the first clear always sets it.
    if (shots < record->fewest_shots || record->fewest_shots == 0) {
        record->fewest_shots = shots;
        mark(kSetShotsAssisted);
    }
    // When saving is off, the record has still changed in memory, but the library's cleared count
    // is not updated.
    if (!chosen_progress_writable || save_record_block != SAVE_RECORD_WRITABLE) return false;
    const std::string path = set_progress_path(entry->set.info.title, entry->set.info.author);
    const std::string folder = kit_folder_of(path.c_str());
    if (!kit_make_private_dirs(folder.c_str()) ||
        !kit_write_file_atomic(path.c_str(), &chosen_set_progress, sizeof chosen_set_progress)) {
        report_write_failure("the set progress", path.c_str(), errno);
        return false;
    }
    // The count is rebuilt from the progress, so a slot reused above for a stage that left the set
    // does not change it.
    int cleared = 0;
    for (const StageRecord& stage : entry->stages)
        if (const SetStageRecord* done = find_record(chosen_set_progress, hash_of(stage)); done && done->cleared)
            ++cleared;
    set_library[size_t(chosen_set)].cleared = cleared;
    return true;
}

namespace {

// The file is "<progress key>-<stage hash>.vrxr" in the progress folder, so a replay belongs to
// one set and one exact stage content.
std::string replay_path_of(const SetEntry& entry, const StageRecord& stage) {
    return set_progress_folder() + "/" + set_progress_key(entry.set.info.title, entry.set.info.author) + "-" +
           stage_hash_text(stage) + ".vrxr";
}

}  // namespace

// The stage must already have a record, so record_set_clear for that stage has to come first; it
// also creates the folder, which is not made here.
bool keep_set_replay(const StageRecord& stage, int32_t score, const std::vector<uint8_t>& replay) {
    const SetEntry* entry = chosen_entry();
    if (!entry || replay.empty()) return false;
    SetStageRecord* record = find_record(chosen_set_progress, hash_of(stage));
    // Only a score above the one kept replaces the replay, so a tie keeps the older file.
    if (!record || score <= record->kept_replay_score) return false;
    if (!chosen_progress_writable || save_record_block != SAVE_RECORD_WRITABLE) return false;
    const std::string path = replay_path_of(*entry, stage);
    if (!kit_write_file_atomic(path.c_str(), replay.data(), replay.size())) {
        report_write_failure("the set stage's replay", path.c_str(), errno);
        return false;
    }
    // The kept score is raised in memory before the progress is written, so it stays raised even
    // if that write fails below.
    record->kept_replay_score = score;
    const std::string progress = set_progress_path(entry->set.info.title, entry->set.info.author);
    if (!kit_write_file_atomic(progress.c_str(), &chosen_set_progress, sizeof chosen_set_progress)) {
        report_write_failure("the set progress", progress.c_str(), errno);
        return false;
    }
    return true;
}

std::string set_replay_path(int number) {
    const SetStageRecord* record = set_stage_record(number);
    // A score of 0 or less means no replay was kept. Past this check, set_stage_record has found a
    // record, which needs a valid chosen entry, so chosen_set indexes the library.
    if (!record || record->kept_replay_score <= 0) return "";
    return replay_path_of(set_library[size_t(chosen_set)], set_library[size_t(chosen_set)].stages[size_t(number)]);
}

// The two names given through dumped_as appear in dumps under those names instead of the field
// names.
StateTable sets_state_table() {
    static const StateField fields[] = {
        state_field("set_library", set_library),
        state_field("chosen_set", chosen_set).dumped_as("sets.chosen_set"),
        state_field("set_stage_number", set_stage_number).dumped_as("sets.stage_number"),
        state_field("chosen_set_progress", chosen_set_progress),
        state_field("chosen_progress_writable", chosen_progress_writable),
        state_field("opened_sets", opened_sets),
    };
    return {"sets", fields, int(sizeof fields / sizeof fields[0])};
}
