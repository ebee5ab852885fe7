// The background jobs without threads: queued, and run by the kit in
// slices between the game's own work in a pass (see os_web.h), a job in
// steps one step at a time. What a job decodes is also decoded on demand
// when the game needs it first, so the order only changes when the work is
// done, never its result.
#include <deque>
#include <functional>

#include <emscripten.h>

#include "kit/os/os.h"
#include "kit/os/web/os_web.h"

namespace {
std::deque<std::function<bool()>> queue;
}

void os_run_in_background(std::function<bool()> job) { queue.push_back(std::move(job)); }

void os_stop_background_jobs() { queue.clear(); }

int os_web_run_background_jobs(double budget_ms) {
    const double start = emscripten_get_now();
    // Step by step: a job in steps (a large picture, a few rows a step)
    // stays first in the queue until its last step, so no slice is held
    // much past its budget by one long job.
    while (!queue.empty()) {
        std::function<bool()> job = std::move(queue.front());
        queue.pop_front();
        if (job()) queue.push_front(std::move(job));
        if (emscripten_get_now() - start >= budget_ms) break;
    }
    return int(queue.size());
}
