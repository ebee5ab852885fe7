// The save record under faults, with the game run as a player runs it:
// killed in the middle of saves, a read-only save folder, a full disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/failure_notice.h"
#include "core/save_record.h"
#include "kit/kit.h"
#include "kit/sim.h"
#include "test_support.h"

using namespace vrexion_test;
namespace fs = std::filesystem;

namespace {

constexpr size_t kWindowOption = offsetof(SaveRecord, window_size_option);

// The options screen from its first pass: up twice to the window size,
// whose every decision writes the record (the size cycles 0, 1, 2).
std::string options_script(int saves) {
    std::string script = "mode 7\ntap UP\nrun 1\ntap UP\nrun 1\n";
    for (int i = 0; i < saves; ++i) script += "tap RETURN\nrun 1\n";
    return script;
}

std::vector<unsigned char> record_with_window_option(const std::vector<unsigned char>& record, int32_t option) {
    std::vector<unsigned char> out = record;
    std::memcpy(out.data() + kWindowOption, &option, sizeof option);
    return out;
}

std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir + "/System"))
        if (entry.path().filename().string().rfind("Data_00.ppt.tmp", 0) == 0) names.push_back(entry.path().filename());
    return names;
}

// The record the game writes after one decision on a new game.
std::vector<unsigned char> first_saved_record() {
    const std::string dir = make_game_dir(false);
    ScriptResult run = run_script(dir, options_script(1));
    EXPECT_EQ(run.status, 0) << run.output;
    return read_bytes(dir + "/System/Data_00.ppt");
}

int run_as_player(const std::string& dir, const std::string& script, bool unprivileged, std::string* output) {
    write_bytes(dir + "/saves.script", std::vector<unsigned char>(script.begin(), script.end()));
    const std::string out = make_temp_dir() + "/out";
    Child child = start_program({bin_path("vrexion-script"), "--dir", dir, dir + "/saves.script"}, dir, out, "",
                                unprivileged);
    const int status = wait_program(child, 60);
    if (output) *output = read_text(out);
    return status;
}

}  // namespace

// kill -9 at random moments of a run of saves: the record is always whole,
// the old one or the new one, and the next start removes the temporaries
// the killed writes left.
TEST(SaveFaults, KilledMidSaveLeavesAWholeRecordAndTheNextStartCleansUp) {
    const std::vector<unsigned char> saved = first_saved_record();
    ASSERT_EQ(saved.size(), 1776u);
    const std::string dir = make_game_dir(false);
    const std::string script = options_script(100000);
    write_bytes(dir + "/saves.script", std::vector<unsigned char>(script.begin(), script.end()));
    std::mt19937 random(19);
    int left_behind = 0;
    for (int kill_number = 0; kill_number < 25; ++kill_number) {
        SCOPED_TRACE(kill_number);
        Child child = start_program({bin_path("vrexion-script"), "--dir", dir, dir + "/saves.script"}, dir,
                                    dir + "/out");
        usleep(useconds_t(100000 + random() % 200000));
        ::kill(child.pid, SIGKILL);
        EXPECT_EQ(wait_program(child, 20), 256 + SIGKILL);
        const std::vector<unsigned char> record = read_bytes(dir + "/System/Data_00.ppt");
        if (record.empty()) continue;  // killed before the first save
        ASSERT_EQ(record.size(), 1776u);
        int32_t option = -1;
        std::memcpy(&option, record.data() + kWindowOption, sizeof option);
        EXPECT_TRUE(option >= 0 && option <= 2) << option;
        EXPECT_EQ(record, record_with_window_option(saved, option));
        left_behind += int(leftovers(dir).size());
    }
    std::printf("temporaries left by 25 kills (removed at each start): %d\n", left_behind);
    std::string output;
    EXPECT_EQ(run_as_player(dir, "run 1\n", false, &output), 0) << output;
    EXPECT_TRUE(leftovers(dir).empty());
}

