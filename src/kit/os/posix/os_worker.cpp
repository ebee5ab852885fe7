// One background thread that runs jobs (decoding what start-up loaded:
// pictures, sounds) while the game runs, job by job in the order given; a
// job in steps runs step after step.
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "kit/os/os.h"

namespace {

std::thread worker;
std::mutex queue_mutex;
std::condition_variable queue_signal;
std::deque<std::function<bool()>> queue;
bool worker_stopping = false;

void worker_loop() {
    for (;;) {
        std::function<bool()> next;
        {
            std::unique_lock<std::mutex> lock(queue_mutex);
            queue_signal.wait(lock, [] { return worker_stopping || !queue.empty(); });
            if (worker_stopping) return;
            next = std::move(queue.front());
            queue.pop_front();
        }
        // A job in steps runs to its end here, unless the jobs are stopped.
        while (next()) {
            std::lock_guard<std::mutex> lock(queue_mutex);
            if (worker_stopping) return;
        }
    }
}

}  // namespace

void os_stop_background_jobs() {
    if (!worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        worker_stopping = true;
        queue.clear();
    }
    queue_signal.notify_one();
    worker.join();
}

void os_run_in_background(std::function<bool()> job) {
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        queue.push_back(std::move(job));
    }
    if (!worker.joinable()) {
        // A program that ends without stopping the jobs must not leave the
        // worker waiting: the exit would block for ever destroying its
        // condition.
        static const bool stops_at_exit = std::atexit(os_stop_background_jobs) == 0;
        (void)stops_at_exit;
        worker_stopping = false;
        worker = std::thread(worker_loop);
    }
    queue_signal.notify_one();
}
