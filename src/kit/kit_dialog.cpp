// File dialogs: the backend's dialog (the desktop's native one through
// zenity for the window, answers from a queue headless), and the native
// dialog's runner.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/kit.h"
#include "kit/kit_backend.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

extern char** environ;

namespace kit {

std::string dialog_program() {
    const char* chosen = std::getenv("VREXION_ZENITY");
    return chosen && *chosen ? chosen : "zenity";
}

std::string with_default_extension(const std::string& path, const char* extension) {
    if (path.empty() || !extension) return path;
    while (*extension == '.') ++extension;
    if (!*extension) return path;
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A dot after the first character marks an extension (".hidden" has none).
    if (name.size() > 1 && name.find('.', 1) != std::string::npos) return path;
    return path + "." + extension;
}

namespace {

int dialogs_run = 0;

// "*.png;*.jpg" as zenity wants it: "*.png *.jpg".
std::string zenity_patterns(const char* pattern) {
    std::string result;
    std::string current;
    auto flush = [&] {
        size_t a = current.find_first_not_of(' ');
        size_t b = current.find_last_not_of(' ');
        if (a != std::string::npos) {
            if (!result.empty()) result += ' ';
            result += current.substr(a, b - a + 1);
        }
        current.clear();
    };
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        if (*p == ';') flush();
        else current += *p;
    }
    flush();
    return result.empty() ? "*" : result;
}

bool is_regular_file(std::string path) {
    for (char& ch : path)
        if (ch == '\\') ch = '/';
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int run_child(const std::vector<std::string>& args, size_t max_output, std::string& output, int& wait_status) {
    output.clear();
    wait_status = 0;
    if (args.empty()) return EINVAL;
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return errno;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    pid_t child = 0;
    int spawn_error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawn_error != 0) {
        ::close(pipe_fds[0]);
        return spawn_error;
    }
    char chunk[4096];
    for (;;) {
        ssize_t got = ::read(pipe_fds[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (output.size() < max_output) output.append(chunk, size_t(got));
    }
    ::close(pipe_fds[0]);
    while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

// Runs zenity and returns the chosen path, or nothing when cancelled or
// when zenity cannot run (then one line on stderr says why).
std::optional<std::string> run_native_dialog(int kind, const KitFileFilter* filters, int filter_count,
                                      const char* initial, const char* title, const char* start_folder) {
    const std::string program = dialog_program();
    std::vector<std::string> args = {program, "--file-selection"};
    if (kind == KIT_DIALOG_SAVE) args.push_back("--save");
    if (title && *title) args.push_back(std::string("--title=") + title);
    if (initial && *initial) args.push_back(std::string("--filename=") + initial);
    else if (start_folder && *start_folder) args.push_back(std::string("--filename=") + start_folder + "/");
    for (int i = 0; filters && i < filter_count; ++i) {
        std::string name = filters[i].display ? filters[i].display : "";
        for (char& ch : name)
            if (ch == '|') ch = '/';
        args.push_back("--file-filter=" + name + " | " + zenity_patterns(filters[i].pattern));
    }
    std::string output;
    int status = 0;
    int error = run_child(args, 65536, output, status);
    if (error != 0) {
        std::fprintf(stderr, "vrexion: file dialog: cannot run %s (%s)\n", program.c_str(), std::strerror(error));
        return std::nullopt;
    }
    if (!WIFEXITED(status)) return std::nullopt;
    if (WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "vrexion: file dialog: %s could not start\n", program.c_str());
        return std::nullopt;
    }
    if (WEXITSTATUS(status) != 0) return std::nullopt;  // cancelled
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (output.empty()) return std::nullopt;
    return output;
}

}  // namespace kit

using namespace kit;

// Zenity's open dialog only returns existing files; a save dialog must
// accept a new name (a screenshot or a new stage file would otherwise be
// impossible).
int kit_file_dialog(int kind, const KitFileFilter* filters, int filter_count,
                    const char* default_extension, char* file_name, int capacity, const char* title,
                    const char* start_folder) {
    if (!file_name || capacity <= 0) return 0;
    ++dialogs_run;
    std::optional<std::string> chosen =
        backend().file_dialog(kind, filters, filter_count, file_name, capacity, title, start_folder);
    if (!chosen) return 0;
    std::string path = with_default_extension(*chosen, default_extension);
    // An open dialog names a file that is there: when the name with the
    // default extension added is not a file, the name as chosen is meant
    // (a picked "stage" without extension, not a missing "stage.vrex").
    if (kind == KIT_DIALOG_OPEN && path != *chosen && !is_regular_file(path)) path = *chosen;
    // A path that does not fit the caller's buffer is not cut short (a cut
    // path names another file): the dialog counts as cancelled.
    if (path.size() + 1 > size_t(capacity)) {
        std::fprintf(stderr, "vrexion: file dialog: the chosen path is longer than %d characters\n",
                     capacity - 1);
        return 0;
    }
    std::memcpy(file_name, path.c_str(), path.size() + 1);
    return 1;
}

int kit_sim_dialog_count() { return dialogs_run; }
