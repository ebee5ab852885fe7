// Where things are on this system: the running program's own folder, the
// player's data and pictures folders, folder tests and private folders.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/kit.h"
#include "archive/archive.h"
#include "kit/kit_internal.h"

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
    if (kit::run_child(args, 8192, output, status) != 0) return "";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    return output.substr(0, output.find('\n'));
}

}  // namespace

std::string kit_executable_dir() {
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

std::string kit_real_path(const char* path) {
    if (!path || !*path) return "";
    char* resolved = ::realpath(native_separators(path).c_str(), nullptr);
    if (!resolved) return "";
    std::string result = resolved;
    std::free(resolved);
    return result;
}

std::string kit_user_data_home() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (absolute(data_home)) return data_home;
    std::string home = home_dir();
    return home.empty() ? "" : home + "/.local/share";
}

std::string kit_user_config_dir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (absolute(config)) return config;  // a relative value is to be ignored
    return home_dir() + "/.config";
}

std::string kit_pictures_dir() {
    std::string pictures = first_output_line({"xdg-user-dir", "PICTURES"});
    if (!pictures.empty() && kit_is_dir(pictures.c_str())) return pictures;
    return home_dir();
}

bool kit_is_dir(const char* path) {
    struct stat info;
    return path && ::stat(native_separators(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool kit_is_file(const char* path) {
    struct stat info;
    return path && ::stat(native_separators(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool kit_make_private_dirs(const char* path) {
    if (!path || !*path) return false;
    std::string full = native_separators(path);
    // Each missing folder from the top down, readable by its owner only.
    for (size_t at = 1; at <= full.size(); ++at) {
        if (at < full.size() && full[at] != '/') continue;
        std::string part = full.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return kit_is_dir(full.c_str());
}
