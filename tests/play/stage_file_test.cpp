// Stage files (whole-record read and write, built-in names, kind checks)
// and the stage-file dialogs with the picture import.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_mode.h"
#include "core/shared_state.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "stage/stage_record.h"
#include "test_support.h"

namespace {

using vrexion_test::file_exists;
using vrexion_test::make_temp_dir;
using vrexion_test::read_bytes;
using vrexion_test::write_bytes;

// A raw copy of the global stage_record, including any padding, for byte-wise comparison with
// files.
std::vector<unsigned char> record_bytes() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&stage_record);
    return std::vector<unsigned char>(bytes, bytes + sizeof stage_record);
}

// memcpy reads the word without assuming the offset is aligned for int32_t.
int32_t word_at(const std::vector<unsigned char>& bytes, size_t offset) {
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// A record whose every word differs, so misplaced bytes show.
void fill_pattern(int32_t base) {
    // Cell i gets base+i, and its three colour words get base+3i+k masked to 0..255.
    for (int i = 0; i < kGridCells; ++i) {
        stage_record.cell_grid[i] = base + i;
        for (int k = 0; k < 3; ++k) stage_record.cell_colours[i][k] = uint32_t(base + 3 * i + k) & 255;
    }
    stage_record.stage_kind = 0;
    stage_record.bar_half_width = 45;
    stage_record.ball_speed = 5;
}

class StageFiles : public ::testing::Test {
protected:
    // Each test starts in its own temporary directory, which is also the startup directory, with
    // an all-zero record in editor mode.
    void SetUp() override {
        kit_sim_enable();
        dir = make_temp_dir();
        std::snprintf(startup_directory, sizeof startup_directory, "%s", dir.c_str());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        std::memset(&stage_record, 0, sizeof stage_record);
        game_mode = MODE_EDITOR;
    }
    std::string dir;
};

TEST_F(StageFiles, BuiltinNamesCoverIndexesZeroToNinetyNineOnly) {
    struct Case { int index; const char* name; };
    // Index n maps to file number n+1, two digits at least: 8 gives 09, 9 gives 10, 99 gives 100,
    // and -1 and 100 have no name.
    const Case cases[] = {{0, "System\\Data_01.vrex"},  {8, "System\\Data_09.vrex"},
                          {9, "System\\Data_10.vrex"},  {99, "System\\Data_100.vrex"},
                          {-1, nullptr},                {100, nullptr}};
    for (const Case& c : cases) {
        const char* name = builtin_stage_path(c.index);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.index;
        } else {
            EXPECT_STREQ(name, c.name) << c.index;
        }
    }
}

TEST_F(StageFiles, WriteThenReadGivesTheRecordByteForByte) {
    fill_pattern(1000);
    std::vector<unsigned char> written = record_bytes();
    write_stage_file((dir + "/a.vrex").c_str());
    std::vector<unsigned char> file = read_bytes(dir + "/a.vrex");
    // 504 grid words (2016 bytes), then three words for kind, half width and speed (12 bytes),
    // then 504 cells of three colour words (6048 bytes): 8076 bytes.
    ASSERT_EQ(file.size(), 8076u);
    EXPECT_EQ(file, written);
    // Column-major: cell (23, 20) is element 503 at bytes 2012..2015, and its
    // colour the last 12 bytes.
    EXPECT_EQ(word_at(file, 2012), 1000 + 503);
    // The low byte of colour 0 of cell 503 is (1000+1509) & 255 = 205.
    EXPECT_EQ(file[8076 - 12], (1000 + 3 * 503) & 255);
    EXPECT_EQ(word_at(file, 2016), 0);
    EXPECT_EQ(word_at(file, 2020), 45);
    EXPECT_EQ(word_at(file, 2024), 5);

    std::memset(&stage_record, 0, sizeof stage_record);
    EXPECT_TRUE(read_stage_file((dir + "/a.vrex").c_str()));
    EXPECT_EQ(record_bytes(), written);
}

