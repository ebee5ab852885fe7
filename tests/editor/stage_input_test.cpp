// Stage files and pictures chosen by the user: paths that are not regular
// files, and names picked without their extension.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

#include "core/failure_notice.h"
#include "editor_harness.h"
#include "test_support.h"

namespace {

std::vector<unsigned char> record_bytes() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&stage_record);
    return std::vector<unsigned char>(bytes, bytes + sizeof stage_record);
}

class StageInputTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dir = vrexion_test::make_temp_dir();
        std::snprintf(startup_directory, sizeof startup_directory, "%s", dir.c_str());
        ASSERT_EQ(chdir(dir.c_str()), 0);
        for (int i = 0; i < kGridCells; ++i) stage_record.cell_grid[i] = i % 7;
    }
    std::string dir;
};

}  // namespace

TEST_F(StageInputTest, APathThatIsNotARegularFileCannotBeOpened) {
    ASSERT_EQ(mkdir((dir + "/folder.vrex").c_str(), 0755), 0);
    // A pipe with a writer and data waiting: it opens and reads without
    // blocking, so only the file-type check tells it from a stage file.
    const std::string fifo = dir + "/pipe.vrex";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    std::vector<unsigned char> data(8076, 9);
    ASSERT_EQ(write(writer, data.data(), data.size()), ssize_t(data.size()));

    for (const char* name : {"folder.vrex", "pipe.vrex"}) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> before = record_bytes();
        EXPECT_FALSE(read_stage_file((dir + "/" + name).c_str()));
        EXPECT_EQ(record_bytes(), before);

        game_mode = MODE_EDITOR;
        kit_sim_queue_dialog(dir + "/" + name);
        stage_file_dialogs(STAGE_DIALOG_OPEN);
        EXPECT_EQ(game_mode, MODE_EDITOR_ERROR);
        EXPECT_EQ(record_bytes(), before);
    }
    close(writer);

    // A built-in stage name that is a folder: refused, even while the
    // record still holds a built-in stage from before.
    ASSERT_EQ(mkdir((dir + "/System").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/System/Data_01.vrex").c_str(), 0755), 0);
    stage_record.stage_kind = kBuiltinStageKind;
    game_mode = MODE_PLAY;
    load_builtin_stage(0);
    EXPECT_EQ(game_mode, MODE_DATA_ERROR);
}

TEST_F(StageInputTest, OpenDialogsTakeAChosenFileThatHasNoExtension) {
    // A stage file named without extension, one name that exists both ways,
    // and a picture without extension.
    std::vector<unsigned char> plain(8076, 0), both(8076, 0), both_vrex(8076, 0);
    plain[0] = 11;
    both[0] = 22;
    both_vrex[0] = 33;
    vrexion_test::write_bytes(dir + "/plain", plain);
    vrexion_test::write_bytes(dir + "/both", both);
    vrexion_test::write_bytes(dir + "/both.vrex", both_vrex);
    ASSERT_TRUE(vrexion_test::write_rgba_png(dir + "/picture", 24, 21,
                                             [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 200; }));

    struct Case {
        const char* chosen;
        int operation;
        int cell_0;  // what the first cell holds afterwards
    };
    const Case cases[] = {
        {"plain", STAGE_DIALOG_OPEN, 11},
        {"both", STAGE_DIALOG_OPEN, 33},  // the name with the extension wins
        {"picture", STAGE_DIALOG_IMPORT, 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        game_mode = MODE_EDITOR;
        stage_record.cell_grid[0] = -1;
        kit_sim_queue_dialog(dir + "/" + c.chosen);
        stage_file_dialogs(c.operation);
        EXPECT_EQ(game_mode, MODE_EDITOR);
        EXPECT_EQ(stage_record.cell_grid[0], c.cell_0);
    }
    // A save dialog still gives a new name the extension.
    kit_sim_queue_dialog(dir + "/plain");
    stage_file_dialogs(STAGE_DIALOG_SAVE);
    EXPECT_TRUE(vrexion_test::file_exists(dir + "/plain.vrex"));
    EXPECT_EQ(vrexion_test::read_bytes(dir + "/plain"), plain);
}

TEST_F(StageInputTest, APipeChosenAsAPictureIsRefusedWithoutWaiting) {
    const std::string fifo = dir + "/pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::vector<unsigned char> before = record_bytes();
    kit_sim_queue_dialog(fifo);
    std::atomic<bool> finished{false};
    std::thread importer([&] {
        stage_file_dialogs(STAGE_DIALOG_IMPORT);
        finished = true;
    });
    for (int i = 0; i < 500 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool waited = !finished;
    if (waited) {
        // Release an import stuck waiting for a writer, so the test ends.
        int writer = open(fifo.c_str(), O_WRONLY);
        if (writer >= 0) close(writer);
    }
    importer.join();
    EXPECT_FALSE(waited) << "the import waited on the pipe";
    EXPECT_EQ(game_mode, MODE_EDITOR_ERROR);
    EXPECT_EQ(record_bytes(), before);
}

// A failed open found again by the built-in check keeps the first reason:
// the file could not be read.
TEST_F(StageInputTest, TheErrorScreenKeepsTheFirstReasonOfAPass) {
    stage_record.stage_kind = kBuiltinStageKind;
    game_mode = MODE_EDITOR;
    kit_sim_queue_dialog(dir + "/gone.vrex");
    stage_file_dialogs(STAGE_DIALOG_OPEN);
    EXPECT_EQ(game_mode, MODE_DATA_ERROR);
    EXPECT_EQ(std::string(error_screen_text), dir + "/gone.vrex: No such file or directory");
}

// A path too long for one line keeps its end, cut between characters.
TEST_F(StageInputTest, ALongPathIsShortenedFromItsStart) {
    std::string path = "/";
    for (int i = 0; i < 40; ++i) path += "\xe3\x82\xb9\xe3\x83\x86/";  // two three-byte characters a folder
    path += "stage.vrex";
    game_mode = MODE_EDITOR;
    enter_error_screen(MODE_EDITOR_ERROR, path.c_str(), "Permission denied");
    const std::string text = error_screen_text;
    size_t characters = 0;
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    EXPECT_LE(characters, 120u);
    EXPECT_GT(characters, 100u);
    EXPECT_EQ(text.substr(0, 3), "...");
    EXPECT_NE(static_cast<unsigned char>(text[3]) & 0xC0, 0x80) << "cut inside a character";
    EXPECT_EQ(text.substr(text.size() - 30), "/stage.vrex: Permission denied");
}
