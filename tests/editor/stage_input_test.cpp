// Stage files chosen by the user: paths that are not regular files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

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
