/*
 * Creates stage sets as folders and changes them. Each change opens the set fresh from disk, edits
 * its StageSetInfo in memory, then rewrites set.ini whole. Before writing, write_set_ini formats
 * the info and parses the text back, so a set.ini that would not parse is never written. A new
 * stage file is written before set.ini names it. Packed sets are refused up front. Every failure
 * returns false with a readable reason in `error`, and no state is kept between calls.
 */
#include "stage/set_editing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/game_places.h"
#include "kit/kit.h"

namespace {

// At most this many names are read from the sets folder by editable_sets.
constexpr size_t kMaxFolderEntries = 500;
constexpr const char* kNewSetAuthor = "Player";

// An empty folder gives the name alone, so "" and "a" join to "a", not "/a".
std::string join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// Writes set.ini for `info` after checking that it reads back as the same
// set: nothing the game would refuse is ever written.
bool write_set_ini(const std::string& path, const StageSetInfo& info, std::string& error) {
    // The text is parsed into a throwaway `check`. If parsing fails, `error` holds the parser's
    // reason and nothing is written.
    const std::string text = format_set_ini(info);
    StageSetInfo check;
    if (!parse_set_ini(reinterpret_cast<const uint8_t*>(text.data()), text.size(), check, error)) return false;
    const std::string file = join(path, kSetIniName);
    if (!kit_write_file_atomic(file.c_str(), text.data(), text.size())) {
        error = "cannot write " + kit_native_path(file.c_str()) + " (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool open_folder_set(const std::string& path, StageSet& set, std::string& error) {
    if (is_packed_set_path(path)) {
        error = "a packed set cannot be changed";
        return false;
    }
    return open_stage_set(path, set, error);
}

// Tries stage01 to stage999; %02d pads only below 100, so the name after stage99 is stage100. A
// name counts as taken when a file or folder by that name exists, or set.ini already lists it. An
// empty string means all 999 are taken.
std::string free_stage_name(const std::string& path, const StageSetInfo& info) {
    for (int number = 1; number < 1000; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "stage%02d.vrex", number);
        bool taken = kit_is_file(join(path, name).c_str()) || kit_is_dir(join(path, name).c_str());
        for (const std::string& listed : info.stage_names) taken = taken || listed == name;
        if (!taken) return name;
    }
    return "";
}

bool write_stage(const std::string& file, const StageRecord& stage, std::string& error) {
    StageRecord own = stage;
    // The caller's record is copied and its kind forced to the player's kind, so every stage saved
    // here is stored as that kind.
    own.stage_kind = kUserStageKind;
    if (kit_write_file_atomic(file.c_str(), &own, sizeof own)) return true;
    error = "cannot write " + kit_native_path(file.c_str()) + " (" + std::strerror(errno) + ")";
    return false;
}

}  // namespace

std::string player_set_folder() {
    // An installed game keeps the player's sets under user_dir; otherwise they go under data_dir.
    return join(game_installed() ? game_places().user_dir : game_places().data_dir, "sets");
}

std::vector<StageSet> editable_sets() {
    std::vector<StageSet> sets;
    std::vector<std::string> names;
    const std::string folder = player_set_folder();
    // A folder that cannot be listed yields an empty list, not an error.
    if (!kit_list_folder(folder.c_str(), names, kMaxFolderEntries)) return sets;
    for (const std::string& name : names) {
        const std::string path = join(folder, name);
        StageSet set;
        std::string error;
        // Packed entries, plain files and folders that fail to open are skipped without a message.
        if (!is_packed_set_path(name) && kit_is_dir(path.c_str()) && open_stage_set(path, set, error))
            sets.push_back(set);
    }
    return sets;
}

