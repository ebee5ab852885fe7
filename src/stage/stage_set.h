// Stage sets: a folder holding set.ini and its stage files, or the same
// folder packed as one archive file (.vrexset) and read in place. Both are
// untrusted: every name set.ini gives must be a plain file name inside the
// set, every file is read with a size limit, and each failure names the
// file and what is wrong with it.
//
// set.ini is lines of `key = value` (blank lines and lines starting with
// '#' or ';' are passed over):
//   title = Glass Garden          (1 to 40 characters, required)
//   author = Someone              (1 to 40 characters, required)
//   description = ...             (up to 400 characters; "\n" breaks a line)
//   version = 3                   (1 to 9999, default 1)
//   stage = first.vrex            (one line per stage, in playing order)
// This file needs only the archive layer, so the format fuzzer builds it
// on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stage/stage_record.h"

inline constexpr const char* kSetIniName = "set.ini";
inline constexpr const char* kSetProofName = "proof.md";
inline constexpr const char* kPackedSetExtension = ".vrexset";
inline constexpr size_t kMaxSetIniBytes = 16 * 1024;
inline constexpr size_t kMaxSetTitle = 40;
inline constexpr size_t kMaxSetAuthor = 40;
inline constexpr size_t kMaxSetDescription = 400;
inline constexpr size_t kMaxSetStageName = 64;
inline constexpr int kMaxSetStages = 100;
inline constexpr int kMaxSetVersion = 9999;
inline constexpr uint64_t kMaxSetProofBytes = 256 * 1024;

struct StageSetInfo {
    std::string title;
    std::string author;
    std::string description;
    int32_t version = 1;
    std::vector<std::string> stage_names;  // in playing order
};

// A name set.ini may give for a stage: 1 to 64 of A-Z a-z 0-9 '_' '-' '.',
// not starting with '.', ending in ".vrex". No separator, drive or ".."
// can get through, so a stage can only be a file of the set itself.
bool set_stage_name_allowed(std::string_view name);

// Reads set.ini's bytes. False with "line N: what" in `error` on a line
// that is not `key = value`, an unknown key, a value out of its range, a
// stage name not allowed, a stage listed twice, more than 100 stages, or
// no title, author or stage.
bool parse_set_ini(const uint8_t* data, size_t size, StageSetInfo& info, std::string& error);
// set.ini's text for `info` (which parse_set_ini reads back as it is).
std::string format_set_ini(const StageSetInfo& info);

// An opened set: where it is and what its set.ini says.
struct StageSet {
    std::string path;     // the set's folder, or its .vrexset file
    bool packed = false;  // a .vrexset
    StageSetInfo info;
};

// True when the path names a packed set (ends in ".vrexset", any case).
bool is_packed_set_path(std::string_view path);
// Opens the set at `path` (a folder with set.ini, or a .vrexset file) and
// reads its set.ini. False with "FILE: what" in `error`.
bool open_stage_set(const std::string& path, StageSet& set, std::string& error);
// Reads the set's file `name` (a name set_stage_name_allowed takes, or
// set.ini / proof.md) whole; false with "FILE: what" in `error`, also when
// it holds more than `limit` bytes.
bool read_set_file(const StageSet& set, const std::string& name, std::vector<uint8_t>& out, uint64_t limit,
                   std::string& error);
// Reads stage `number` (0-based, in set.ini's order): exactly 8076 bytes of
// the player's kind. False with "FILE: what" in `error`.
bool load_set_stage(const StageSet& set, int number, StageRecord& stage, std::string& error);
// Reads every stage of the set and checks them: each must load, and no two
// may be the same stage. Returns every problem found, "" when none; the
// stages that loaded are in `stages` (by number; others left zeroed).
std::vector<std::string> check_set_stages(const StageSet& set, std::vector<StageRecord>& stages);

// A stage's hash as 16 hex digits (FNV-1a, 64 bits, over its 8076 bytes).
std::string stage_hash_text(const StageRecord& stage);
// The hash of a title and author as 16 hex digits: the name of the set's
// progress file, so that a new version of a set keeps its progress.
std::string set_progress_key(const std::string& title, const std::string& author);

// proof.md ends with this line and the hash of every stage in order, when
// every stage of the set was cleared at every seed of the check.
inline constexpr const char* kProofLinePrefix = "Proven stages:";
std::string proof_line(const std::vector<StageRecord>& stages);
// True when the set's proof.md holds the proof line of exactly these
// stages (a stage changed, added or moved since the check makes it false).
bool set_proof_matches(const StageSet& set, const std::vector<StageRecord>& stages);
