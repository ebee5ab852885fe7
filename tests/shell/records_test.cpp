// The player's records are never lost: a record that cannot be read or is
// of the wrong size is never written over, a second copy of the game leaves
// the first one's records alone, and every failure to store them is told,
// in the exit status too. Each run is the script runner, as a player's run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/save_record.h"
#include "test_support.h"

using namespace vrexion_test;
namespace fs = std::filesystem;

namespace {

constexpr size_t kStockOffset = offsetof(SaveRecord, ball_stock);
constexpr size_t kUnlockOffset = offsetof(SaveRecord, stage_unlock_flags);

// A record with stage 1..3 open and the stock at 42.
std::vector<unsigned char> player_record() {
    std::vector<unsigned char> bytes(sizeof(SaveRecord), 0);
    for (int stage = 0; stage < 3; ++stage) bytes[kUnlockOffset + 4 * stage] = 1;
    bytes[kStockOffset] = 42;
    return bytes;
}

int32_t word(const std::vector<unsigned char>& bytes, size_t offset) {
    int32_t value = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

std::vector<std::string> names_in(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) names.push_back(entry.path().filename());
    return names;
}

// The script's passes, then the stock changed and the game closed: a quit
// that has something to store.
const char* kChangeAndQuit = "run 2\nset save.ball_stock 7\nclose\nrun 1\n";

}  // namespace

// Records of the wrong size: kept aside whole under a ".bad-" name with the
// time, the player told, a new game started, and the next save a whole
// 1776-byte record beside the kept one.
TEST(Records, WrongSizeRecordIsKeptAsideAndANewGameStarts) {
    for (size_t size : {size_t{100}, size_t{408}, size_t{1775}, size_t{1777}, size_t{4776}}) {
        SCOPED_TRACE(size);
        const std::string dir = make_game_dir(false);
        std::vector<unsigned char> odd(size);
        for (size_t i = 0; i < size; ++i) odd[i] = static_cast<unsigned char>(i * 13 + 1);
        write_bytes(dir + "/System/Data_00.ppt", odd);
        ScriptResult run = run_script(dir, std::string("run 2\ndump ") + dir + "/start.json\n" + kChangeAndQuit);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(read_dump(dir + "/start.json")["save"]["ball_stock"], 11) << "a new game";
        const std::vector<std::string> kept = names_in(dir + "/System", "Data_00.ppt.bad-");
        ASSERT_EQ(kept.size(), 1u) << run.output;
        EXPECT_EQ(read_bytes(dir + "/System/" + kept[0]), odd) << "kept whole";
        EXPECT_EQ(kept[0].size(), std::strlen("Data_00.ppt.bad-YYYYMMDD-HHMMSS")) << kept[0];
        EXPECT_NE(run.output.find("kept as System/" + kept[0]), std::string::npos) << run.output;
        const std::vector<unsigned char> record = read_bytes(dir + "/System/Data_00.ppt");
        ASSERT_EQ(record.size(), sizeof(SaveRecord));
        EXPECT_EQ(word(record, kStockOffset), 7);
        EXPECT_EQ(word(record, kUnlockOffset), 1) << "the new game's defaults";
        EXPECT_EQ(word(record, offsetof(SaveRecord, custom_palette_red)), 255);
    }
}

// A second set-aside in the same second does not replace the first.
TEST(Records, KeptRecordsNeverReplaceEachOther) {
    const std::string dir = make_game_dir(false);
    for (unsigned char fill : {1, 2, 3}) {
        write_bytes(dir + "/System/Data_00.ppt", std::vector<unsigned char>(50, fill));
        EXPECT_EQ(run_script(dir, "run 1\n").status, 0);
    }
    std::vector<unsigned char> fills;
    for (const std::string& name : names_in(dir + "/System", "Data_00.ppt.bad-"))
        fills.push_back(read_bytes(dir + "/System/" + name).at(0));
    std::sort(fills.begin(), fills.end());
    EXPECT_EQ(fills, (std::vector<unsigned char>{1, 2, 3}));
}