// A file shorter than a record (cut off, or not a stage) is refused and
// the record kept whole; a longer one gives its first 8076 bytes.
TEST_F(StageFiles, ShortFilesAreRefusedAndLongFilesCut) {
    fill_pattern(1);
    const std::vector<unsigned char> before = record_bytes();
    // Sizes run from empty and one byte, through exactly the grid's 2016 bytes, to one byte short
    // of a record.
    for (size_t size : {size_t(0), size_t(1), size_t(2016), size_t(8075)}) {
        std::vector<unsigned char> short_file(size, 9);
        write_bytes(dir + "/short.vrex", short_file);
        EXPECT_FALSE(read_stage_file((dir + "/short.vrex").c_str())) << size;
        EXPECT_EQ(record_bytes(), before) << size;
    }

    // A long file: only the first 8076 bytes count, nothing past the record.
    std::vector<unsigned char> long_file(9000, 7);
    write_bytes(dir + "/long.vrex", long_file);
    EXPECT_TRUE(read_stage_file((dir + "/long.vrex").c_str()));
    // All 8076 record bytes are 7, and the remaining 924 bytes of the file are ignored.
    EXPECT_EQ(record_bytes(), std::vector<unsigned char>(8076, 7));

    // A missing file leaves the record as it is.
    EXPECT_FALSE(read_stage_file((dir + "/missing.vrex").c_str()));
    EXPECT_EQ(record_bytes(), std::vector<unsigned char>(8076, 7));
}

TEST_F(StageFiles, LoadingABuiltinStageChecksItsKind) {
    ASSERT_EQ(mkdir("System", 0755), 0);
    fill_pattern(5);
    stage_record.stage_kind = kBuiltinStageKind;
    write_stage_file("System\\Data_100.vrex");
    stage_record.stage_kind = 0;
    write_stage_file("System\\Data_02.vrex");

    std::memset(&stage_record, 0, sizeof stage_record);
    // Index 99 reads Data_100.vrex, which has the built-in kind, so the mode stays in the editor;
    // cell_grid[1] is 5+1 = 6.
    load_builtin_stage(99);
    EXPECT_EQ(game_mode, MODE_EDITOR);
    EXPECT_EQ(stage_record.cell_grid[1], 6);

    // The record is overwritten before the kind check: the kind becomes 0 although it was the
    // built-in kind before the load.
    load_builtin_stage(1);  // kind 0: filled, then refused
    EXPECT_EQ(game_mode, MODE_DATA_ERROR);
    EXPECT_EQ(stage_record.cell_grid[1], 6);
    EXPECT_EQ(stage_record.stage_kind, 0);

    // Missing file: refused, the record keeps the previous stage.
    game_mode = MODE_EDITOR;
    stage_record.stage_kind = kBuiltinStageKind;
    // Data_06.vrex was never written, so the open fails and the record is left as it was.
    load_builtin_stage(5);
    EXPECT_EQ(game_mode, MODE_DATA_ERROR);
    EXPECT_EQ(stage_record.cell_grid[1], 6);
}

TEST_F(StageFiles, OpenDialogOutcomes) {
    fill_pattern(300);
    write_stage_file((dir + "/user.vrex").c_str());
    stage_record.stage_kind = kBuiltinStageKind;
    write_stage_file((dir + "/builtin.vrex").c_str());

    struct Case {
        const char* answer;  // nullptr: cancelled
        int32_t kind_before;
        int expected_mode;
        int32_t expected_kind;
    };
    // The cancelled dialog leaves the zeroed record and editor mode alone.
    const Case cases[] = {
        {"user.vrex", 0, MODE_EDITOR, 0},
        {"builtin.vrex", 0, MODE_DATA_ERROR, kBuiltinStageKind},
        {"missing.vrex", 0, MODE_EDITOR_ERROR, 0},
        // A failed open over a record holding a built-in stage turns into
        // the data error.
        {"missing.vrex", kBuiltinStageKind, MODE_DATA_ERROR, kBuiltinStageKind},
        {nullptr, 0, MODE_EDITOR, 0},
    };
    for (const Case& c : cases) {
        std::memset(&stage_record, 0, sizeof stage_record);
        stage_record.stage_kind = c.kind_before;
        game_mode = MODE_EDITOR;
        // Changing to / before the dialog shows that the directory is set back to the test
        // directory afterwards.
        ASSERT_EQ(chdir("/"), 0);  // the dialog's own wandering
        if (c.answer) kit_sim_queue_dialog(dir + "/" + c.answer);
        else kit_sim_queue_dialog_cancel();
        stage_file_dialogs(STAGE_DIALOG_OPEN);
        SCOPED_TRACE(c.answer ? c.answer : "cancel");
        EXPECT_EQ(game_mode, c.expected_mode);
        EXPECT_EQ(stage_record.stage_kind, c.expected_kind);
        char cwd[260];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        EXPECT_STREQ(cwd, dir.c_str()) << "current directory restored";
    }
    // The opened user stage's grid arrived.
    kit_sim_queue_dialog(dir + "/user.vrex");
    stage_file_dialogs(STAGE_DIALOG_OPEN);
    // cell_grid[10] is 300+10 from the pattern the user file was written with.
    EXPECT_EQ(stage_record.cell_grid[10], 310);
}

