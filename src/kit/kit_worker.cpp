// The kit's background jobs (decoding what start-up loaded) run on the OS
// door's one worker thread.
#include "kit/kit_internal.h"
#include "kit/os/os.h"

namespace kit {

void run_in_background(std::function<bool()> job) { os_run_in_background(std::move(job)); }

void stop_background_jobs() { os_stop_background_jobs(); }

}  // namespace kit
