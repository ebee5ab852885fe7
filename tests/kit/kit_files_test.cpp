// Files, the atomic write, screenshots and file dialogs.
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>

#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"
#include "kit_fixtures.h"
#include "test_support.h"

namespace {

using vrexion_test::tone_sound;

using FilesTest = KitTest;
namespace fs = std::filesystem;

// Counts only the regular files directly inside the folder, without descending into subfolders.
// The atomic-write test uses it to prove that no temporary file is left beside the target.
size_t files_in(const std::string& folder) {
    size_t count = 0;
    for (auto& entry : fs::directory_iterator(folder)) count += entry.is_regular_file();
    return count;
}

TEST_F(FilesTest, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    const std::string text = "first version";
    ASSERT_TRUE(kit_write_file_atomic("save.dat", text.data(), text.size()));
    EXPECT_EQ(read_file("save.dat"), std::vector<uint8_t>(text.begin(), text.end()));

    // A write that fails half-way (file size limit) leaves the old file
    // whole and no temporary file behind.
    std::vector<uint8_t> big(100000, 0xAB);
    // Writing past RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process. Ignoring it
    // makes the oversized write fail with EFBIG instead, so the test survives to check the result.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    // Only the soft limit drops, to 4096 bytes, which is far below the 100000-byte payload. The
    // hard limit stays as it was, so the old limit can be restored afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = kit_write_file_atomic("save.dat", big.data(), big.size());
    // The limit is restored straight after the call and before any check, so later writes in this
    // test and fixture run without the 4096-byte cap.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    EXPECT_FALSE(ok);
    EXPECT_EQ(read_file("save.dat"), std::vector<uint8_t>(text.begin(), text.end()));
    // Exactly one file means only save.dat is there, with no leftover temporary from the failed
    // write.
    EXPECT_EQ(files_in(dir), 1u);

    // A folder that does not exist: nothing written.
    EXPECT_FALSE(kit_write_file_atomic("nowhere/save.dat", text.data(), text.size()));
    // Backslash paths and replacing an existing file.
    fs::create_directory("System");
    // The backslash path lands in System/x.dat. The second write replaces the first, so a size of
    // 20 shows the newer content won, and a single file in the folder shows no temporary remained.
    ASSERT_TRUE(kit_write_file_atomic("System\\x.dat", big.data(), 10));
    ASSERT_TRUE(kit_write_file_atomic("System\\x.dat", big.data(), 20));
    EXPECT_EQ(fs::file_size("System/x.dat"), 20u);
    EXPECT_EQ(files_in(dir + "/System"), 1u);
}

TEST_F(FilesTest, FopenAndCurrentDirectoryUseNativePaths) {
    fs::create_directory("sub");
    // The backslash separator is turned into the native one, which is why the file appears as
    // sub/f.txt.
    FILE* file = kit_fopen("sub\\f.txt", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("x", file);
    std::fclose(file);
    EXPECT_TRUE(fs::exists("sub/f.txt"));

    char here[4096];
    ASSERT_TRUE(kit_get_current_dir(here, sizeof here));
    // Both sides are compared as resolved paths, so links or relative parts in the fixture folder
    // do not make equal folders look different.
    EXPECT_EQ(fs::path(here), fs::canonical(dir));
    ASSERT_TRUE(kit_set_current_dir("sub"));
    EXPECT_TRUE(fs::exists("f.txt"));
    EXPECT_FALSE(kit_set_current_dir("does-not-exist"));
    char tiny[2];
    // A two-byte buffer cannot hold the working folder's path, and the call reports false.
    EXPECT_FALSE(kit_get_current_dir(tiny, sizeof tiny));

    std::vector<uint8_t> bytes;
    // After the change of folder above, the asset is found relative to sub.
    EXPECT_TRUE(kit_read_asset("f.txt", bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{'x'});
    EXPECT_FALSE(kit_read_asset("nothing.png", bytes));
}

// Whole-file reads for the tools: regular files only (a pipe nobody
// writes to is refused at once), and never more than the limit.
TEST_F(FilesTest, ReadFileTakesRegularFilesUpToTheLimit) {
    fs::create_directory("sub");
    const std::string text = "stage text";
    ASSERT_TRUE(kit_write_file_atomic("sub\\f.txt", text.data(), text.size()));
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    // The vector starts with data, so the check below shows that the read replaces its contents
    // rather than appending to them.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_TRUE(kit_read_file("sub\\f.txt", bytes, text.size()));
    EXPECT_EQ(bytes, std::vector<uint8_t>(text.begin(), text.end()));
    // errno tells the callers' messages apart: missing, too large, no file.
    const struct {
        const char* path;
        uint64_t limit;
        int reason;
    } refused[] = {
        {"pipe", 1 << 20, EISDIR},      {"sub", 1 << 20, EISDIR}, {"missing.txt", 1 << 20, ENOENT},
        {"sub/f.txt", text.size() - 1, EFBIG}, {"", 1 << 20, ENOENT},
    };
    for (const auto& r : refused) {
        // The vector is refilled before every case, so a refused read that left stale bytes behind
        // would fail the emptiness check.
        bytes = {1};
        errno = 0;
        EXPECT_FALSE(kit_read_file(r.path, bytes, r.limit)) << r.path;
        EXPECT_EQ(errno, r.reason) << r.path;
        EXPECT_TRUE(bytes.empty()) << r.path;
    }
}

TEST(FolderOf, CutsAtTheLastSeparatorOfEitherKind) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"System/settings.ini", "System/"},  {"a\\b\\c.txt", "a\\b\\"},
        {"a\\b/c.txt", "a\\b/"},            {"/home/p/x.ini", "/home/p/"},
        {"settings.ini", ""},                 {"", ""},
    };
    // The folder keeps its trailing separator. A path with no separator, an empty path or a null
    // pointer all give an empty string.
    for (const auto& c : cases) EXPECT_EQ(kit_folder_of(c.path), c.folder) << c.path;
    EXPECT_EQ(kit_folder_of(nullptr), "");
}

