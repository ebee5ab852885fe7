// The save record's file layout, reading, defaults, reset and writing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>

#include "core/save_record.h"
#include "test_support.h"

using namespace vrexion_test;

namespace {

// Runs each test in a fresh directory with a System folder, as the game
// runs in its game directory.
class SaveRecordTest : public ::testing::Test {
protected:
    // Remembers the working directory, moves into a new game directory so the relative path
    // System/Data_00.ppt lands there, and zeroes the global save_record so nothing from an earlier
    // test shows through.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_ = make_game_dir(false);
        std::filesystem::current_path(dir_);
        std::memset(&save_record, 0, sizeof save_record);
    }
    // Goes back to the remembered directory, since the working directory is process-wide and would
    // otherwise stay inside this test's folder for the next test.
    void TearDown() override { std::filesystem::current_path(previous_); }

    std::vector<unsigned char> file() { return read_bytes("System/Data_00.ppt"); }
    void put_file(const std::vector<unsigned char>& bytes) { write_bytes("System/Data_00.ppt", bytes); }
    // Reads first and fills in defaults second, so the defaults see whatever the file held.
    void start_up() {
        read_save_record();
        apply_record_defaults();
    }

    std::filesystem::path previous_;
    std::string dir_;
};

// Reads a 4-byte int at a byte offset of a raw file; memcpy avoids the alignment and aliasing
// limits a pointer cast would have.
int32_t field_at(const std::vector<unsigned char>& bytes, size_t offset) {
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// A new game: the first stage unlocked and the second not, 11 balls, and each of the 42 palette
// entries white (255 in every channel); 42 matches the 168 bytes from red at 1216 to green at
// 1384.
void expect_new_game() {
    EXPECT_EQ(save_record.stage_unlock_flags[0], 1);
    EXPECT_EQ(save_record.stage_unlock_flags[1], 0);
    EXPECT_EQ(save_record.ball_stock, 11);
    for (int i = 0; i < 42; ++i) {
        EXPECT_EQ(save_record.custom_palette_red[i], 255);
        EXPECT_EQ(save_record.custom_palette_green[i], 255);
        EXPECT_EQ(save_record.custom_palette_blue[i], 255);
    }
}

}  // namespace

// Pins each field to its byte offset in Data_00.ppt: 100 unlock flags fill 0 to 400, 100 best
// scores 408 to 808, eight reserved words 1732 to 1764, and the last field at 1772 ends the record
// at 1776 bytes.
TEST(SaveRecordLayout, FieldsSitAtTheirFileOffsets) {
    struct Expected {
        size_t offset, actual;
    } table[] = {
        {0, offsetof(SaveRecord, stage_unlock_flags)},     {400, offsetof(SaveRecord, overall_best_score)},
        {404, offsetof(SaveRecord, ball_stock)},           {408, offsetof(SaveRecord, stage_best_scores)},
        {808, offsetof(SaveRecord, random_run_best_score)}, {812, offsetof(SaveRecord, stage_fewest_shots)},
        {1212, offsetof(SaveRecord, random_run_fewest_shots)}, {1216, offsetof(SaveRecord, custom_palette_red)},
        {1384, offsetof(SaveRecord, custom_palette_green)}, {1552, offsetof(SaveRecord, custom_palette_blue)},
        {1720, offsetof(SaveRecord, target_game_best_level)}, {1724, offsetof(SaveRecord, random_run_best_stage)},
        {1728, offsetof(SaveRecord, window_size_option)},  {1732, offsetof(SaveRecord, reserved)},
        {1764, offsetof(SaveRecord, hidden_switch_field)}, {1768, offsetof(SaveRecord, user_stage_fewest_shots)},
        {1772, offsetof(SaveRecord, user_stage_best_score)},
    };
    for (const Expected& e : table) EXPECT_EQ(e.actual, e.offset);
}

TEST_F(SaveRecordTest, RoundTripIsByteIdenticalReservedWordsIncluded) {
    std::vector<unsigned char> bytes(1776);
    // Fills the file with i*7+3 modulo 256, e.g. 3, 10, 17; since 7 shares no factor with 256 the
    // pattern repeats only every 256 bytes, so a field read or written at any shift short of that
    // changes the output.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    bytes[0] = 1;  // stage 1 unlocked: the defaults leave the record alone
    put_file(bytes);
    start_up();
    // Removing the file first means the comparison sees only what write_save_record produces, not
    // bytes left from the input.
    std::filesystem::remove("System/Data_00.ppt");
    write_save_record();
    EXPECT_EQ(file(), bytes);
    // The reserved words are carried through as read, not made anew on write.
    EXPECT_EQ(field_at(bytes, 1732), save_record.reserved[0]);
}

