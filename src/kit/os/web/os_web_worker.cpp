// The background jobs without threads: queued, and run by the kit in
// slices between the game's own work in a pass (see os_web.h). What a job
// decodes is also decoded on demand when the game needs it first, so the
// order only changes when the work is done, never its result.
#include <deque>
#include <functional>

#include <emscripten.h>

#include "kit/os/os.h"
#include "kit/os/web/os_web.h"

namespace {
std::deque<std::function<void()>> queue;
}

void os_run_in_background(std::function<void()> job) { queue.push_back(std::move(job)); }

void os_stop_background_jobs() { queue.clear(); }

int os_web_run_background_jobs(double budget_ms) {
    const double start = emscripten_get_now();
    while (!queue.empty()) {
        std::function<void()> job = std::move(queue.front());
        queue.pop_front();
        job();
        if (emscripten_get_now() - start >= budget_ms) break;
    }
    return int(queue.size());
}
