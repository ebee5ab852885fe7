// The whole road once, as a player walks it: boot logo, title, main menu,
// stage select, stage 1 played to its clear, back in the stage select with
// stage 2 unlocked, main menu, save entry, and the save file's bytes.
#include <gtest/gtest.h>

#include "frontend_script.h"
#include "test_support.h"

namespace frontend_test {
namespace {

void put_word(std::vector<unsigned char>& bytes, int index, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[index * 4 + i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
}

// Stage 1: one normal block in the middle of the field, a bar as wide as
// the field (no ball is ever lost) and the fastest balls.
std::vector<unsigned char> one_block_stage() {
    std::vector<unsigned char> stage(8076, 0);
    put_word(stage, 12 * 21 + 8, 1);  // column 12, row 8: a normal block
    put_word(stage, 504, 29712);      // built-in stage
    put_word(stage, 505, 368);        // bar half-width
    put_word(stage, 506, 25);         // ball speed
    return stage;
}

// The save record as the dump shows it, in file order.
std::vector<unsigned char> record_bytes(const json& save) {
    static const char* const fields[] = {
        "stage_unlock_flags", "overall_best_score", "ball_stock", "stage_best_scores",
        "random_run_best_score", "stage_fewest_shots", "random_run_fewest_shots", "custom_palette_red",
        "custom_palette_green", "custom_palette_blue", "target_game_best_level", "random_run_best_stage",
        "window_size_option", "reserved", "hidden_switch_field", "user_stage_fewest_shots",
        "user_stage_best_score"};
    std::vector<unsigned char> bytes;
    auto add = [&](int32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i)));
    };
    for (const char* name : fields) {
        const json& field = save[name];
        if (field.is_array())
            for (const json& value : field) add(value.get<int32_t>());
        else
            add(field.get<int32_t>());
    }
    return bytes;
}

TEST(Road, FromBootThroughStageOneToTheSavedRecord) {
    Script script;
    script.front_end_music();
    vrexion_test::write_bytes(script.dir() + "/System/Data_01.vrex", one_block_stage());
    script.line("mouse 416 600");
    script.line("until-mode 0 200").skip(42);              // logo, then the title's fades
    script.down({"RETURN"}).skip(1).up({"RETURN"});        // left entry
    script.line("until-mode 1 40");                        // fade-out to the main menu
    script.skip(27);                                       // menu fade-in
    for (int i = 0; i < 2; ++i) script.down({"DOWN"}).skip(1).up({"DOWN"}).skip(29);
    script.trace(1);                                       // 0: entry 4, stage select
    script.tap({"Z"}).line("until-mode 2 60").trace(1);    // 1, 2: leaving, then stage select
    script.skip(52).tap({"RETURN"}).line("until-mode 3 60").trace(1);  // 3, 4
    script.skip(60).tap({"X"}).skip(10).tap({"Z"}).trace(1);           // 5, 6, 7: balls away
    script.line("until-mode 2 20000").trace(1);                        // 8: cleared
    script.skip(52).trace(1);                                          // 9: stage select active
    script.tap({"RIGHT"}).skip(30).tap({"RETURN"}).skip(5).tap({"X"}); // 10, 11, 12
    script.line("until-mode 1 60").skip(27).trace(1);                  // 13: menu active again
    script.down({"DOWN"}).skip(1).up({"DOWN"}).skip(29).tap({"RETURN"}).trace(1);  // 14, 15
    std::vector<json> d = script.run();
    ASSERT_EQ(d.size(), 16u);

    EXPECT_EQ(d[0]["frontend"]["menu"]["choice"], 4);
    EXPECT_EQ(d[1]["menu_state"], 6);
    EXPECT_EQ(d[2]["game_mode"], 2);
    EXPECT_EQ(d[2]["music"], "image\\Sound\\Sound03.mp3");
    EXPECT_EQ(d[3]["frontend"]["stage_select"]["step"], 3);
    EXPECT_EQ(d[4]["game_mode"], 3);
    EXPECT_EQ(d[4]["play"]["stage_index"], 0);
    EXPECT_EQ(d[4]["play"]["saved_stock"], 11);

    // The stage was cleared and the stage select took over again.
    const json& cleared = d[8];
    EXPECT_EQ(cleared["game_mode"], 2);
    EXPECT_EQ(cleared["grid"][12 * 21 + 8].get<int>() < 0, true) << "the block is broken";
    EXPECT_EQ(cleared["music"], "image\\Sound\\Sound03.mp3");
    const json& save = cleared["save"];
    EXPECT_EQ(save["stage_unlock_flags"][1], 1);
    EXPECT_EQ(save["stage_unlock_flags"][2], 0);
    EXPECT_GE(save["stage_best_scores"][0].get<int>(), 10);
    EXPECT_EQ(save["overall_best_score"], save["stage_best_scores"][0]);
    EXPECT_EQ(save["stage_fewest_shots"][0], 2);
    EXPECT_EQ(save["ball_stock"], 11) << "both balls come back to the stock";

    // Back in the stage select: still on stage 1; stage 2 can be started.
    EXPECT_EQ(d[9]["frontend"]["stage_select"]["step"], 1);
    EXPECT_EQ(d[9]["frontend"]["stage_select"]["cursor_stage"], 0);
    EXPECT_EQ(d[11]["frontend"]["stage_select"]["step"], 3);
    EXPECT_EQ(d[11]["play"]["stage_index"], 1);
    EXPECT_EQ(d[12]["frontend"]["stage_select"]["step"], 2) << "X turns the start into going back";

    // The menu reopens on the stage-select entry; one Down turn to save.
    EXPECT_EQ(d[13]["game_mode"], 1);
    EXPECT_EQ(d[13]["menu_state"], 1);
    EXPECT_EQ(d[13]["frontend"]["menu"]["drum_slots"][0], 4);
    EXPECT_EQ(d[14]["frontend"]["menu"]["choice"], 3);
    EXPECT_EQ(d[15]["menu_state"], 1);

    std::vector<unsigned char> file = vrexion_test::read_bytes(script.dir() + "/System/Data_00.ppt");
    ASSERT_EQ(file.size(), 1776u);
    EXPECT_EQ(file, record_bytes(d[15]["save"]));
    EXPECT_EQ(word_at(file, 0), 1);
    EXPECT_EQ(word_at(file, 1), 1);
    EXPECT_EQ(word_at(file, 102), save["stage_best_scores"][0].get<int>());
    EXPECT_EQ(word_at(file, 203), 2);  // fewest shots of stage 1
}

}  // namespace
}  // namespace frontend_test