TEST_F(StageFiles, SaveDialogWritesTheRecordAndAddsTheExtension) {
    fill_pattern(77);
    // The name is given without an extension; the save must add .vrex.
    kit_sim_queue_dialog(dir + "/mine");
    stage_file_dialogs(STAGE_DIALOG_SAVE);
    ASSERT_TRUE(file_exists(dir + "/mine.vrex"));
    EXPECT_EQ(read_bytes(dir + "/mine.vrex"), record_bytes());
    EXPECT_STREQ(file_dialog_settings.default_extension, "vrex");
    // The shared buffer keeps the last path for the next dialog.
    EXPECT_NE(std::string(file_dialog_settings.file_name).find("mine"), std::string::npos);

    kit_sim_queue_dialog_cancel();
    stage_record.cell_grid[0] = -5;
    stage_file_dialogs(STAGE_DIALOG_SAVE);
    // The cancelled save leaves the file alone: word 0 is still 77+0, not the new -5.
    EXPECT_EQ(word_at(read_bytes(dir + "/mine.vrex"), 0), 77);
}

TEST_F(StageFiles, PictureImportTurnsEveryPixelIntoAColourBlock) {
    // 24×21 pixels, one per grid cell: pixel (0,0) is pure red, (23,20) has full blue, and
    // otherwise red is 10x and green 10y.
    ASSERT_TRUE(vrexion_test::write_rgba_png(dir + "/ok.png", 24, 21, [](int x, int y, unsigned char* p) {
        p[0] = (x == 0 && y == 0) ? 255 : uint8_t(x * 10);
        p[1] = (x == 0 && y == 0) ? 0 : uint8_t(y * 10);
        p[2] = (x == 23 && y == 20) ? 255 : 0;
        p[3] = (x + y) % 2 ? 0 : 255;  // transparent pixels become blocks too
    }));
    fill_pattern(1);
    stage_record.bar_half_width = 99;
    kit_sim_queue_dialog(dir + "/ok.png");
    stage_file_dialogs(STAGE_DIALOG_IMPORT);
    EXPECT_EQ(game_mode, MODE_EDITOR);
    // Every cell becomes block 67 whatever its pixel's alpha.
    for (int i = 0; i < kGridCells; ++i) ASSERT_EQ(stage_record.cell_grid[i], 67) << i;
    EXPECT_EQ(stage_record.cell_colours[0][0], 255u);
    EXPECT_EQ(stage_record.cell_colours[0][1], 0u);
    EXPECT_EQ(stage_record.cell_colours[cell_index(23, 20)][2], 255u);
    // Pixel (3, 7) gives red 30 and green 70 at that cell's colour slot.
    EXPECT_EQ(stage_record.cell_colours[cell_index(3, 7)][0], 30u);
    EXPECT_EQ(stage_record.cell_colours[cell_index(3, 7)][1], 70u);
    // The import changes only the grid and colours; half width and kind are kept.
    EXPECT_EQ(stage_record.bar_half_width, 99);
    EXPECT_EQ(stage_record.stage_kind, 0);
}

TEST_F(StageFiles, PictureImportRefusesOtherSizesAndNonPictures) {
    auto white = [](int, int, unsigned char* p) { p[0] = p[1] = p[2] = p[3] = 255; };
    // 21×24 is the grid with its sides swapped, and 48×42 is twice its size; neither is accepted.
    ASSERT_TRUE(vrexion_test::write_rgba_png(dir + "/turned.png", 21, 24, white));
    ASSERT_TRUE(vrexion_test::write_rgba_png(dir + "/double.png", 48, 42, white));
    write_bytes(dir + "/junk.png", std::vector<unsigned char>(100, 0x42));
    for (const char* name : {"turned.png", "double.png", "junk.png", "missing.png"}) {
        fill_pattern(3);
        std::vector<unsigned char> before = record_bytes();
        game_mode = MODE_EDITOR;
        kit_sim_queue_dialog(dir + "/" + name);
        stage_file_dialogs(STAGE_DIALOG_IMPORT);
        // Each refused import reports an editor error and leaves every byte of the record
        // unchanged.
        EXPECT_EQ(game_mode, MODE_EDITOR_ERROR) << name;
        EXPECT_EQ(record_bytes(), before) << name;
    }
}

}  // namespace
