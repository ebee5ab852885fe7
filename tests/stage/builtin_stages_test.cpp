// The 100 built-in stages as the build ships them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stage_text.h"
#include "test_support.h"

using namespace vrexion_test;

namespace {

std::string number_text(int number, int width) {
    std::string text = std::to_string(number);
    while (static_cast<int>(text.size()) < width) text = "0" + text;
    return text;
}

}  // namespace

TEST(BuiltinStages, EveryStageFileIsAValidBuiltinStageMatchingItsSource) {
    for (int number = 1; number <= 100; ++number) {
        SCOPED_TRACE("stage " + std::to_string(number));
        std::vector<unsigned char> bytes =
            read_bytes(std::string(VREXION_GAME_DIR) + "/System/Data_" + number_text(number, 2) + ".vrex");
        ASSERT_EQ(bytes.size(), sizeof(StageRecord));
        StageRecord stage;
        std::memcpy(&stage, bytes.data(), sizeof stage);
        EXPECT_EQ(stage.stage_kind, kBuiltinStageKind);
        EXPECT_GE(stage.bar_half_width, 1);
        EXPECT_LE(stage.bar_half_width, 368);
        EXPECT_GE(stage.ball_speed, 1);
        EXPECT_LE(stage.ball_speed, 25);
        int required = 0;
        for (int32_t value : stage.cell_grid) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 100);
            required += block_is_required(value);
        }
        EXPECT_GT(required, 0);

        std::string text = read_text(std::string(VREXION_SOURCE_DIR) + "/stages/stage" + number_text(number, 3) + ".txt");
        StageRecord source;
        std::string error;
        ASSERT_TRUE(parse_stage_text(text, source, error)) << error;
        EXPECT_EQ(std::memcmp(&source, &stage, sizeof stage), 0) << "the compiled file differs from its source";
    }
}
