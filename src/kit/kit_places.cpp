// Where things are on this system: the running program's own folder, the
// installed data, the player's data and pictures folders, folder tests and
// private folders. The OS door (os/os.h) knows the system's layout; the
// kit adds the game's path separators.
#include <string>

#include "archive/archive.h"
#include "kit/kit.h"
#include "kit/os/os.h"

std::string kit_installed_data_dir(const char* name) { return name ? os_installed_data_dir(name) : ""; }

std::string kit_portable_game_dir() { return os_portable_game_dir(); }

std::string kit_real_path(const char* path) {
    if (!path || !*path) return "";
    return os_real_path(native_separators(path).c_str());
}

std::string kit_user_data_home() { return os_user_data_home(); }

std::string kit_user_config_dir() { return os_user_config_dir(); }

std::string kit_pictures_dir() { return os_pictures_dir(); }

bool kit_is_dir(const char* path) {
    return path && os_path_kind(native_separators(path).c_str()) == OsPathKind::folder;
}

bool kit_is_file(const char* path) {
    return path && os_path_kind(native_separators(path).c_str()) == OsPathKind::file;
}

bool kit_make_private_dirs(const char* path) {
    if (!path || !*path) return false;
    return os_make_private_directories(native_separators(path).c_str());
}

bool kit_list_folder(const char* path, std::vector<std::string>& names, size_t limit) {
    names.clear();
    if (!path || !*path) return false;
    return os_list_folder(native_separators(path).c_str(), names, limit);
}