TEST_F(FilesTest, ScreenshotIsA24BitBmpOfTheRectangle) {
    kit_draw_box(0, 0, 3, 1, 0xFF0000, 1);  // row 0 red
    kit_draw_box(0, 1, 3, 2, 0x0000FF, 1);  // row 1 blue
    ASSERT_EQ(kit_save_screenshot(0, 0, 3, 2, "shot.bmp"), 0);
    std::vector<uint8_t> bmp = read_file("shot.bmp");
    // Each row is 3 pixels of 3 bytes, which is 9 bytes rounded up to a multiple of 4, so 12. Two
    // rows make 24 bytes after the 54-byte header.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Offsets 18 and 22 are the low bytes of the little-endian width and height fields, and offset
    // 28 is the bits-per-pixel field.
    EXPECT_EQ(bmp[18], 3);   // width
    EXPECT_EQ(bmp[22], 2);   // height, bottom-up
    EXPECT_EQ(bmp[28], 24);  // bits per pixel
    // Bottom row first, stored blue, green, red.
    EXPECT_EQ((std::vector<uint8_t>(bmp.begin() + 54, bmp.begin() + 57)), (std::vector<uint8_t>{255, 0, 0}));
    // Offset 66 is 54 + 12, the second stored row, which is screen row 0 (red), stored as 0, 0,
    // 255.
    EXPECT_EQ((std::vector<uint8_t>(bmp.begin() + 66, bmp.begin() + 69)), (std::vector<uint8_t>{0, 0, 255}));

    EXPECT_EQ(kit_save_screenshot(10, 10, 10, 20, "empty.bmp"), -1);
    ASSERT_EQ(kit_save_screenshot(-5, -5, 5000, 5000, "full.bmp"), 0);  // clamped
    // The rectangle is clamped to 1024 by 768. 1024 × 3 = 3072 is already a multiple of 4, so
    // there is no row padding.
    EXPECT_EQ(read_file("full.bmp").size(), 54u + 1024 * 768 * 3);
}