// Only the game's own temporaries go, and not one a save still writes
// (another copy of the game holds its lock).
TEST(SaveFaults, StartRemovesOnlyUnlockedTemporariesOfTheRecord) {
    const std::string dir = make_game_dir(false);
    for (const char* name : {"Data_00.ppt.tmpAb12Cd", "Data_00.ppt.tmpHELD01", "Data_00.ppt.tmpAb1", "Data_01.vrex.tmpAb12Cd",
                             "Data_00.ppt.tmp_b12Cd"})
        write_bytes(dir + "/System/" + name, {1, 2, 3});
    const int held = ::open((dir + "/System/Data_00.ppt.tmpHELD01").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::string output;
    EXPECT_EQ(run_as_player(dir, "run 1\n", false, &output), 0) << output;
    ::close(held);
    EXPECT_FALSE(file_exists(dir + "/System/Data_00.ppt.tmpAb12Cd"));
    for (const char* kept : {"Data_00.ppt.tmpHELD01", "Data_00.ppt.tmpAb1", "Data_01.vrex.tmpAb12Cd", "Data_00.ppt.tmp_b12Cd"})
        EXPECT_TRUE(file_exists(dir + "/System/" + kept)) << kept;
}

// A save folder the player cannot write to keeps the old record whole, gets
// no temporary, and the failure is told; the same run in a writable folder
// saves (so the run reaches the save at all).
TEST(SaveFaults, ReadOnlySaveFolderKeepsTheOldRecord) {
    const std::vector<unsigned char> saved = first_saved_record();
    ASSERT_EQ(saved.size(), 1776u);
    const std::vector<unsigned char> old_record = record_with_window_option(saved, 0);
    for (bool writable : {false, true}) {
        SCOPED_TRACE(writable ? "writable" : "read-only");
        const std::string dir = make_game_dir(false);
        write_bytes(dir + "/System/Data_00.ppt", old_record);
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        ASSERT_EQ(::chmod((dir + "/System").c_str(), writable ? 0777 : 0555), 0);
        std::string output;
        EXPECT_EQ(run_as_player(dir, options_script(1), true, &output), 0) << output;
        const std::vector<unsigned char> record = read_bytes(dir + "/System/Data_00.ppt");
        EXPECT_EQ(record, writable ? record_with_window_option(saved, 1) : old_record);
        EXPECT_TRUE(leftovers(dir).empty());
        // The player is told: one line naming the file and the reason.
        EXPECT_EQ(output.find("vrexion: cannot write the save record System/Data_00.ppt: Permission denied") !=
                      std::string::npos,
                  !writable)
            << output;
        ::chmod((dir + "/System").c_str(), 0755);
    }
}

// A full disk: the write of the new record fails part-way or at once; the
// old record stays whole and the temporary goes.
TEST(SaveFaults, FullDiskKeepsTheOldRecord) {
    const std::vector<unsigned char> saved = first_saved_record();
    ASSERT_EQ(saved.size(), 1776u);
    const std::string dir = make_game_dir(false);
    const std::string system = dir + "/System";
    if (::mount("tmpfs", system.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "): full-disk test skipped";
    const std::vector<unsigned char> old_record = record_with_window_option(saved, 0);
    write_bytes(system + "/Data_00.ppt", old_record);
    // Fill what is left, to the last byte.
    {
        FILE* filler = std::fopen((system + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        std::setvbuf(filler, nullptr, _IONBF, 0);
        const char byte = 0;
        while (std::fwrite(&byte, 1, 1, filler) == 1) {
        }
        std::fclose(filler);
    }
    std::string output;
    const int status = run_as_player(dir, options_script(1), false, &output);
    const std::vector<unsigned char> record = read_bytes(system + "/Data_00.ppt");
    const bool no_leftovers = leftovers(dir).empty();
    ::umount2(system.c_str(), MNT_DETACH);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(record, old_record);
    EXPECT_TRUE(no_leftovers);
    EXPECT_NE(output.find("cannot write the save record System/Data_00.ppt: No space left on device"), std::string::npos)
        << output;
}

// The notice of a failed write shows over whatever screen is drawn, for
// two seconds of passes, then goes.
TEST(FailureNotice, ShowsForTwoSecondsOverTheScreen) {
    kit_sim_enable();
    ASSERT_EQ(kit_startup(), 0);
    report_write_failure("the save record", "System\\Data_00.ppt", ENOSPC);
    for (int pass = 0; pass < kFailureNoticePasses; ++pass) {
        kit_clear_screen();
        draw_failure_notice();
        ASSERT_EQ(kit_sim_pixel(192, 352), 0xFF4040u) << pass;
        ASSERT_EQ(kit_sim_pixel(500, 352), 0xFF4040u) << pass;
    }
    kit_clear_screen();
    draw_failure_notice();
    EXPECT_EQ(kit_sim_pixel(192, 352), 0u);
    kit_shutdown();
}

// While the record cannot be written, a mark says so over every screen for
// the whole run.
TEST(FailureNotice, NotSavingMarkShowsWhileSavingIsBlocked) {
    kit_sim_enable();
    ASSERT_EQ(kit_startup(), 0);
    for (int32_t block : {SAVE_RECORD_WRITABLE, SAVE_RECORD_UNREADABLE, SAVE_RECORD_IN_USE}) {
        SCOPED_TRACE(block);
        save_record_block = block;
        kit_clear_screen();
        draw_failure_notice();
        EXPECT_EQ(kit_sim_pixel(440, 4), block == SAVE_RECORD_WRITABLE ? 0u : 0xFF4040u);
    }
    save_record_block = SAVE_RECORD_WRITABLE;
    kit_shutdown();
}
