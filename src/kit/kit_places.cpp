// Where things are on this system: the running program's own folder, the
// player's data and pictures folders, folder tests and private folders.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/kit.h"
#include "archive/archive.h"

extern char** environ;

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

// Runs `program args...` and returns its first line of output; "" when it
// cannot run or fails.
std::string first_output_line(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    pid_t child = 0;
    int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    std::string output;
    if (error == 0) {
        char chunk[1024];
        for (;;) {
            ssize_t got = ::read(pipe_fds[0], chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            if (output.size() < 8192) output.append(chunk, size_t(got));
        }
    }
    ::close(pipe_fds[0]);
    if (error != 0) return "";
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    size_t end = output.find('\n');
    return end == std::string::npos ? output : output.substr(0, end);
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
