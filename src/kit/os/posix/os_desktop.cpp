// Child processes, the file dialog through zenity, and the stop signals.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/os/os.h"
#include "kit/os/posix/os_posix.h"

extern char** environ;

namespace os_posix {

// Runs the program in args[0] (searched on PATH) with its standard output sent into a pipe,
// collects that output and waits for the child to end. It returns 0 once the child has been waited
// for, with its status in wait_status, or else the errno or spawn error of the failed step. An
// empty args gives EINVAL.
int run_child(const std::vector<std::string>& args, size_t max_output, std::string& output, int& wait_status) {
    output.clear();
    wait_status = 0;
    if (args.empty()) return EINVAL;
    // argv needs non-const char pointers, so it points into these copies and the caller's strings
    // are never touched.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return errno;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end and both original ends are closed, so
    // end-of-file comes once the child closes its output.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    pid_t child = 0;
    int spawn_error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent must also drop its write end before reading, or read would never see end-of-file.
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
        // Reading goes on past the cap, discarding data, so the child never stalls on a full pipe.
        // Whole chunks are appended, so output can exceed max_output by less than one chunk: 65535
        // bytes plus a 4096-byte chunk gives 69631.
        if (output.size() < max_output) output.append(chunk, size_t(got));
    }
    ::close(pipe_fds[0]);
    // Retried on EINTR because os_watch_stop_signals installs its handlers without restart.
    while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

}  // namespace os_posix

namespace {

// "zenity", or the program VREXION_ZENITY names (tests put a stand-in there).
std::string dialog_program() {
    const char* chosen = std::getenv("VREXION_ZENITY");
    return chosen && *chosen ? chosen : "zenity";
}

// "*.png;*.jpg" as zenity wants it: "*.png *.jpg".
std::string zenity_patterns(const char* pattern) {
    std::string result;
    std::string current;
    // Trims spaces from one pattern and skips blank ones: " *.png ; ;*.jpg" gives "*.png *.jpg".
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
    // No usable pattern falls back to "*", which matches every file.
    return result.empty() ? "*" : result;
}

volatile std::sig_atomic_t stop_signal = 0;

// The handler stays installed, so a second signal restores the default action and raises it again,
// ending the process.
void on_stop_signal(int number) {
    if (stop_signal != 0) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    stop_signal = number;
}

}  // namespace

std::optional<std::string> os_file_dialog(bool save, const OsFileFilter* filters, int filter_count,
                                          const char* initial, const char* title, const char* start_folder) {
    const std::string program = dialog_program();
    std::vector<std::string> args = {program, "--file-selection"};
    if (save) args.push_back("--save");
    if (title && *title) args.push_back(std::string("--title=") + title);
    if (initial && *initial) args.push_back(std::string("--filename=") + initial);
    else if (start_folder && *start_folder) args.push_back(std::string("--filename=") + start_folder + "/");
    // A '|' in the name becomes '/' because " | " separates the name from the patterns in zenity's
    // filter argument.
    for (int i = 0; filters && i < filter_count; ++i) {
        std::string name = filters[i].display ? filters[i].display : "";
        for (char& ch : name)
            if (ch == '|') ch = '/';
        args.push_back("--file-filter=" + name + " | " + zenity_patterns(filters[i].pattern));
    }
    std::string output;
    int status = 0;
    int error = os_posix::run_child(args, 65536, output, status);
    if (error != 0) {
        std::fprintf(stderr, "vrexion: file dialog: cannot run %s (%s)\n", program.c_str(), std::strerror(error));
        return std::nullopt;
    }
    if (!WIFEXITED(status)) return std::nullopt;
    // 127 is the exit status a child gives when its program could not be executed.
    if (WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "vrexion: file dialog: %s could not start\n", program.c_str());
        return std::nullopt;
    }
    // Any other nonzero status, including closing the dialog, counts as no choice.
    if (WEXITSTATUS(status) != 0) return std::nullopt;  // cancelled
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (output.empty()) return std::nullopt;
    return output;
}

void os_watch_stop_signals() {
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a waiting read or sleep returns at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int os_stop_signal() { return stop_signal; }