TEST_F(FilesTest, LastFrameIsWrittenAsPngOrBmp) {
    EXPECT_FALSE(kit_sim_write_last_frame("none.png"));  // nothing presented yet
    kit_draw_box(5, 6, 6, 7, 0x123456, 1);
    kit_present();
    ASSERT_TRUE(kit_sim_write_last_frame("frame.png"));
    // The format follows the extension, and the uppercase .BMP still gives a BMP.
    ASSERT_TRUE(kit_sim_write_last_frame("frame.BMP"));
    EXPECT_EQ(read_file("frame.BMP").size(), 54u + 1024 * 768 * 3);
    int handle = kit_load_pixel_image("frame.png");
    ASSERT_GE(handle, 0);
    int r, g, b, a;
    // The one-pixel box drawn at (5, 6) reads back with its exact colour from the PNG frame.
    ASSERT_EQ(kit_read_pixel(handle, 5, 6, &r, &g, &b, &a), 0);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0x12, 0x34, 0x56}));
}

TEST(DefaultExtension, AddedOnlyWhenTheNameHasNone) {
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"shots/a", "bmp", "shots/a.bmp"},
        {"shots/a.png", "bmp", "shots/a.png"},
        {"my.folder/stage", "vrex", "my.folder/stage.vrex"},
        {"C:\\x.y\\stage", "vrex", "C:\\x.y\\stage.vrex"},
        {"stage", ".vrex", "stage.vrex"},
        {"stage", "", "stage"},
        {"stage", nullptr, "stage"},
        {".hidden", "bmp", ".hidden.bmp"},
    };
    // A dot inside a folder name does not count as an extension, and neither does a name's leading
    // dot. A leading dot on the given extension is not doubled. An empty or null extension leaves
    // the name as it is.
    for (const Case& c : cases)
        EXPECT_EQ(kit::with_default_extension(c.path, c.extension), c.expected) << c.path;
}

TEST_F(FilesTest, SimulatedDialogsAnswerFromTheQueue) {
    const KitFileFilter filter{"BMP {*.bmp}", "*.bmp"};
    char name[32] = "start";
    // The count is taken relative to its value before the test, since earlier activity may already
    // have raised it.
    int before = kit_sim_dialog_count();
    kit_sim_queue_dialog("shots/one");
    kit_sim_queue_dialog_cancel();
    kit_sim_queue_dialog("a-path-much-too-long-for-the-buffer-given");
    // Each call takes the next queued answer in order. Here the first answer, "shots/one", gets
    // the default extension added.
    EXPECT_EQ(kit_file_dialog(KIT_DIALOG_SAVE, &filter, 1, "bmp", name, sizeof name), 1);
    EXPECT_STREQ(name, "shots/one.bmp");
    EXPECT_EQ(kit_file_dialog(KIT_DIALOG_SAVE, &filter, 1, "bmp", name, sizeof name), 0);
    EXPECT_STREQ(name, "shots/one.bmp");  // untouched on cancel
    // Too long for the buffer: not cut short, counted as cancelled.
    EXPECT_EQ(kit_file_dialog(KIT_DIALOG_OPEN, &filter, 1, "bmp", name, sizeof name), 0);
    EXPECT_STREQ(name, "shots/one.bmp");
    EXPECT_EQ(kit_file_dialog(KIT_DIALOG_OPEN, &filter, 1, "bmp", name, sizeof name), 0);  // empty queue
    // All four calls count, including the one made after the queue ran empty.
    EXPECT_EQ(kit_sim_dialog_count(), before + 4);
}

// A stand-in for zenity that records its arguments and answers as told.
class NativeDialogTest : public KitTest {
protected:
    // The fake appends each argument on its own line to args.txt, then runs the given body.
    // Owner-only permissions make it executable, and VREXION_ZENITY points the dialog code at it.
    void install_fake(const std::string& body) {
        const std::string script = dir + "/zenity";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> " << dir
                              << "/args.txt; done\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
        setenv("VREXION_ZENITY", script.c_str(), 1);
    }
    void TearDown() override {
        // The variable is cleared before the fixture's own teardown, so later tests never run a
        // fake left in a removed folder.
        unsetenv("VREXION_ZENITY");
        KitTest::TearDown();
    }
    // If the fake never ran, args.txt is missing and the result is an empty string.
    std::string args() { return vrexion_test_read(dir + "/args.txt"); }
    static std::string vrexion_test_read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(NativeDialogTest, RunsZenityWithFiltersAndReadsTheChosenPath) {
    install_fake("echo /tmp/picked/stage; exit 0");
    const KitFileFilter filters[] = {{"Pictures {*.png;*.jpg}", "*.png;*.jpg"}, {"All", "*.*"}};
    auto chosen = kit::run_native_dialog(KIT_DIALOG_SAVE, filters, 2, "old name.vrex");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, "/tmp/picked/stage");
    // A filter's label is passed unchanged, and its semicolon-separated patterns become
    // space-separated after " | ". A save dialog adds --save and passes the initial name as
    // --filename.
    EXPECT_EQ(args(), "--file-selection\n--save\n--filename=old name.vrex\n"
                      "--file-filter=Pictures {*.png;*.jpg} | *.png *.jpg\n--file-filter=All | *.*\n");
}

