// What every program does on Windows before main runs: a window program
// started from a console writes its --help and its messages there; text
// goes out as UTF-8; sleeps and timers tick every millisecond, so the
// game's 25 ms passes keep their pace (the default tick is 15.6 ms).
//
// The arguments come in as UTF-8 through the programs' manifest (active
// code page UTF-8), which every program links from dist/windows.
#include <cstdio>

#include <windows.h>
#include <timeapi.h>

namespace {

// A window program (-mwindows) gets no standard output of its own; when it
// was started from a console, its streams are tied to that console. Streams
// the starter redirected (a file, a pipe, Wine's terminal) stay as they are.
void attach_parent_console() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    const bool has_output = output && output != INVALID_HANDLE_VALUE && GetFileType(output) != FILE_TYPE_UNKNOWN;
    const bool has_errors = errors && errors != INVALID_HANDLE_VALUE && GetFileType(errors) != FILE_TYPE_UNKNOWN;
    if (has_output && has_errors) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!has_output && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IOLBF, 4096);
    if (!has_errors && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

bool start() {
    attach_parent_console();
    SetConsoleOutputCP(CP_UTF8);
    timeBeginPeriod(1);  // given back by the system when the process ends
    return true;
}

}  // namespace

extern "C" const bool os_win_started = start();