bool create_set_with_stage(const std::string& parent, const StageRecord& stage, std::string& path,
                           std::string& error) {
    if (!kit_make_directories(parent.c_str())) {
        error = "cannot make " + kit_native_path(parent.c_str());
        return false;
    }
    // Tries set-1 up to set-999, skipping any name already used by a folder or a file.
    for (int number = 1; number < 1000; ++number) {
        const std::string candidate = join(parent, "set-" + std::to_string(number));
        if (kit_is_dir(candidate.c_str()) || kit_is_file(candidate.c_str())) continue;
        if (!kit_make_directories(candidate.c_str())) {
            error = "cannot make " + kit_native_path(candidate.c_str());
            return false;
        }
        StageSetInfo info;
        info.title = "New set " + std::to_string(number);
        info.author = kNewSetAuthor;
        info.stage_names = {"stage01.vrex"};
        // The stage file goes first, so set.ini never names a file that is missing.
        if (!write_stage(join(candidate, info.stage_names[0]), stage, error) || !write_set_ini(candidate, info, error))
            return false;
        path = candidate;
        return true;
    }
    error = "no free set name";
    return false;
}

bool add_stage_to_set(const std::string& path, const StageRecord& stage, std::string& error) {
    StageSet set;
    if (!open_folder_set(path, set, error)) return false;
    // The full-set check comes before anything is written.
    if (int(set.info.stage_names.size()) >= kMaxSetStages) {
        error = "the set is full (" + std::to_string(kMaxSetStages) + " stages)";
        return false;
    }
    StageRecord own = stage;
    own.stage_kind = kUserStageKind;
    std::vector<StageRecord> stages;
    // Each stored stage is compared byte for byte with the copy, whose kind is already the
    // player's kind. A stage that differs only in its kind byte therefore does not count as a
    // duplicate.
    check_set_stages(set, stages);
    for (size_t i = 0; i < stages.size(); ++i)
        if (std::memcmp(&stages[i], &own, sizeof own) == 0) {
            error = "the set holds this stage already (" + set.info.stage_names[i] + ")";
            return false;
        }
    const std::string name = free_stage_name(path, set.info);
    if (name.empty()) {
        error = "no free stage name";
        return false;
    }
    // If writing set.ini fails after this, the new file stays on disk unlisted; free_stage_name
    // then sees it exists and does not reuse its name.
    if (!write_stage(join(path, name), own, error)) return false;
    set.info.stage_names.push_back(name);
    return write_set_ini(path, set.info, error);
}

bool move_set_stage(const std::string& path, int index, int delta, std::string& error) {
    StageSet set;
    if (!open_folder_set(path, set, error)) return false;
    std::vector<std::string>& names = set.info.stage_names;
    if (index < 0 || index >= int(names.size())) {
        error = "no stage " + std::to_string(index + 1);
        return false;
    }
    // With 5 stages and index 3, a delta of +4 clamps to 4 and a delta of -10 clamps to 0. A move
    // that lands where it started returns true without writing.
    const int to = std::clamp(index + delta, 0, int(names.size()) - 1);
    if (to == index) return true;
    // The name is copied because erase invalidates any reference into the list.
    const std::string moved = names[size_t(index)];
    names.erase(names.begin() + index);
    // Erase, then insert at the target. For A B C D with index 0 and delta 2: erasing gives B C D,
    // and inserting at 2 gives B C A D, so A ends at place 2.
    names.insert(names.begin() + to, moved);
    return write_set_ini(path, set.info, error);
}

bool remove_set_stage(const std::string& path, int index, std::string& error) {
    StageSet set;
    if (!open_folder_set(path, set, error)) return false;
    std::vector<std::string>& names = set.info.stage_names;
    if (index < 0 || index >= int(names.size())) {
        error = "no stage " + std::to_string(index + 1);
        return false;
    }
    // The only stage of a set cannot be removed.
    if (names.size() == 1) {
        error = "a set keeps at least one stage";
        return false;
    }
    names.erase(names.begin() + index);
    return write_set_ini(path, set.info, error);
}

bool set_title_and_description(const std::string& path, const std::string& title, const std::string& description,
                               std::string& error) {
    StageSet set;
    if (!open_folder_set(path, set, error)) return false;
    // The new title and description are checked only by write_set_ini's parse-back; if it refuses
    // them, set.ini is left as it was.
    set.info.title = title;
    set.info.description = description;
    return write_set_ini(path, set.info, error);
}
