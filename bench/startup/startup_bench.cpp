// Time from start-up to the first presented frame, headless, in a game
// directory: `startup_bench DIR` prints the wall-clock and the CPU
// milliseconds (the CPU figure stays meaningful on a busy machine). One
// start-up per process, since start-up happens once per run of the game.
#include <chrono>
#include <ctime>
#include <cstdio>

#include "kit/kit.h"
#include "kit/sim.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
    if (argc != 2 || !kit_set_current_dir(argv[1])) {
        std::fprintf(stderr, "usage: startup_bench GAME_DIR\n");
        return 2;
    }
    kit_sim_enable();
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpu_start = std::clock();
    if (!shell_startup()) return 1;
    shell_pass();  // the first presented frame
    auto end = std::chrono::steady_clock::now();
    double cpu_ms = 1000.0 * double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    std::printf("%.1f %.1f\n", std::chrono::duration<double, std::milli>(end - start).count(), cpu_ms);
    shell_shutdown();
    return 0;
}
