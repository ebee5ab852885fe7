// vrexion-pack: pack then extract gives the folder back; listings; errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "archive/archive_format.h"
#include "archive/archive_writer.h"
#include "test_support.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Result of one tool run. status is the exit code, or -1 when the process did not exit normally
// (for example, killed by a signal). out and err hold everything the tool wrote to stdout and
// stderr.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool through the shell with args spliced in as they are, so callers must wrap paths
// with quoted(). Both output streams go to files in a fresh temp folder, which is read back and
// then removed, so runs do not share state.
ToolRun pack_tool(const std::string& args) {
    const std::string dir = vrexion_test::make_temp_dir();
    const std::string command = "'" + vrexion_test::bin_path("vrexion-pack") + "' " + args + " > '" + dir +
                                "/out' 2> '" + dir + "/err'";
    const int raw = std::system(command.c_str());
    ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, vrexion_test::read_text(dir + "/out"),
            vrexion_test::read_text(dir + "/err")};
    fs::remove_all(dir);
    return run;
}

// Single quotes keep spaces in temp paths from splitting shell words.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Every regular file below `root` by relative path, and every folder.
std::map<std::string, Bytes> tree_of(const fs::path& root) {
    std::map<std::string, Bytes> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Folders get a trailing "/" and empty bytes. An empty folder then still shows up in the
        // comparison, and a file and a folder with the same name compare unequal.
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        tree[relative + (entry.is_directory() ? "/" : "")] =
            entry.is_directory() ? Bytes() : vrexion_test::read_bytes(entry.path().string());
    }
    return tree;
}

