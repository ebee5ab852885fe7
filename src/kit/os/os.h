// The kit's OS door: every call into the operating system (files and folders,
// where things live, the environment, child processes, signals, threads,
// memory mappings) goes through these functions. One implementation per
// platform lives in a folder of its own (posix/ today); the archive layer
// and the kit call this door, and nothing else in the game talks to the
// system.
//
// Paths given here are native paths: the caller has already turned the
// game's '\' separators into the system's own (see the kit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// ---- files ------------------------------------------------------------------
// fopen on a native path (on systems with wide file names, the UTF-8 path
// converted). For writing and appending; reads go through
// os_open_regular_file.
FILE* os_open_file(const char* path, const char* mode);
// Opens a file for reading in `mode` ("rb", "r", ...) only when it is a
// regular file: a folder, pipe or device gives null with errno EISDIR
// (opened without blocking, so a pipe never waits for a writer). Its size
// goes to `size` when given.
FILE* os_open_regular_file(const char* path, const char* mode, uint64_t* size = nullptr);
// Moves an open file to `offset` bytes from its start; false when it
// cannot.
bool os_seek_file(FILE* file, uint64_t offset);
// The position of an open file, or -1.
int64_t os_tell_file(FILE* file);
// The size of an open file as it is now, or -1.
int64_t os_file_size(FILE* file);

enum class OsPathKind { missing, file, folder, other };
// What stands at `path` (links followed).
OsPathKind os_path_kind(const char* path);

// Which file stands at a path and in what state: equal for the same file
// unchanged since, different once it was replaced or written.
struct OsFileIdentity {
    uint64_t device = 0;
    uint64_t file = 0;
    uint64_t size = 0;
    int64_t modified_ns = 0;
    bool operator==(const OsFileIdentity&) const = default;
};
// False when no regular file stands at `path`.
bool os_file_identity(const char* path, OsFileIdentity& out);

// Replaces `path` whole or not at all: the bytes go to a temporary file
// beside it ("<path>.tmpXXXXXX", locked while it is written), which is
// flushed to the disk and then renamed over the target; the target's
// permissions are kept (a new file gets the usual read-write for its owner,
// read for the rest). On failure the temporary file is removed and errno
// tells the failed step.
bool os_write_file_atomic(const char* path, const void* data, size_t size);
// Removes the temporary files that writes to `path` left behind when they
// were killed; a temporary file still locked by a running write stays.
// Returns how many were removed.
int os_remove_write_leftovers(const char* path);

// Removes the temporaries that killed writes left in `folder` for any file
// whose name ends in `suffix` ("<name><suffix>.tmpXXXXXX"); a temporary
// still locked by a running write stays. Returns how many were removed.
int os_remove_write_leftovers_in(const char* folder, const char* suffix);

// The names of the folder's entries (files and folders, no "." or ".."),
// sorted by byte value, at most `limit` of them. False with errno when the
// folder cannot be read.
bool os_list_folder(const char* folder, std::vector<std::string>& names, size_t limit);

// Renames `from` to `to` only when nothing stands at `to`: an existing file
// there is never replaced (false, errno EEXIST). False with errno on any
// other failure; `from` is then left where it was.
bool os_rename_without_replacing(const char* from, const char* to);

// The local date and time as "YYYYMMDD-HHMMSS", for names of files kept
// aside.
std::string os_local_time_stamp();

// ---- the player's folder, one copy of the game at a time ---------------------
enum class OsFolderLock {
    held,       // this process holds the folder (now, or already did)
    taken,      // another running process holds it
    unavailable // the folder cannot be locked (missing, or the system refused)
};
// Takes the lock that marks `folder` (an existing folder) as in use by this
// process, without waiting. The lock lasts until os_unlock_folder or the end
// of the process, however it ends (a killed process leaves no stale lock),
// and it is seen by every other process on the machine that asks for it;
// asking again in the process that holds it answers `held`. It leaves the
// folder's files as they are (on this system a lock on the folder itself;
// a system without folder locks may keep a lock file in the folder).
OsFolderLock os_lock_folder(const char* folder);
// Lets go of the lock os_lock_folder took on `folder` (nothing when this
// process holds none).
void os_unlock_folder(const char* folder);

// Makes the folder and every missing folder above it; true when the folder
// stands at the end.
bool os_make_directories(const char* path);
// Makes each missing folder of the path, from the top down, readable by its
// owner only; true when the folder stands at the end.
bool os_make_private_directories(const char* path);

// The process's current folder (absolute) into `buffer`; false when it does
// not fit.
bool os_current_dir(char* buffer, int size);
bool os_set_current_dir(const char* path);
// The absolute path with links, "." and ".." resolved; "" when the path
// does not exist.
std::string os_real_path(const char* path);

// ---- where things live ------------------------------------------------------
// The folder of the running program's own file (links resolved), "" when
// unknown.
std::string os_executable_dir();
// Where an installed program named `name` keeps its data, relative to the
// program's folder (on this system "<program folder>/../share/<name>"); ""
// when the program's folder is unknown. The folder need not exist.
std::string os_installed_data_dir(const char* name);
// The folder of a portable game, whose player's files stay in its own
// System folder: where games keep them beside the program (Windows), the
// program's folder when its System folder can be written; "" elsewhere
// (and on this system).
std::string os_portable_game_dir();
// The folder for the player's data files, "" when none is known (on this
// system $XDG_DATA_HOME, else ~/.local/share).
std::string os_user_data_home();
// The folder for the player's settings (on this system $XDG_CONFIG_HOME,
// else ~/.config).
std::string os_user_config_dir();
// The player's pictures folder, else the home folder.
std::string os_pictures_dir();
// Font files to try for the game's text, in order of preference: the one
// VREXION_FONT names first, when set, then the system's candidates.
std::vector<std::string> os_font_files();

// ---- the desktop ------------------------------------------------------------
struct OsFileFilter {
    const char* display;  // "Stage files {*.vrex}"
    const char* pattern;  // "*.vrex;*.txt"
};
// Runs the desktop's file dialog and returns the chosen path as it came,
// or nothing when cancelled or when no dialog can run (then one line on
// stderr says why). The dialog opens with `initial`, or in `start_folder`
// when `initial` is empty. On this system the dialog is zenity (or the
// program VREXION_ZENITY names).
std::optional<std::string> os_file_dialog(bool save, const OsFileFilter* filters, int filter_count,
                                          const char* initial, const char* title, const char* start_folder);

// ---- signals ----------------------------------------------------------------
// The first interrupt or termination request is recorded for
// os_stop_signal to report (the program then ends as its window's close
// box would end it); a second one ends the program at once.
void os_watch_stop_signals();
// The signal number of the recorded request, 0 when none came.
int os_stop_signal();

// ---- threads ----------------------------------------------------------------
// Runs `job` on the one background thread, after the jobs given before it,
// again and again for as long as it returns true: a long job goes in steps,
// which a system without threads (the browser) spreads over its passes.
void os_run_in_background(std::function<bool()> job);
// Drops the jobs not started, waits for the running one and ends the
// thread (it starts again with the next job).
void os_stop_background_jobs();

// ---- memory -----------------------------------------------------------------
// Memory for `bytes` bytes of pixels: large blocks get a mapping of their
// own aligned for huge pages; throws std::bad_alloc when there is none.
// Give it back with os_free_pixel_memory and the same size.
void* os_allocate_pixel_memory(size_t bytes);
void os_free_pixel_memory(void* memory, size_t bytes);