// A record that stands there but cannot be read by the player running the
// game (another user's, mode 0600) is never written over: the run plays
// from the defaults, says so, saves nothing and ends with status 5. As root
// the game runs as the user nobody (root reads every file); otherwise the
// record's read permission is taken away. The folder is writable, so only
// the game's own care keeps the record.
TEST(Records, UnreadableRecordIsNeverWrittenOver) {
    const std::string dir = make_game_dir(false);
    const std::string file = dir + "/System/Data_00.ppt";
    write_bytes(file, player_record());
    const bool as_root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir + "/System").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(file.c_str(), as_root ? 0600 : 0), 0);
    write_bytes(dir + "/quit.script", std::vector<unsigned char>(kChangeAndQuit, kChangeAndQuit + std::strlen(kChangeAndQuit)));
    const std::string out = make_temp_dir() + "/out";
    Child child = start_program({bin_path("vrexion-script"), "--dir", dir, dir + "/quit.script"}, dir, out, "", as_root);
    const int status = wait_program(child, 60);
    const std::string output = read_text(out);
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(read_bytes(file), player_record()) << output;
    EXPECT_EQ(status, 5) << output;
    EXPECT_NE(output.find("the save record System/Data_00.ppt cannot be read (Permission denied)"), std::string::npos)
        << output;
    EXPECT_NE(output.find("was not written"), std::string::npos) << output;
    EXPECT_TRUE(names_in(dir + "/System", "Data_00.ppt.bad-").empty());
}

