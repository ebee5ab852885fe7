// The command line, where the game's data and the player's files live, and
// the save record in the player's own folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/game_places.h"
#include "core/save_record.h"
#include "shell/command_line.h"
#include "test_support.h"

using namespace vrexion_test;
namespace fs = std::filesystem;

namespace {

// A data folder with the game's files, less the ones named.
std::string data_folder(std::initializer_list<const char*> left_out = {}) {
    // Builds a fresh temporary data folder holding image.pack and System/Data_01.vrex through
    // System/Data_100.vrex, skipping any whose relative path is in left_out.
    std::string dir = make_temp_dir();
    fs::create_directories(dir + "/System");
    // Entries in left_out must match the relative path exactly, including the "System/" prefix, or
    // they are ignored.
    auto wanted = [&](const std::string& name) {
        for (const char* out : left_out)
            if (name == out) return false;
        return true;
    };
    if (wanted("image.pack")) write_bytes(dir + "/image.pack", {1});
    for (int n = 1; n <= 100; ++n) {
        char name[40];
        // %02d pads only below ten, so n = 1 gives "Data_01.vrex" while n = 100 gives
        // "Data_100.vrex".
        std::snprintf(name, sizeof name, "System/Data_%02d.vrex", n);
        if (wanted(name)) write_bytes(dir + "/" + name, {0});
    }
    return dir;
}

// Saves HOME and XDG_DATA_HOME before each test and puts them back afterwards, because these tests
// change them and resolving the player's folder reads them.
class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            // std::nullopt records a variable that was unset, so TearDown unsets it again rather
            // than setting it to an empty string.
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        // Clears the save record folder so a later test does not write into this test's temporary
        // folder.
        set_save_record_folder("");
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(CommandLine, OptionsAndTheirOutcomes) {
    struct Case {
        std::vector<const char*> args;
        // 0 means help or version was printed and 2 means a usage error.
        int status;  // -1: the game starts
        const char* data;
        bool data_given;
    } cases[] = {
        {{}, -1, "", false},
        {{"--data", "/opt/v"}, -1, "/opt/v", true},
        {{"--data=/opt/w"}, -1, "/opt/w", true},
        {{"--help"}, 0, "", false},
        {{"--version"}, 0, "", false},
        {{"--data"}, 2, "", false},
        {{"--fly"}, 2, "", false},
        {{"-h"}, 2, "", false},
        {{"--helpme"}, 2, "", false},
        {{"stage.vrex"}, 2, "", false},
        {{"--help=x"}, 2, "", false},
    };
    for (const Case& c : cases) {
        // parse_command_line expects the program name in argv[0], as main receives it.
        std::vector<const char*> argv = {"vrexion"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        SCOPED_TRACE(shown);
        CommandLine options;
        // Both streams are captured so each case can check which one got the text: errors go to
        // stderr and leave stdout empty, while help and version leave stderr empty.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int status = parse_command_line(int(argv.size()), argv.data(), options);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        // data_dir and data_given are only checked when the game would start.
        if (status == -1) {
            EXPECT_EQ(options.data_dir, c.data);
            EXPECT_EQ(options.data_given, c.data_given);
        }
        if (status == 2) {
            EXPECT_NE(err.find("usage: vrexion"), std::string::npos) << err;
            EXPECT_TRUE(out.empty());
        }
        if (status == 0) {
            EXPECT_TRUE(err.empty());
        }
    }
    // This second pass checks the content of the help and version text, not just their status.
    CommandLine options;
    const char* help[] = {"vrexion", "--help"};
    testing::internal::CaptureStdout();
    parse_command_line(2, help, options);
    std::string usage = testing::internal::GetCapturedStdout();
    for (const char* option : {"--help", "--version", "--data DIR"}) EXPECT_NE(usage.find(option), std::string::npos);
    const char* version[] = {"vrexion", "--version"};
    testing::internal::CaptureStdout();
    parse_command_line(2, version, options);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("vrexion ") + VREXION_VERSION + "\n");
}

TEST_F(EnvironmentTest, DataFolderGivenMakesAnInstalledGame) {
    std::string data = data_folder();
    std::string home = make_temp_dir();
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    GamePlaces places;
    std::string error;
    ASSERT_TRUE(resolve_game_places(data.c_str(), places, error)) << error;
    // The data folder comes back canonicalised, so it is compared with fs::canonical of the
    // temporary path.
    EXPECT_EQ(places.data_dir, fs::canonical(data).string());
    // With an absolute XDG_DATA_HOME, the player's folder is that path plus "/vrexion".
    EXPECT_EQ(places.user_dir, home + "/data/vrexion");

    // Without XDG_DATA_HOME, or with a relative one: ~/.local/share.
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/data"}) {
        // nullptr stands for an unset XDG_DATA_HOME. Both that and a relative value fall back to
        // HOME + "/.local/share/vrexion".
        if (xdg) setenv("XDG_DATA_HOME", xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        setenv("HOME", home.c_str(), 1);
        ASSERT_TRUE(resolve_game_places(data.c_str(), places, error)) << error;
        EXPECT_EQ(places.user_dir, home + "/.local/share/vrexion");
    }
}

TEST_F(EnvironmentTest, DataFolderWithoutTheGameFilesIsNamedInTheError) {
    struct Case {
        std::initializer_list<const char*> left_out;
        const char* named;
    } cases[] = {
        {{"image.pack"}, "image.pack"},
        {{"System/Data_01.vrex"}, "System/Data_01.vrex"},
        {{"System/Data_100.vrex"}, "System/Data_100.vrex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::string data = data_folder(c.left_out);
        GamePlaces places;
        std::string error;
        // Each case removes one required file, and the error must name that file by its relative
        // path.
        EXPECT_FALSE(resolve_game_places(data.c_str(), places, error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    GamePlaces places;
    std::string error;
    EXPECT_FALSE(resolve_game_places("/no/such/folder", places, error));
    EXPECT_NE(error.find("/no/such/folder"), std::string::npos) << error;
    // An empty path is rejected as well.
    EXPECT_FALSE(resolve_game_places("", places, error));

    // An image folder stands for image.pack.
    std::string data = data_folder({"image.pack"});
    // With image.pack removed, a directory named "image" satisfies the check instead.
    fs::create_directory(data + "/image");
    EXPECT_TRUE(resolve_game_places(data.c_str(), places, error)) << error;
}

TEST_F(EnvironmentTest, WithoutDataBesideTheProgramItIsAGameFolder) {
    // The test program's folder has no ../share/vrexion.
    GamePlaces places;
    std::string error;
    // A null data folder with nothing installed beside the program still succeeds, and leaves both
    // places empty.
    ASSERT_TRUE(resolve_game_places(nullptr, places, error)) << error;
    EXPECT_EQ(places.data_dir, "");
    EXPECT_EQ(places.user_dir, "");
}

TEST_F(EnvironmentTest, SaveRecordInThePlayersFolderIsCreatedPrivateOnFirstWrite) {
    std::string home = make_temp_dir();
    std::string user = home + "/share/vrexion";
    set_save_record_folder(user.c_str());
    // The record path is the folder plus "/System/Data_00.ppt".
    EXPECT_EQ(std::string(save_record_file()), user + "/System/Data_00.ppt");
    // save_record is global, so it is zeroed to keep earlier tests from leaking into this one.
    std::memset(&save_record, 0, sizeof save_record);
    read_save_record();  // nothing there yet: a new game
    apply_record_defaults();
    // Marking it stored sets the baseline that save_record_differs_from_file compares against, so
    // it reports no change until a field is edited.
    mark_save_record_stored();
    EXPECT_FALSE(save_record_differs_from_file());
    EXPECT_FALSE(fs::exists(user)) << "nothing is created by reading";

    save_record.stage_best_scores[3] = 4321;
    EXPECT_TRUE(save_record_differs_from_file());
    // The first write creates home/share, the user folder and System, each with mode 0700, as the
    // loop below checks.
    ASSERT_TRUE(write_save_record());
    EXPECT_FALSE(save_record_differs_from_file());
    for (const std::string& folder : {home + "/share", user, user + "/System"}) {
        struct stat info;
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    std::vector<unsigned char> bytes = read_bytes(user + "/System/Data_00.ppt");
    ASSERT_EQ(bytes.size(), 1776u);
    int32_t best = 0;
    // Best scores are 4-byte words from offset 408, so stage index 3 is at 408 + 3 × 4 = 420.
    std::memcpy(&best, bytes.data() + 408 + 3 * 4, 4);
    EXPECT_EQ(best, 4321);

    // A folder that cannot be made: the write fails, the old file stays.
    write_bytes(home + "/blocked", {1});
    set_save_record_folder((home + "/blocked/vrexion").c_str());
    save_record.stage_best_scores[3] = 1;
    EXPECT_FALSE(write_save_record());
    // After the failed write the record still differs from the file, so the change is not treated
    // as stored.
    EXPECT_TRUE(save_record_differs_from_file());
}
