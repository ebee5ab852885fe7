// Helpers for the extra-mode tests that call the screens directly: a
// headless kit and key presses as the main loop's counters show them.
#pragma once

#include <cstdlib>
#include <cstring>

#include "core/shared_state.h"
#include "kit/kit.h"
#include "kit/sim.h"

namespace modes_test {

// Starts the kit once, headless, so clock, random numbers and sounds run
// in simulated time.
inline void start_headless_kit() {
    static bool started = false;
    if (started) return;
    kit_sim_enable();
    kit_sim_seed(1);
    kit_startup();
    // Shut down at exit, so what the tests loaded (the target game's
    // stand-in sounds) is freed and a leak check sees only real leaks.
    std::atexit(kit_shutdown);
    started = true;
}

// No key down: all hold counters 0.
inline void release_all_keys() { std::memset(key_hold, 0, sizeof key_hold); }

// The key went down in this pass (counter 1).
inline void press(int scan_code) { key_hold[scan_code] = 1; }

}  // namespace modes_test
