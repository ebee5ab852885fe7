// What the POSIX files of the OS door share.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace os_posix {

// Runs args[0] (looked up in PATH, no shell) with `args` and waits for
// it, keeping at most `max_output` bytes of its standard output. Returns 0
// with the wait status in `wait_status`, or the error that kept it from
// running.
int run_child(const std::vector<std::string>& args, size_t max_output, std::string& output, int& wait_status);

}  // namespace os_posix