TEST_F(SaveRecordTest, MissingEmptyShortOrZeroFilesStartANewGame) {
    start_up();
    expect_new_game();

    // All three sizes are zero-filled; 1776 is the full record size, so even a file of the right
    // length is expected to give a new game when its bytes are all zero.
    for (size_t size : {size_t{0}, size_t{3}, size_t{1776}}) {
        // Clears the record each round so values left by the previous start_up cannot pass for
        // defaults.
        std::memset(&save_record, 0, sizeof save_record);
        put_file(std::vector<unsigned char>(size, 0));
        start_up();
        SCOPED_TRACE(size);
        expect_new_game();
    }
}

// A short or long file is no record the game wrote: it is set aside whole
// and a new game starts (once filled in from a short file, the player could
// be left with no balls and a black palette).
TEST_F(SaveRecordTest, ShortOrLongFileIsSetAsideAndANewGameStarts) {
    // 408 bytes end right after ball_stock at 404, so the short file carries a stock of 5 that
    // must not be taken; 5000 is past the 1776-byte record.
    for (size_t size : {size_t{408}, size_t{5000}}) {
        SCOPED_TRACE(size);
        // Starting each size with an empty System folder clears the set-aside copy from the round
        // before, so exactly one copy is counted.
        std::filesystem::remove_all("System");
        std::filesystem::create_directory("System");
        std::vector<unsigned char> bytes(size, 0);
        bytes[0] = 1;
        bytes[404] = 5;  // ball stock
        put_file(bytes);
        std::memset(&save_record, 0, sizeof save_record);
        start_up();
        expect_new_game();
        // The original path is gone afterward: the file was moved aside, not left in place.
        EXPECT_FALSE(std::filesystem::exists("System/Data_00.ppt"));
        int kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator("System"))
            if (entry.path().filename().string().rfind("Data_00.ppt.bad-", 0) == 0) {
                ++kept;
                EXPECT_EQ(read_bytes(entry.path()), bytes);
            }
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(save_record_block, SAVE_RECORD_WRITABLE);
    }
}

TEST_F(SaveRecordTest, ResetProgressKeepsPaletteWindowAndUserRecords) {
    start_up();
    // Every field gets a non-default value first, so each check below shows whether reset_progress
    // cleared or kept it.
    for (int i = 0; i < 100; ++i) {
        save_record.stage_unlock_flags[i] = 1;
        save_record.stage_best_scores[i] = 100 + i;
        save_record.stage_fewest_shots[i] = 3;
    }
    save_record.ball_stock = 500;
    save_record.overall_best_score = 999;
    save_record.target_game_best_level = 4;
    save_record.random_run_best_stage = 9;
    save_record.random_run_best_score = 1234;
    save_record.custom_palette_green[5] = 17;
    save_record.window_size_option = 2;
    save_record.hidden_switch_field = 5;
    save_record.user_stage_best_score = 42;
    save_record.reserved[3] = 8;

    reset_progress();

    // After a reset the first stage is locked too, unlike a new game's flag of 1; the file checked
    // below holds the same zero at offset 0.
    EXPECT_EQ(save_record.stage_unlock_flags[0], 0);
    EXPECT_EQ(save_record.stage_unlock_flags[99], 0);
    EXPECT_EQ(save_record.stage_best_scores[50], 0);
    EXPECT_EQ(save_record.stage_fewest_shots[99], 0);
    EXPECT_EQ(save_record.ball_stock, 11);
    EXPECT_EQ(save_record.overall_best_score, 0);
    EXPECT_EQ(save_record.target_game_best_level, 0);
    EXPECT_EQ(save_record.random_run_best_stage, 0);
    EXPECT_EQ(save_record.random_run_best_score, 1234);
    EXPECT_EQ(save_record.custom_palette_green[5], 17);
    EXPECT_EQ(save_record.window_size_option, 2);
    EXPECT_EQ(save_record.hidden_switch_field, 5);
    EXPECT_EQ(save_record.user_stage_best_score, 42);
    EXPECT_EQ(save_record.reserved[3], 8);
    // Written at once; the palette turns white when the defaults run again.
    std::vector<unsigned char> written = file();
    ASSERT_EQ(written.size(), 1776u);
    EXPECT_EQ(field_at(written, 0), 0);
    apply_record_defaults();
    EXPECT_EQ(save_record.custom_palette_green[5], 255);
}

