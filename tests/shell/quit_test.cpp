// Quitting by Escape or the close box keeps the session's records: a
// changed save record is written first, an unchanged one is left alone,
// and a failed write does not keep the program from ending.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "test_support.h"

using namespace vrexion_test;

namespace {

int32_t word_at(const std::vector<unsigned char>& bytes, size_t index) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + index * 4, 4);
    return value;
}

// Stage 1 with one normal block in the middle, a bar as wide as the field
// (no ball is lost) and the fastest balls.
std::vector<unsigned char> one_block_stage() {
    std::vector<unsigned char> stage(8076, 0);
    auto put = [&](size_t index, int32_t value) { std::memcpy(stage.data() + index * 4, &value, 4); };
    put(12 * 21 + 8, 1);
    put(504, 29712);
    put(505, 368);
    put(506, 25);
    return stage;
}

// Straight to stage 1 through the hand-over values, two balls fired, on
// to its clear and back in the stage select.
const char* const kClearStageOne =
    "set stage_index 0\nset saved_stock 11\nset stage_step 0\nmode 3\n"
    "run 60\ntap X\nrun 10\ntap Z\nuntil-mode 2 20000\n";

}  // namespace

TEST(Quit, EscapeAfterAStageClearStoresItsRecords) {
    for (const char* ending : {"down ESCAPE\nrun 1\n", "close\nrun 1\n"}) {
        SCOPED_TRACE(ending);
        std::string dir = make_game_dir(false);
        write_bytes(dir + "/System/Data_01.vrex", one_block_stage());
        ScriptResult result = run_script(dir, std::string(kClearStageOne) + ending + "dump " + dir + "/after.json\n");
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_FALSE(file_exists(dir + "/after.json")) << "the program ended in that pass";
        std::vector<unsigned char> file = read_bytes(dir + "/System/Data_00.ppt");
        ASSERT_EQ(file.size(), 1776u);
        EXPECT_EQ(word_at(file, 1), 1) << "stage 2 unlocked";
        EXPECT_GE(word_at(file, 102), 10) << "stage 1's best score";
        EXPECT_EQ(word_at(file, 203), 2) << "stage 1's fewest shots";
    }
}

TEST(Quit, ARunThatChangesNothingWritesNothing) {
    // Boot logo, title and main menu only, ended both ways; and a run over
    // an existing file, which stays as it was.
    for (const char* ending : {"down ESCAPE\nrun 1\n", "close\nrun 1\n"}) {
        SCOPED_TRACE(ending);
        std::string dir = make_game_dir(false);
        ScriptResult result = run_script(dir, std::string("run 150\ntap RETURN\nrun 100\n") + ending);
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_FALSE(file_exists(dir + "/System/Data_00.ppt"));
    }
    std::string dir = make_game_dir(false);
    std::vector<unsigned char> old(1776, 0);
    old[0] = 1;
    old[404] = 5;  // ball stock 5, palette black: no defaults apply
    write_bytes(dir + "/System/Data_00.ppt", old);
    struct stat before;
    ASSERT_EQ(::stat((dir + "/System/Data_00.ppt").c_str(), &before), 0);
    ::sleep(1);
    EXPECT_EQ(run_script(dir, "run 20\ndown ESCAPE\nrun 1\n").status, 0);
    struct stat after;
    ASSERT_EQ(::stat((dir + "/System/Data_00.ppt").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, before.st_mtime) << "not rewritten";
    EXPECT_EQ(read_bytes(dir + "/System/Data_00.ppt"), old);
}

TEST(Quit, ChangedRecordIsStoredOnceOnEscape) {
    std::string dir = make_game_dir(false);
    ScriptResult result = run_script(dir, "run 2\nset save.ball_stock 77\ndown ESCAPE\nrun 1\n");
    EXPECT_EQ(result.status, 0) << result.output;
    std::vector<unsigned char> file = read_bytes(dir + "/System/Data_00.ppt");
    ASSERT_EQ(file.size(), 1776u);
    EXPECT_EQ(word_at(file, 101), 77);
    EXPECT_EQ(word_at(file, 0), 1) << "the start-up defaults are part of it";
}

TEST(Quit, AFailedWriteStillEndsTheProgramWithOneLine) {
    struct Case {
        const char* name;
        void (*spoil)(const std::string& dir);
    } cases[] = {
        {"no System folder", [](const std::string& dir) { std::filesystem::remove_all(dir + "/System"); }},
        {"a folder in the file's place",
         [](const std::string& dir) { std::filesystem::create_directory(dir + "/System/Data_00.ppt"); }},
        {"read-only System folder", [](const std::string& dir) { ::chmod((dir + "/System").c_str(), 0555); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root writes into read-only folders all the same.
        if (std::strcmp(c.name, "read-only System folder") == 0 && ::geteuid() == 0) continue;
        std::string dir = make_game_dir(false);
        c.spoil(dir);
        ScriptResult result = run_script(dir, "run 2\nset save.ball_stock 77\ndown ESCAPE\nrun 1\ndump " + dir +
                                                  "/after.json\n");
        // The exit status says the records were not stored.
        EXPECT_EQ(result.status, 5) << result.output;
        EXPECT_FALSE(file_exists(dir + "/after.json"));
        // One line from the quit (a folder in the file's place is told at
        // the start too: it cannot be read, so it is not written over).
        const bool unreadable = std::strcmp(c.name, "a folder in the file's place") == 0;
        EXPECT_NE(result.output.find(unreadable ? "was not written" : "cannot write the save record"), std::string::npos)
            << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), unreadable ? 2 : 1) << result.output;
        ::chmod((dir + "/System").c_str(), 0755);
    }
}
