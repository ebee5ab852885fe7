// Where things are in the browser: the page's script stands in /bin and
// the game's data is preloaded into /share/vrexion beside it, so the game
// finds it as an installed game does; the player's home, with the save
// record, settings and kept replays, is the folder the page mounts on the
// browser's storage. The fonts travel with the data, so every browser
// draws the same text.
#include <string>
#include <vector>

#include "kit/os/os.h"

namespace {
constexpr const char* kHome = "/home/web_user";
}

std::string os_executable_dir() { return "/bin"; }

std::string os_installed_data_dir(const char* name) { return std::string("/share/") + name; }

// A page keeps the player's files in the browser's storage, never beside the
// program.
std::string os_portable_game_dir() { return ""; }

std::string os_user_data_home() { return std::string(kHome) + "/.local/share"; }

std::string os_user_config_dir() { return std::string(kHome) + "/.config"; }

std::string os_pictures_dir() { return kHome; }

// The stage tool under node sees the real file system: the system's copy
// of the same font comes second.
std::vector<std::string> os_font_files() {
    return {"/share/vrexion/fonts/VL-Gothic-Regular.ttf", "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"};
}
