// Where things are on a POSIX desktop: the running program's own folder, the
// installed data, the XDG folders of the player, the system's fonts.
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/os/os.h"
#include "kit/os/posix/os_posix.h"

namespace {

std::string home_dir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // No HOME (a bare service environment): the password entry's folder.
    struct passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// A folder named by an XDG variable counts only when absolute.
bool absolute(const char* path) { return path && path[0] == '/'; }

// The first line `args[0]` prints; "" when it cannot run or fails.
std::string first_output_line(const std::vector<std::string>& args) {
    std::string output;
    int status = 0;
    if (os_posix::run_child(args, 8192, output, status) != 0) return "";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    return output.substr(0, output.find('\n'));
}

// Candidates in order of preference: a Japanese-capable gothic first.
const char* const kSystemFontFiles[] = {
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

}  // namespace

std::string os_executable_dir() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    // readlink gives the real file, links resolved.
    std::string full(path, size_t(length));
    size_t slash = full.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : full.substr(0, slash);
}

std::string os_installed_data_dir(const char* name) {
    const std::string program = os_executable_dir();
    return program.empty() ? "" : program + "/../share/" + name;
}

// A POSIX game keeps the player's files in the XDG folders (or in the game
// folder it was started in).
std::string os_portable_game_dir() { return ""; }

std::string os_user_data_home() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (absolute(data_home)) return data_home;
    std::string home = home_dir();
    return home.empty() ? "" : home + "/.local/share";
}

std::string os_user_config_dir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (absolute(config)) return config;  // a relative value is to be ignored
    return home_dir() + "/.config";
}

std::string os_pictures_dir() {
    std::string pictures = first_output_line({"xdg-user-dir", "PICTURES"});
    if (!pictures.empty() && os_path_kind(pictures.c_str()) == OsPathKind::folder) return pictures;
    return home_dir();
}

std::vector<std::string> os_font_files() {
    std::vector<std::string> files;
    const char* chosen = std::getenv("VREXION_FONT");
    if (chosen && *chosen) files.push_back(chosen);
    for (const char* path : kSystemFontFiles) files.push_back(path);
    return files;
}