void write(const fs::path& path, const Bytes& bytes) {
    // Parents are created first, so callers can name files in folders that do not exist yet.
    fs::create_directories(path.parent_path());
    vrexion_test::write_bytes(path.string(), bytes);
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A folder like the game's: pictures and sounds in sub-folders, names in
// mixed case, empty files and an empty folder, compressible and random data.
void make_sample_folder(const fs::path& root) {
    // A fixed seed makes the sample identical on every run, which the repack-to-same-bytes check
    // depends on.
    std::mt19937 rng(21);
    Bytes noise(20000);
    for (uint8_t& b : noise) b = uint8_t(rng());
    std::string pattern;
    for (int i = 0; i < 3000; ++i) pattern += "row " + std::to_string(i % 37) + ";";
    // The pattern repeats 37 short rows, so it compresses well.
    write(root / "image" / "Block.png", text(pattern));
    // 20000 random bytes do not compress; the listing expects this file stored at its full size.
    write(root / "image" / "BACK01.jpg", noise);
    write(root / "image" / "effect12.png", Bytes(5000, 0));
    write(root / "SE" / "SE01.mp3", Bytes(noise.begin(), noise.begin() + 777));
    // An empty file.
    write(root / "Sound" / "Sound01.mp3", Bytes());
    write(root / "Sound" / "deep" / "er" / "x.bin", text("deep"));
    write(root / "readme.txt", text("top level"));
    // An empty folder, listed as "empty\" with no size fields.
    fs::create_directories(root / "empty");
}

TEST(PackTool, PackListExtractRoundTrip) {
    const fs::path dir = vrexion_test::make_temp_dir();
    // The sample has its own "image" sub-folder, so entries such as "image\Block.png" are relative
    // to the packed folder, not prefixed with its name.
    make_sample_folder(dir / "game" / "image");
    const std::string archive = (dir / "game" / "image.pack").string();
    ASSERT_EQ(pack_tool("pack " + quoted((dir / "game" / "image").string()) + " " + quoted(archive)).status, 0);

    const ToolRun listing = pack_tool("list " + quoted(archive));
    ASSERT_EQ(listing.status, 0) << listing.err;
    // Listing lines read as name, tab, size, tab, method and stored size, with backslashes as
    // separators. Block.png only checks the name because its compressed size is not fixed here.
    EXPECT_NE(listing.out.find("image\\Block.png\t"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("image\\BACK01.jpg\t20000\tstored 20000"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("Sound\\deep\\er\\x.bin\t4\tstored 4"), std::string::npos) << listing.out;
    // 5000 zero bytes must be compressed; only the method word is checked, not the packed size.
    EXPECT_NE(listing.out.find("image\\effect12.png\t5000\tcompressed "), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("empty\\\n"), std::string::npos) << listing.out;

    const ToolRun extracted = pack_tool("extract " + quoted(archive) + " " + quoted((dir / "out").string()));
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    // The extracted tree must equal the source: same names, same bytes, same empty folders.
    EXPECT_EQ(tree_of(dir / "out"), tree_of(dir / "game" / "image"));

    // The same folder packs to the same bytes, whatever the file times.
    fs::last_write_time(dir / "game" / "image" / "readme.txt", fs::file_time_type::clock::now() - std::chrono::hours(50));
    // readme.txt was just moved 50 hours back. Byte-identical output shows file times neither go
    // into the archive nor change its order.
    const std::string again = (dir / "again.pack").string();
    ASSERT_EQ(pack_tool("pack " + quoted((dir / "game" / "image").string()) + " " + quoted(again)).status, 0);
    EXPECT_EQ(vrexion_test::read_bytes(again), vrexion_test::read_bytes(archive));
    fs::remove_all(dir);
}

TEST(PackTool, GeneratedGameAssetsRoundTrip) {
    // VREXION_GAME_DIR is a build-time macro. The test skips rather than fails when assets have
    // not been generated.
    const fs::path assets = fs::path(VREXION_GAME_DIR) / "image";
    if (!fs::is_directory(assets) || fs::is_empty(assets)) GTEST_SKIP() << "no generated assets in " << assets;
    const fs::path dir = vrexion_test::make_temp_dir();
    const std::string archive = (dir / "image.pack").string();
    ASSERT_EQ(pack_tool("pack " + quoted(assets.string()) + " " + quoted(archive)).status, 0);
    const ToolRun extracted = pack_tool("extract " + quoted(archive) + " " + quoted((dir / "out").string()));
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(tree_of(dir / "out"), tree_of(assets));
    fs::remove_all(dir);
}

TEST(PackTool, ErrorsAreOneLineAndNonZero) {
    const fs::path dir = vrexion_test::make_temp_dir();
    // Plain text with no archive header, for the "not an archive" case.
    write(dir / "not.pack", text("this is not an archive at all"));
    make_sample_folder(dir / "src");
    ASSERT_EQ(pack_tool("pack " + quoted((dir / "src").string()) + " " + quoted((dir / "good.pack").string())).status, 0);
    Bytes truncated = vrexion_test::read_bytes((dir / "good.pack").string());
    // Dropping the last 10 bytes keeps a valid header but cuts the data, so the error is "corrupt
    // archive", not "not an archive".
    truncated.resize(truncated.size() - 10);
    write(dir / "cut.pack", truncated);

    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"list " + quoted((dir / "missing.pack").string()), "cannot open"},
        {"list " + quoted((dir / "not.pack").string()), "not an archive"},
        {"list " + quoted((dir / "cut.pack").string()), "corrupt archive"},
        {"extract " + quoted((dir / "cut.pack").string()) + " " + quoted((dir / "x").string()), "corrupt archive"},
        {"pack " + quoted((dir / "nofolder").string()) + " " + quoted((dir / "y.pack").string()), "not a folder"},
        {"frobnicate", "usage"},
    };
    // Each error must give a non-zero status, the expected phrase on stderr, and exactly one
    // stderr line.
    for (const auto& c : cases) {
        const ToolRun run = pack_tool(c.args);
        EXPECT_NE(run.status, 0) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // A pack that fails on a missing source must not leave an output file behind.
    EXPECT_FALSE(fs::exists(dir / "y.pack"));
    fs::remove_all(dir);
}

TEST(PackTool, ExtractNeverLeavesTheTargetFolder) {
    // Written names are patched after building (search names untouched):
    // "ab" becomes "..", and a folder "cd" becomes "/x".
    const fs::path dir = vrexion_test::make_temp_dir();
    // Each replacement has the same length as the text it replaces, so no offsets in the archive
    // move. ".." climbs out of the target folder, and "/x" makes an absolute path.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"ab", ".."}, {"cd", "/x"}}) {
        ArchiveBuildOptions options;
        // Scrambling is off so the name bytes can be found in plain form. The whole buffer is
        // scrambled with the default key afterwards, so the tool reads it like any other archive.
        options.scramble = false;
        Bytes bytes;
        std::string error;
        ASSERT_TRUE(archive_build({{"inner/" + from, text("escape")}}, options, bytes, error));
        const ArchiveHeader header = archive_parse_header(bytes.data());
        uint8_t* names = bytes.data() + header.table_offset;
        bool patched = false;
        // The scan is bounded by header.file_table and starts at header.table_offset. It stops
        // early enough that names[i + from.size()] stays inside that bound.
        for (uint32_t i = 0; i + from.size() < header.file_table; ++i) {
            // The NUL after the match means only a complete final name part is replaced, not the
            // same two letters in the middle of a longer name.
            if (std::equal(from.begin(), from.end(), names + i) && names[i + from.size()] == 0) {
                std::copy(to.begin(), to.end(), names + i);
                patched = true;
            }
        }
        // Fails if the name was not found, so the test cannot pass without actually planting the
        // bad name.
        ASSERT_TRUE(patched);
        uint8_t key[kArchiveKeySize];
        archive_default_key(key);
        archive_scramble(bytes.data(), bytes.size(), 0, key);
        write(dir / "evil.pack", bytes);
        const ToolRun run = pack_tool("extract " + quoted((dir / "evil.pack").string()) + " " + quoted((dir / "out" / "in").string()));
        EXPECT_NE(run.status, 0) << to;
        EXPECT_NE(run.err.find("unsafe entry name"), std::string::npos) << run.err;
        // Nothing may land beside the target folder ("..") or anywhere else.
        EXPECT_FALSE(fs::exists(dir / "out" / "escape")) << to;
        // Not even the harmless "inner" folder may exist, so names are checked before anything is
        // written.
        EXPECT_FALSE(fs::exists(dir / "out" / "in" / "inner")) << "nothing written at all";
    }
    fs::remove_all(dir);
}

}  // namespace
