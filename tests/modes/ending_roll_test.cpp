// The ending roll without its music: a fresh start on every ending and the
// hand-over to the stage select.
#include <gtest/gtest.h>

#include "core/game_mode.h"
#include "modes/modes_screens.h"
#include "modes/modes_state.h"
#include "modes_test_util.h"
#include "play/play_state.h"

namespace {

TEST(EndingRoll, StartsFromTheBottomEdgeEveryTimeAndEndsWhenTheMusicCannotPlay) {
    modes_test::start_headless_kit();
    for (int ending = 0; ending < 2; ++ending) {
        game_mode = MODE_ENDING_ROLL;
        ending_state = ENDING_START;
        stage_step = 2;
        ending_roll_screen();
        EXPECT_EQ(scroll_offset, 0.0f) << "ending " << ending;
        EXPECT_EQ(ending_state, ENDING_ROLLING);
        EXPECT_EQ(roll_start_time, kit_now_ms());
        kit_sleep(250);
        // No music in this test: the first rolling pass ends the roll.
        ending_roll_screen();
        EXPECT_EQ(scroll_offset, 20.0f);  // 250 ms / 12, remainder dropped
        EXPECT_EQ(ending_state, ENDING_FINISHED);
        ending_roll_screen();
        EXPECT_EQ(game_mode, MODE_STAGE_SELECT);
        EXPECT_EQ(stage_step, 0);
        EXPECT_EQ(ending_state, ENDING_FINISHED);
    }
}

}  // namespace