TEST_F(SaveRecordTest, WritingReplacesTheOldFileWholeAndLeavesNoTemporaryFile) {
    // A full-size file of 0xAB bytes is accepted as a record, so start_up loads it and nothing is
    // set aside.
    put_file(std::vector<unsigned char>(1776, 0xAB));
    start_up();
    save_record.ball_stock = 123;
    write_save_record();
    std::vector<unsigned char> written = file();
    ASSERT_EQ(written.size(), 1776u);
    // Offset 404 is ball_stock, so the new value reached the file.
    EXPECT_EQ(field_at(written, 404), 123);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator("System")) {
        (void)entry;
        ++entries;
    }
    // One entry only: the replaced file, with no temporary file or set-aside copy beside it.
    EXPECT_EQ(entries, 1);
}

TEST_F(SaveRecordTest, WritingWithoutASystemFolderWritesNothingAndKeepsTheRecord) {
    std::filesystem::remove_all("System");
    start_up();
    save_record.ball_stock = 55;
    write_save_record();
    // The write creates no folder, and the in-memory record keeps the change.
    EXPECT_FALSE(std::filesystem::exists("System"));
    EXPECT_EQ(save_record.ball_stock, 55);
}

TEST_F(SaveRecordTest, AssistMarksFollowTheRunThatMadeEachRecord) {
    start_up();
    // Unassisted records take no words at all: the record stays as before.
    mark_record(4, true, true, false);
    // None of the eight reserved words changes for an unassisted record.
    for (int32_t word : save_record.reserved) EXPECT_EQ(word, 0);
    EXPECT_FALSE(record_assisted(4));

    mark_record(4, true, false, true);  // an assisted best score
    // The first assisted mark writes kAssistMarksTag into reserved[0], claiming the reserved words
    // for marks.
    EXPECT_EQ(save_record.reserved[0], kAssistMarksTag);
    EXPECT_TRUE(record_assisted(4));
    EXPECT_FALSE(record_assisted(5));
    mark_record(4, false, true, false);  // unassisted fewest shots: the score still is
    EXPECT_TRUE(record_assisted(4));
    mark_record(4, true, false, false);  // and now the score too
    // A slot stays marked while either of its two records came from an assisted run, and clears
    // once both are replaced by unassisted ones.
    EXPECT_FALSE(record_assisted(4));

    mark_record(ASSIST_SLOT_USER_STAGE, false, true, true);
    mark_record(ASSIST_SLOT_OVERALL, true, false, true);
    mark_record(99, true, true, true);
    // -1 and kAssistSlotCount sit just outside 0 to kAssistSlotCount-1; marking them changes
    // nothing and they never read as assisted.
    for (int slot : {-1, int(kAssistSlotCount)}) {
        mark_record(slot, true, true, true);  // out of range: nothing
        EXPECT_FALSE(record_assisted(slot));
    }
    // The marks are part of the 1776 bytes and read back with them.
    ASSERT_TRUE(write_save_record());
    // Zeroing and then reading without defaults shows the marks come back from the file alone.
    std::memset(&save_record, 0, sizeof save_record);
    read_save_record();
    EXPECT_TRUE(record_assisted(99));
    EXPECT_TRUE(record_assisted(ASSIST_SLOT_USER_STAGE));
    EXPECT_TRUE(record_assisted(ASSIST_SLOT_OVERALL));

    // Reset progress forgets the built-in stages' marks with their records.
    reset_progress();
    EXPECT_FALSE(record_assisted(99));
    EXPECT_FALSE(record_assisted(ASSIST_SLOT_OVERALL));
    EXPECT_TRUE(record_assisted(ASSIST_SLOT_USER_STAGE));
}

TEST_F(SaveRecordTest, ReservedWordsHoldingOtherDataAreNeverWrittenOver) {
    start_up();
    save_record.reserved[6] = 12345;
    // A copy of the whole record lets memcmp show mark_record left every byte as it was.
    const SaveRecord before = save_record;
    // With reserved[6] already nonzero and no tag in reserved[0], no mark is written at all.
    mark_record(3, true, true, true);
    EXPECT_EQ(std::memcmp(&before, &save_record, sizeof save_record), 0);
    EXPECT_FALSE(record_assisted(3));
    // Nor are foreign words read as marks.
    save_record.reserved[0] = 1;
    save_record.reserved[1] = -1;
    EXPECT_FALSE(record_assisted(0));
}
