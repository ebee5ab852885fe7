// Starts the kit headless once for the in-process editor tests.
#include <gtest/gtest.h>

#include "kit/kit.h"
#include "kit/sim.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    kit_sim_enable();
    if (kit_startup() != 0) return 1;
    kit_set_draw_target(-2);
    int result = RUN_ALL_TESTS();
    kit_shutdown();
    return result;
}
