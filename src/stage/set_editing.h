// Making and changing stage sets in the player's own sets folder: the
// editor saves stages into a set, reorders and removes them, and edits the
// set's title and description. Only set folders are changed (a packed set
// is read-only). Every change writes whole files through the atomic write,
// the new stage file before set.ini names it, so a killed write leaves a
// set that still opens; a stage taken out of a set stays on disk.
#pragma once

#include <string>
#include <vector>

#include "stage/stage_record.h"
#include "stage/stage_set.h"

// Where the player's own sets live: sets/ of the game folder, or of the
// player's data folder for an installed game.
std::string player_set_folder();
// The set folders in the player's sets folder that open without fault,
// sorted by folder name.
std::vector<StageSet> editable_sets();

// Makes a new set folder ("set-1", "set-2", ... the first free) in
// `parent` with set.ini naming `stage` as its first stage. The new set's
// path is in `path`. False with the reason in `error`.
bool create_set_with_stage(const std::string& parent, const StageRecord& stage, std::string& path,
                           std::string& error);
// Adds `stage` (as the player's kind) at the end of the set in `path`
// under the first free name "stageNN.vrex". Refused when the set holds the
// same stage already or is full.
bool add_stage_to_set(const std::string& path, const StageRecord& stage, std::string& error);
// Moves stage `index` by `delta` places (clamped to the list).
bool move_set_stage(const std::string& path, int index, int delta, std::string& error);
// Takes stage `index` out of set.ini (its file stays).
bool remove_set_stage(const std::string& path, int index, std::string& error);
// Sets title and description (each checked as set.ini checks them).
bool set_title_and_description(const std::string& path, const std::string& title, const std::string& description,
                               std::string& error);