TEST_F(NativeDialogTest, TitleAndStartFolderReachZenity) {
    struct Case {
        const char* initial;
        const char* start_folder;
        const char* expected;
    } cases[] = {
        {"", "/home/p/.local/share/vrexion/stages",
         "--file-selection\n--title=Open stage\n--filename=/home/p/.local/share/vrexion/stages/\n"},
        {"/tmp/last.vrex", "/home/p/stages", "--file-selection\n--title=Open stage\n--filename=/tmp/last.vrex\n"},
        {"", "", "--file-selection\n--title=Open stage\n"},
    };
    for (const Case& c : cases) {
        // The fake appends to args.txt, so each case removes it first to see only its own
        // arguments.
        fs::remove(dir + "/args.txt");
        install_fake("exit 1");
        EXPECT_FALSE(kit::run_native_dialog(KIT_DIALOG_OPEN, nullptr, 0, c.initial, "Open stage", c.start_folder));
        EXPECT_EQ(args(), c.expected);
    }
}

TEST_F(NativeDialogTest, CancelOrMissingProgramCountsAsCancelled) {
    install_fake("exit 1");
    EXPECT_FALSE(kit::run_native_dialog(KIT_DIALOG_OPEN, nullptr, 0, "").has_value());
    EXPECT_EQ(args(), "--file-selection\n");
    // Both a nonzero exit and a program that cannot be run give no value, as a cancel does.
    setenv("VREXION_ZENITY", (dir + "/no-such-program").c_str(), 1);
    EXPECT_FALSE(kit::run_native_dialog(KIT_DIALOG_OPEN, nullptr, 0, "").has_value());
}

}  // namespace

#include "archive/archive_writer.h"

namespace {

TEST_F(FilesTest, PicturesAndSoundsAreReadFromTheFolderArchive) {
    std::vector<ArchiveInputFile> files = {
        {"image/Block.png", png_bytes(4, 2, std::vector<uint32_t>(8, 0xFF00FF00)), false},
        {"SE/SE01.wav", tone_sound(50), false},
    };
    std::vector<uint8_t> pack;
    std::string error;
    ASSERT_TRUE(archive_build(files, ArchiveBuildOptions{}, pack, error)) << error;
    write_file("image.pack", pack);
    // With the extension set to "pack", the first path part, "image", names image.pack. The rest
    // of the path is looked up as an entry inside that archive.
    kit_set_archive_extension("pack");

    int image = kit_load_image("image\\image\\Block.png");
    ASSERT_GE(image, 0);
    kit_draw_image(0, 0, image, 0);
    EXPECT_EQ(pixel(3, 1), 0x00FF00u);
    int sound = kit_load_sound("image\\SE\\SE01.wav", 3);
    ASSERT_GE(sound, 0);
    kit_play_sound(sound, KIT_PLAY_ONCE);
    // The sound is still playing after 49 units of simulated sleep and finished after one more,
    // which is the 50 passed to tone_sound.
    kit_sleep(49);
    EXPECT_EQ(kit_sound_playing(sound), 1);
    kit_sleep(1);
    EXPECT_EQ(kit_sound_playing(sound), 0);
    EXPECT_EQ(kit_load_image("image\\image\\Missing.png"), -1);
    // The extension is reset so that later tests load from plain folders.
    kit_set_archive_extension("");
}

}  // namespace