// Two copies at once: the first owns the player's folder; the second reads
// the record, plays, says it does not save and ends with
// status 5, writing nothing; the first one's progress is stored when it
// ends (here on SIGTERM, as a closed window).
TEST(Records, ASecondCopyPlaysWithoutSaving) {
    const std::string dir = make_game_dir(false);
    write_bytes(dir + "/System/Data_00.ppt", player_record());
    const std::string first_script = "run 2\nset save.stage_unlock_flags[5] 1\nrun 100000000\n";
    write_bytes(dir + "/first.script", std::vector<unsigned char>(first_script.begin(), first_script.end()));
    Child first = start_program({bin_path("vrexion-script"), "--dir", dir, dir + "/first.script"}, dir, dir + "/first.out");
    // Until the first copy holds the folder.
    const int folder = ::open((dir + "/System").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    bool held = false;
    for (int i = 0; i < 500 && !held; ++i) {
        held = ::flock(folder, LOCK_EX | LOCK_NB) != 0;
        if (!held) {
            ::flock(folder, LOCK_UN);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ::close(folder);
    if (!held) {
        ::kill(first.pid, SIGKILL);
        wait_program(first, 10);
        FAIL() << "the first copy never held the folder: " << read_text(dir + "/first.out");
    }

    ScriptResult second = run_script(dir, "run 2\nset save.stage_unlock_flags[7] 1\ndump " + dir +
                                              "/second.json\nclose\nrun 1\n");
    EXPECT_EQ(second.status, 5) << second.output;
    EXPECT_NE(second.output.find("another copy of the game is running"), std::string::npos) << second.output;
    EXPECT_EQ(read_bytes(dir + "/System/Data_00.ppt"), player_record()) << "the second copy wrote nothing";
    // It read the first one's record all the same.
    EXPECT_EQ(read_dump(dir + "/second.json")["save"]["ball_stock"], 42);

    ::kill(first.pid, SIGTERM);
    EXPECT_EQ(wait_program(first, 30), 128 + SIGTERM) << read_text(dir + "/first.out");
    const std::vector<unsigned char> record = read_bytes(dir + "/System/Data_00.ppt");
    EXPECT_EQ(word(record, kUnlockOffset + 4 * 5), 1) << "the first copy's unlock is stored";
    EXPECT_EQ(word(record, kUnlockOffset + 4 * 7), 0);

    // Alone again, a copy saves as ever.
    EXPECT_EQ(run_script(dir, kChangeAndQuit).status, 0);
    EXPECT_EQ(word(read_bytes(dir + "/System/Data_00.ppt"), kStockOffset), 7);
}

// The exit status of a quit: 0 when the records were stored, 5 when the
// save record or a kept replay could not be written, each failure named
// with the path as the system writes it and the reason.
TEST(Records, AQuitThatCannotStoreTheRecordsEndsWithStatusFive) {
    struct Case {
        const char* name;
        const char* script;
        const char* told;
        void (*spoil)(const std::string& dir);
    } cases[] = {
        {"stored", kChangeAndQuit, nullptr, [](const std::string&) {}},
        {"no System folder", kChangeAndQuit, "cannot write the save record System/Data_00.ppt: No such file or directory",
         [](const std::string& dir) { fs::remove_all(dir + "/System"); }},
        // A target game left at once is the kept one; a folder stands where
        // its file goes.
        {"kept replay", "mode 6\nrun 40\ntap SPACE\nrun 5\nclose\nrun 1\n",
         "cannot write a kept replay System/replays/target.vrxr: Is a directory",
         [](const std::string& dir) { fs::create_directories(dir + "/System/replays/target.vrxr"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_game_dir(false);
        c.spoil(dir);
        ScriptResult run = run_script(dir, c.script);
        EXPECT_EQ(run.status, c.told ? 5 : 0) << run.output;
        if (c.told) {
            EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
        }
    }
}

// Temporaries that killed writes left, of every file the game writes
// atomically, go at the next start; other files and a temporary still
// locked by a running write stay.
TEST(Records, StartRemovesLeftoverTemporariesOfEveryKind) {
    const std::string dir = make_game_dir(false);
    fs::create_directories(dir + "/System/replays");
    const std::vector<std::string> leftovers = {
        "System/Data_00.ppt.tmpAb12Cd", "System/settings.ini.tmpZz9Yy8", "System/replays/stage014.vrxr.tmpQw3Er4",
        "System/replays/target.vrxr.tmp0a1B2c"};
    const std::vector<std::string> kept = {"System/replays/stage014.vrxr", "System/replays/notes.txt.tmpAb12Cd",
                                           "System/replays/stage001.vrxr.tmpHELD01", "System/settings.ini.tmpAb1"};
    for (const std::string& name : leftovers) write_bytes(dir + "/" + name, {1, 2, 3});
    for (const std::string& name : kept) write_bytes(dir + "/" + name, {4, 5, 6});
    const int held = ::open((dir + "/System/replays/stage001.vrxr.tmpHELD01").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ScriptResult run = run_script(dir, "run 1\n");
    ::close(held);
    EXPECT_EQ(run.status, 0) << run.output;
    for (const std::string& name : leftovers) EXPECT_FALSE(file_exists(dir + "/" + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(file_exists(dir + "/" + name)) << name;
}

// A damaged image.pack is told as damaged, naming the first entry the game
// could not load (it showed a black screen without a word); one that is no
// archive at all is damaged, not missing.
TEST(Records, DamagedPackNamesItsFirstBadEntry) {
    const std::string built_picture = std::string(VREXION_GAME_DIR) + "/image/image/BACK02.jpg";
    if (!file_exists(built_picture)) GTEST_SKIP() << "no generated pictures in " << VREXION_GAME_DIR;
    struct Case {
        const char* name;
        bool garbage;
        const char* told;
    } cases[] = {
        {"a bad entry", false, "image.pack is damaged: its entry image/BACK02.jpg cannot be read"},
        {"no archive", true, "image.pack is damaged (not an archive)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_game_dir(false);
        const std::string pack = dir + "/image.pack";
        if (c.garbage) {
            write_bytes(pack, std::vector<unsigned char>(5000, 0x5A));
        } else {
            // A pack of the one picture the game loads first, whose data's
            // first bytes (the packed block's header) are spoilt.
            const std::string source = make_temp_dir();
            fs::create_directories(source + "/image/image");
            fs::copy_file(built_picture, source + "/image/image/BACK02.jpg");
            const std::string command = bin_path("vrexion-pack") + " pack " + source + "/image " + pack + " > /dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0);
            std::vector<unsigned char> bytes = read_bytes(pack);
            ASSERT_GT(bytes.size(), 40u);
            for (size_t i = 24; i < 32; ++i) bytes[i] ^= 0x55;
            write_bytes(pack, bytes);
        }
        ScriptResult run = run_script(dir, "run 1\n");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
    }
}

// An installed game's data folder is not made before the first save; the
// copy whose save makes it holds it, and a copy that finds it held at its
// first save is told and writes nothing.
TEST(Records, APlayersFolderMadeByAnotherCopyIsNotWrittenInto) {
    const std::string user = make_temp_dir() + "/vrexion";
    set_save_record_folder(user.c_str());
    claim_save_record_folder();
    EXPECT_EQ(save_record_block, SAVE_RECORD_WRITABLE);
    EXPECT_FALSE(fs::exists(user)) << "nothing made at start-up";
    // The other copy made the folder and holds it (a lock of another open
    // of the folder stands for another process's).
    fs::create_directories(user + "/System");
    const int other = ::open((user + "/System").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    save_record.ball_stock = 9;
    EXPECT_FALSE(write_save_record());
    EXPECT_EQ(save_record_block, SAVE_RECORD_IN_USE);
    EXPECT_FALSE(fs::exists(user + "/System/Data_00.ppt"));
    ::close(other);
    // Once it is free, a new start takes it and saves.
    claim_save_record_folder();
    EXPECT_EQ(save_record_block, SAVE_RECORD_WRITABLE);
    EXPECT_TRUE(write_save_record());
    EXPECT_EQ(word(read_bytes(user + "/System/Data_00.ppt"), kStockOffset), 9);
    release_save_record_folder();
    set_save_record_folder("");
    save_record_block = SAVE_RECORD_WRITABLE;
}
