// Time from start-up to the first presented frame, headless, in a game
// directory: `startup_bench DIR` prints the milliseconds. One start-up per
// process, since start-up happens once per run of the game.
#include <chrono>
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
    if (!shell_startup()) return 1;
    shell_pass();  // the first presented frame
    auto end = std::chrono::steady_clock::now();
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(end - start).count());
    shell_shutdown();
    return 0;
}
