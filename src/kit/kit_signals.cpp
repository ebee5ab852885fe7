// SIGINT and SIGTERM: the first one asks the program to end as the window's
// close box does (the message pump reports it, the program shuts down and
// cleans up); a second one ends it at once, for a program stuck elsewhere.
#include <csignal>

#include "kit/kit.h"

namespace {

volatile std::sig_atomic_t stop_signal = 0;

void on_stop_signal(int number) {
    if (stop_signal != 0) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    stop_signal = number;
}

}  // namespace

void kit_watch_stop_signals() {
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a waiting read or sleep returns at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int kit_stop_signal() { return stop_signal; }
