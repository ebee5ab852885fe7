// vrexion in the browser: the page calls vrexion_frame once per display
// frame (requestAnimationFrame); it runs the passes that are due on the
// 25 ms schedule, so the game runs 40 passes a second whatever the
// display's refresh rate: at 144 Hz some frames run none, at 30 Hz some
// run two. A tab that was hidden does not catch up on the time it missed.
#include <emscripten.h>

#include <cstdint>

#include "core/game_mode.h"
#include "kit/kit.h"
#include "shell/main_loop.h"

namespace {

constexpr double kPassMs = 25;
// At most this many passes in one frame; further behind, the schedule
// starts again from now, as a desktop pass that ran late does.
constexpr int kMostPassesPerFrame = 4;

double next_pass_ms = -1;
bool running = false;

}  // namespace

extern "C" {

// Runs the passes due at `now_ms` (the frame's time stamp), none beyond
// `hold_after_passes` passes in all when that is not -1 (so that a test
// can look at one exact pass); 0 once the game has ended.
EMSCRIPTEN_KEEPALIVE int vrexion_frame(double now_ms, int hold_after_passes) {
    if (!running) return 0;
    if (next_pass_ms < 0) next_pass_ms = now_ms;
    for (int passes = 0; now_ms >= next_pass_ms; ++passes) {
        if (hold_after_passes >= 0 && shell_pass_count() >= hold_after_passes) {
            next_pass_ms = now_ms;
            break;
        }
        if (passes == kMostPassesPerFrame) {
            next_pass_ms = now_ms + kPassMs;
            break;
        }
        const double start = emscripten_get_now();
        if (!shell_pass()) {
            running = false;
            shell_shutdown();
            return 0;
        }
        // The pass's time and the screen it left, for the page's figures
        // and its tests.
        EM_ASM({ Module.vrexionPassDone($0, $1); }, emscripten_get_now() - start, int(game_mode));
        next_pass_ms += kPassMs;
    }
    return 1;
}

// Sets the game's random generator (a benchmark holds the game, calls
// this and sets off the same chain of events in every run; the page never
// does). The state comes as two 32-bit halves: JavaScript numbers hold no
// 64-bit integer.
EMSCRIPTEN_KEEPALIVE void vrexion_set_random_state(uint32_t high, uint32_t low) {
    kit_set_random_state(uint64_t(high) << 32 | low);
}

// The page is being hidden or closed: stores the records now, since a tab
// may be closed without Escape and the storage's write needs the page to
// live on for a moment (called between frames).
EMSCRIPTEN_KEEPALIVE void vrexion_keep_records() {
    if (running) shell_keep_records();
}

}  // extern "C"

int main() {
    if (!shell_settle_places(nullptr)) return 1;
    if (!shell_startup()) return 1;
    running = true;
    // The page's loop starts once start-up (which may wait on the storage)
    // is done.
    EM_ASM({ Module.vrexionStartLoop(); });
    return 0;
}
