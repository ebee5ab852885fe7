// The file layer: finding files in archives along the path's folders,
// reading entries, and refusing damaged archives.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "archive/archive_format.h"
#include "archive/packed_block.h"
#include "archive_fixture.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Content the packer can compress. For example, repeated("ab", 3) is "ababab".
std::string repeated(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

// Bytes from a fixed seed, so every run builds the same content. They serve where content should
// not compress.
std::string random_text(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = char(rng());
    return out;
}

// The game's own asset tree, in the archive and as loose files with other
// contents, so every read shows where it came from.
std::vector<ArchiveInputFile> asset_tree() {
    // Paths here are inside the archive. The file image.pack stands for the folder image, so
    // "image/BACK01.jpg" is read as image\image\BACK01.jpg.
    return {
        text_file("image/BACK01.jpg", "archived back"),
        text_file("image/Block.png", repeated("block picture ", 50)),
        text_file("Sound/Sound01.mp3", "archived music"),
        text_file("SE/SE01.mp3", "archived effect"),
        text_file("empty.bin", ""),
    };
}

// Loose copies under image/image/ hold other contents, so a read giving "loose ..." came from disk
// and not from an archive. Only.png exists only as a loose file.
class ArchiveLookup : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        write_file("image/image/BACK01.jpg", "loose back");
        write_file("image/image/Only.png", "loose only");
    }
};

// Lookup ignores case, takes either slash, collapses doubled separators, resolves "." and "..",
// and accepts an absolute path inside the current directory.
TEST_F(ArchiveLookup, EntriesMatchInAnyCase) {
    write_archive("image.pack", asset_tree());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"image\\image\\BACK01.jpg", "archived back"},
        {"image/image/back01.JPG", "archived back"},
        {"image\\IMAGE/Back01.Jpg", "archived back"},
        {"image\\Sound\\Sound01.mp3", "archived music"},
        {"image\\sOUND\\sound01.MP3", "archived music"},
        {"image\\se\\se01.mp3", "archived effect"},
        {"./image/./image/../Image/BACK01.jpg", "archived back"},
        {"image\\\\image\\\\BACK01.jpg", "archived back"},
        {"image\\image\\Block.png", repeated("block picture ", 50)},
        {"image\\empty.bin", ""},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(read_through_layer(path), expected) << path;
    EXPECT_EQ(read_through_layer(at("image/image/back01.jpg")), "archived back") << "absolute path";
}

// With no image.pack present, loose files are read directly. A missing file and a folder both fail
// to open.
TEST_F(ArchiveLookup, LooseFilesWithoutArchive) {
    write_file("image/image/Block.png", "loose block");
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "loose back");
    EXPECT_EQ(read_through_layer("image\\image\\Block.png"), "loose block");
    EXPECT_EQ(read_through_layer("image\\image\\Missing.png"), std::nullopt);
    EXPECT_EQ(read_through_layer("image\\image"), std::nullopt) << "a folder is not a file";
}

// Once image.pack exists, the folder it stands for is served only from the archive. A loose file
// that has no entry there is not found.
TEST_F(ArchiveLookup, LooseFileIgnoredWhileArchivePresent) {
    write_archive("image.pack", asset_tree());
    EXPECT_EQ(read_through_layer("image\\image\\Only.png"), std::nullopt);
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "archived back");
}

// Each case writes a file named image.pack that must not be taken as an archive, so the loose
// files are read instead.
TEST_F(ArchiveLookup, FileThatIsNotAnArchiveIsSkipped) {
    Bytes future;
    std::string error;
    ASSERT_TRUE(archive_build(asset_tree(), ArchiveBuildOptions(), future, error));
    // The header is scrambled from offset 0, and scrambling undoes itself. So unscrambling four
    // bytes, setting byte 2 and scrambling again gives a well-formed header that claims version 4.
    uint8_t key[kArchiveKeySize];
    archive_default_key(key);
    archive_scramble(future.data(), 4, 0, key);
    future[2] = 4;  // version 4
    archive_scramble(future.data(), 4, 0, key);

    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"random bytes", [] { std::string s = random_text(400, 1); return Bytes(s.begin(), s.end()); }()},
        {"shorter than a header", Bytes(10, 0x44)},
        {"empty file", Bytes()},
        {"unscrambled header", [] { Bytes b(64, 0); b[0] = 0x44; b[1] = 0x58; return b; }()},
        {"version above 3", future},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Closing the archives makes the layer look at the newly written file, not one it opened
        // for the previous case.
        archive_close_all();
        vrexion_test::write_bytes(at("image.pack"), bytes);
        EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "loose back");
        EXPECT_EQ(read_through_layer("image\\image\\Only.png"), "loose only");
    }
    // A folder that carries the archive's name is passed over as well.
    archive_close_all();
    fs::remove(at("image.pack"));
    fs::create_directory(at("image.pack"));
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "loose back") << "a folder named image.pack";
}

// Runs `work` on a thread; if it is still running after a few seconds it
// is taken to wait on the pipe `fifo`, which is then opened for writing to
// release it. Returns true when `work` had to be released.
bool waits_on_pipe(const std::string& fifo, const std::function<void()>& work) {
    std::atomic<bool> finished{false};
    std::thread runner([&] {
        work();
        finished = true;
    });
    // Polls every 10 ms for at most 300 rounds, about three seconds, before `work` is taken as
    // blocked.
    for (int i = 0; i < 300 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool waited = !finished;
    // Opening the pipe for writing lets a reader blocked in open return. It is non-blocking, so
    // the loop never waits when no reader is there. It repeats until `work` ends, so later
    // blocking opens are released too.
    while (!finished) {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    runner.join();
    return waited;
}

TEST_F(ArchiveLookup, PipeNamedLikeAnArchiveIsPassedOverWithoutWaiting) {
    ASSERT_EQ(mkfifo(at("image.pack").c_str(), 0644), 0);
    std::optional<std::string> back;
    EXPECT_FALSE(waits_on_pipe(at("image.pack"), [&] { back = read_through_layer("image\\image\\BACK01.jpg"); }));
    EXPECT_EQ(back, "loose back");
    std::vector<ArchiveListEntry> listing;
    std::string error;
    bool listed = true;
    EXPECT_FALSE(waits_on_pipe(at("image.pack"), [&] { listed = archive_list(at("image.pack").c_str(), listing, error); }));
    EXPECT_FALSE(listed);
}

TEST_F(ArchiveLookup, ShortestPrefixWins) {
    write_archive("image/image.pack", {text_file("BACK01.jpg", "inner archive")});
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "inner archive");
    write_archive("image.pack", asset_tree());
    archive_close_all();
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "archived back");
}

// The last archive is reused only for paths below its folder. image2 and imag begin with the same
// letters as image but are not inside it, so their loose files must be read.
TEST_F(ArchiveLookup, LastArchiveReusedOnlyBelowItsFolder) {
    write_archive("image.pack", asset_tree());
    write_file("image2/x.txt", "loose in image2");
    write_file("imag/x.txt", "loose in imag");
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "archived back");
    EXPECT_EQ(read_through_layer("image2\\x.txt"), "loose in image2");
    EXPECT_EQ(read_through_layer("imag\\x.txt"), "loose in imag");
    EXPECT_EQ(read_through_layer("image\\SE\\SE01.mp3"), "archived effect");
}

// The provider is asked at every lookup, so changing the current directory switches archives. A
// "sub/.." detour in that directory is resolved as well.
TEST_F(ArchiveLookup, CurrentDirectoryAskedAtEveryLookup) {
    const std::string other = vrexion_test::make_temp_dir();
    write_archive("image.pack", asset_tree());
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(archive_build({text_file("image/BACK01.jpg", "other back")}, ArchiveBuildOptions(), bytes, error));
    vrexion_test::write_bytes(other + "/image.pack", bytes);

    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "archived back");
    set_layer_current_dir(other);
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "other back");
    set_layer_current_dir(other + "/sub/..");
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "other back");
    set_layer_current_dir(dir_ + "/image");
    EXPECT_EQ(read_through_layer("..\\image\\image\\BACK01.jpg"), "archived back");
    // From dir_/image this path resolves to dir_/image/image/BACK01.jpg. That lies in the folder
    // image.pack stands for, one level above the current directory.
    EXPECT_EQ(read_through_layer("image\\BACK01.jpg"), "archived back") << "the archive of a folder above";
    fs::remove_all(other);
}

// Only file entries open. A folder entry, a path with a trailing separator, a path going below a
// file, and a file looked up outside its folder all fail.
TEST_F(ArchiveLookup, FolderEntryDoesNotOpenAsFile) {
    write_archive("image.pack", asset_tree());
    EXPECT_EQ(read_through_layer("image\\image"), std::nullopt);
    EXPECT_EQ(read_through_layer("image\\Sound\\"), std::nullopt);
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg\\x"), std::nullopt);
    EXPECT_EQ(read_through_layer("image\\BACK01.jpg"), std::nullopt) << "a file is not found outside its folder";
}

TEST_F(ArchiveLookup, ExtensionSetting) {
    const std::string ext63(63, 'x');
    write_archive("image.pack", asset_tree());
    write_archive("image." + ext63, {text_file("image/BACK01.jpg", "long extension")});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pack", "archived back"},
        {ext63, "long extension"},
        // 64 characters or an empty text clear it: the layer's own "pack"
        // applies again.
        {ext63 + "x", "archived back"},
        {ext63, "long extension"},
        {"", "archived back"},
        {"zip", "loose back"},
    };
    for (const auto& [extension, expected] : cases) {
        archive_close_all();
        archive_set_extension(extension.c_str());
        EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), expected) << extension.size();
    }
}

TEST_F(ArchiveLookup, ShiftJisLeadBytesKeepTheirTrailByte) {
    // 0x81 is a lead byte: the 'a' after it is part of the character and is
    // not upper-cased, while the 'b' after the two-byte character is.
    write_archive("image.pack", {text_file("image/\x81" "ab.png", "sjis")});
    // The 'a' after the lead byte must match as stored, while the bytes outside the double-byte
    // character match in any case.
    EXPECT_EQ(read_through_layer("image\\image\\\x81" "aB.PNG"), "sjis");
    // Upper-casing the byte after the lead byte gives a different character, so nothing is found.
    EXPECT_EQ(read_through_layer("image\\image\\\x81" "AB.png"), std::nullopt);
}

TEST_F(ArchiveLookup, LongNamesAreFound) {
    // Names as long as the unit count allows are part of the format, however
    // long their written form is.
    const std::string folder(300, 'f');
    const std::string file = std::string(5000, 'n') + ".png";
    write_archive("image.pack", {text_file(folder + "/" + file, "long name"), text_file("image/BACK01.jpg", "archived back")});
    // The long file is looked up upper-cased, showing that it matches case-insensitively like a
    // short name.
    EXPECT_EQ(read_through_layer("image\\" + folder + "\\" + archive_upper(file)), "long name");
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "archived back");
    std::vector<ArchiveListEntry> listing;
    std::string error;
    ASSERT_TRUE(archive_list(at("image.pack").c_str(), listing, error)) << error;
    // The listing holds the two folders and the two files. Entry 2 is the long file, given with a
    // backslash separator.
    ASSERT_EQ(listing.size(), 4u);
    EXPECT_EQ(listing[2].path, folder + "\\" + file);
}

// archive_upper upper-cases ASCII letters except the byte after a lead byte. In these cases 0x82,
// 0xE0 and 0xFC act as lead bytes, while 0xFD and 0xA0 do not.
TEST(ArchiveFormat, UpperCasingAndSearchNames) {
    const std::vector<std::pair<std::string, std::string>> upper = {
        {"abc.Png", "ABC.PNG"},  {"\x82" "a" "b", "\x82" "aB"}, {"\xE0" "z", "\xE0" "z"},
        {"\xFC" "q" "q", "\xFC" "qQ"}, {"\xFD" "z", "\xFD" "Z"}, {"\xA0" "a", "\xA0" "A"},
        {"x\x9F", "X\x9F"},  // a lead byte at the very end stays alone
    };
    for (const auto& [in, out] : upper) EXPECT_EQ(archive_upper(in), out) << in;

    // A search name is the upper-cased name padded with zeros to a multiple of four bytes, always
    // with at least one zero. So "abc" takes 4 bytes, "abcd" takes 8 and "" takes 4.
    EXPECT_EQ(archive_search_name("abc"), std::string("ABC\0", 4));
    EXPECT_EQ(archive_search_name("abcd"), std::string("ABCD\0\0\0\0", 8));
    EXPECT_EQ(archive_search_name(""), std::string(4, '\0'));
    // The check value is the byte sum kept in 16 bits. For example, 300 bytes of 255 sum to 76500,
    // which wraps to 10964.
    EXPECT_EQ(archive_check_value(std::string("AB\0\0", 4)), 'A' + 'B');
    EXPECT_EQ(archive_check_value(std::string(300, '\xFF')), uint16_t(300 * 255));

    uint8_t key[kArchiveKeySize], alternate[kArchiveKeySize];
    archive_default_key(key);
    archive_alternate_key(alternate);
    // The keys are part of the file format (docs/archive.md): archives made
    // by other tools depend on exactly these bytes.
    const uint8_t documented[kArchiveKeySize] = {0x5A, 0x5A, 0x99, 0xA5, 0x5A, 0x33, 0x5A, 0x4B, 0x2D, 0xFB, 0x9D, 0x84};
    EXPECT_EQ(std::memcmp(key, documented, kArchiveKeySize), 0);
    // Comparing the alternate key with itself shifted by one proves that every byte equals the
    // first.
    EXPECT_EQ(alternate[0], 0x6B);
    EXPECT_EQ(std::memcmp(alternate, alternate + 1, kArchiveKeySize - 1), 0);
    // Scrambling depends on the absolute offset and undoes itself.
    Bytes plain(40);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 7);
    Bytes whole = plain;
    // Scrambling offsets 5..44 at once must equal scrambling 5..17 and then 18..44, since each
    // byte's key index comes from its file offset.
    archive_scramble(whole.data(), whole.size(), 5, key);
    Bytes pieces = plain;
    archive_scramble(pieces.data(), 13, 5, key);
    archive_scramble(pieces.data() + 13, 27, 18, key);
    EXPECT_EQ(whole, pieces);
    archive_scramble(whole.data(), whole.size(), 5, key);
    EXPECT_EQ(whole, plain);
    // Byte o of the file is XORed with key[o mod 12], whatever the run's
    // start and length (word-sized runs included).
    for (uint64_t offset : {0u, 1u, 11u, 12u, 23u, 1000003u})
        for (size_t length : {1u, 23u, 24u, 25u, 100u}) {
            // Runs longer than `plain` are padded with 0xC3, so every length up to 100 has
            // content.
            Bytes scrambled(plain.begin(), plain.begin() + std::min(length, plain.size()));
            scrambled.resize(length, 0xC3);
            Bytes expected = scrambled;
            // The reference is built one byte at a time. For offset 23 and i = 0 it uses key[11];
            // for offset 1000003 it uses key[1000003 mod 12] = key[7].
            for (size_t i = 0; i < length; ++i) expected[i] ^= key[(offset + i) % kArchiveKeySize];
            archive_scramble(scrambled.data(), length, offset, key);
            EXPECT_EQ(scrambled, expected) << offset << " " << length;
        }
}

// ---- streams -------------------------------------------------------------

class ArchiveStream : public ArchiveTest {};

// A stored entry and a compressed one must behave alike as streams, so both are run through the
// same checks.
TEST_F(ArchiveStream, ReadsSeeksAndEndOfFile) {
    std::string content;
    for (int i = 0; i < 100; ++i) content += char('a' + i % 7);
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "stored");
        archive_close_all();
        ArchiveBuildOptions options;
        options.compress = compress;
        write_archive("data.pack", {text_file("entry.bin", content)}, options);
        std::vector<ArchiveListEntry> listing;
        std::string error;
        ASSERT_TRUE(archive_list(at("data.pack").c_str(), listing, error));
        ASSERT_EQ(listing.size(), 1u);
        EXPECT_EQ(listing[0].compressed, compress);

        // data.pack stands for the folder data, so its root entry is reached as data/entry.bin.
        const int h = archive_open("data/entry.bin");
        ASSERT_NE(h, 0);
        // Streams from an archive get handles with the top four bits set.
        EXPECT_EQ(uint32_t(h) & 0xF0000000u, 0xF0000000u);
        EXPECT_EQ(archive_size(h), 100);
        char buffer[200];
        // The count returned is in bytes, not items: 6 items of 10 bytes give 60.
        EXPECT_EQ(archive_read(buffer, 10, 6, h), 60u);
        EXPECT_EQ(archive_eof(h), 0);
        EXPECT_EQ(archive_read(buffer, 1, 60, h), 40u) << "a read across the end stops at the end";
        EXPECT_EQ(std::string(buffer, 40), content.substr(60));
        EXPECT_EQ(archive_eof(h), 0) << "the flag is set only by a read at the end";
        EXPECT_EQ(archive_read(buffer, 1, 10, h), 0u);
        // Once set, the end flag reads as -1.
        EXPECT_EQ(archive_eof(h), -1);
        EXPECT_EQ(archive_read(buffer, 1, 10, h), 0u);

        // Origin 0 counts from the start, 1 from the current position and 2 from the end. Results
        // are clamped to 0..100, even for INT64_MAX and INT64_MIN, where adding to the position
        // must not overflow. For example, {-5, 1} from position 100 lands on 95.
        const struct {
            int64_t offset;
            int origin;
            int64_t expected;
        } seeks[] = {{0, 0, 0}, {-5, 0, 0}, {1000, 0, 100}, {-10, 2, 90}, {-5, 1, 95},
                     {-1000, 1, 0}, {INT64_MAX, 1, 100}, {INT64_MIN, 2, 0}, {42, 0, 42}};
        for (const auto& s : seeks) {
            archive_read(buffer, 1, 200, h);
            archive_read(buffer, 1, 200, h);  // at the end (origin 1 starts from 100), flag set
            // A seek returns 0 even when its target was clamped.
            EXPECT_EQ(archive_seek(h, s.offset, s.origin), 0);
            EXPECT_EQ(archive_tell(h), s.expected) << s.offset << " from " << s.origin;
            EXPECT_EQ(archive_eof(h), 0) << "a seek clears the flag";
        }
        // The last seek left the position at 42, so this read returns content[42..46].
        EXPECT_EQ(archive_read(buffer, 1, 5, h), 5u);
        EXPECT_EQ(std::string(buffer, 5), content.substr(42, 5));
        archive_close(h);
    }
}

// An empty entry opens. Its end flag stays clear until the first read, which returns 0 and sets
// it.
TEST_F(ArchiveStream, EmptyEntry) {
    write_archive("data.pack", {text_file("empty.bin", "")});
    const int h = archive_open("data\\empty.bin");
    ASSERT_NE(h, 0);
    char buffer[4];
    EXPECT_EQ(archive_size(h), 0);
    EXPECT_EQ(archive_eof(h), 0);
    EXPECT_EQ(archive_read(buffer, 1, 4, h), 0u);
    EXPECT_EQ(archive_eof(h), -1);
    archive_close(h);
}

// With the alternate key, the file is scrambled and still reads back, both for a small text and
// for a large entry that is partly random.
TEST_F(ArchiveStream, AlternateKeyUsedThroughout) {
    ArchiveBuildOptions options;
    options.alternate_key = true;
    const std::string big = repeated("alternate ", 200) + random_text(3000, 2);
    write_archive("data.pack", {text_file("a/small.txt", "alternate small"), text_file("a/big.bin", big)}, options);
    const Bytes raw = vrexion_test::read_bytes(at("data.pack"));
    ASSERT_GE(raw.size(), 2u);
    EXPECT_FALSE(raw[0] == 0x44 && raw[1] == 0x58) << "the file is scrambled";
    EXPECT_EQ(read_through_layer("data\\a\\small.txt"), "alternate small");
    EXPECT_EQ(read_through_layer("data\\a\\big.bin"), big);
}

// Versions 0 to 3 are built and read. listing[1] is the compressible file, which the packer
// compresses only from version 2.
TEST_F(ArchiveStream, EveryVersion) {
    const std::string packable = repeated("version ", 100);
    for (uint16_t version = 0; version <= 3; ++version) {
        SCOPED_TRACE(version);
        archive_close_all();
        ArchiveBuildOptions options;
        options.version = version;
        write_archive("data.pack", {text_file("dir/packable.txt", packable), text_file("dir/x.txt", "x")}, options);
        std::vector<ArchiveListEntry> listing;
        std::string error;
        ASSERT_TRUE(archive_list(at("data.pack").c_str(), listing, error)) << error;
        ASSERT_EQ(listing.size(), 3u);
        EXPECT_EQ(listing[1].compressed, version >= 2) << listing[1].path;
        EXPECT_EQ(read_through_layer("data\\dir\\packable.txt"), packable);
        EXPECT_EQ(read_through_layer("data\\dir\\x.txt"), "x");
    }
}

// An archive laid out by hand, unlike the packer does it: the table block
// before the data area, the directory table before the file table, gaps
// between records, a folder's entries before the root's, unsorted names, and
// (from version 2) a packed block shorter than its compressed size.
Bytes hand_made_archive(uint16_t version) {
    // From version 2 a file entry is 44 bytes, since it adds the compressed-size field; before
    // that it is 40.
    const size_t entry_size = version >= 2 ? 44 : 40;
    Bytes names;
    // Each name record holds a 16-bit count of 4-byte search-name units and a 16-bit check value.
    // Then come the search name and the written name with its zero, followed by two more zeros.
    // The record offset is returned for the file entries.
    auto add_name = [&](const std::string& name) {
        const uint32_t at = uint32_t(names.size());
        const std::string search = archive_search_name(name);
        names.resize(names.size() + 4);
        store_u16(names.data() + at, uint16_t(search.size() / 4));
        store_u16(names.data() + at + 2, archive_check_value(search));
        names.insert(names.end(), search.begin(), search.end());
        names.insert(names.end(), name.begin(), name.end());
        names.insert(names.end(), {0, 0, 0});  // the zero and a gap
        return at;
    };
    const uint32_t name_sub = add_name("Sub"), name_b = add_name("b.txt"), name_a = add_name("a.TXT"),
                   name_packed = add_name("packed.bin");

    // The packed block holds 300 bytes of text, plus three slack bytes that the entry's compressed
    // size counts.
    const Bytes packed = [] {
        const std::string text = repeated("hand made ", 30);
        Bytes b = packed_block_encode(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        b.insert(b.end(), {0xAB, 0xCD, 0xEF});  // slack after the block
        return b;
    }();
    // Data offsets are relative to the data area, which starts with 7 unused bytes. So b's data is
    // at 7 and a's at 9.
    Bytes data(7, 0xEE);  // unused bytes before the first entry
    auto add_data = [&](const Bytes& bytes) {
        const uint32_t at = uint32_t(data.size());
        data.insert(data.end(), bytes.begin(), bytes.end());
        return at;
    };
    const uint32_t data_b = add_data(Bytes{'b', '!'}), data_a = add_data(Bytes{'a', '!'});
    // Versions 0 and 1 have no compressed entries, so the packed data is left out and its offset
    // is unused.
    const uint32_t data_packed = version >= 2 ? add_data(packed) : 0;

    // File table: Sub's one entry first, then the root's entries.
    const uint32_t root_count = version >= 2 ? 3 : 2;
    // The table has four entries for version 2 and up, and three before.
    Bytes files((1 + root_count) * entry_size, 0);
    auto set_entry = [&](size_t i, uint32_t name, uint32_t attributes, uint32_t offset, uint32_t size, uint32_t packed_size) {
        uint8_t* e = files.data() + i * entry_size;
        store_u32(e + kEntryNameOffset, name);
        store_u32(e + kEntryAttributes, attributes);
        store_u32(e + kEntryDataOffset, offset);
        store_u32(e + kEntrySize, size);
        if (version >= 2) store_u32(e + kEntryCompressedSize, packed_size);
    };
    // Entry 0 is Sub's only file. Entries 1 and 2 are the root's a.TXT, with attributes 0x21, and
    // the folder entry Sub, with 0x10, whose data offset 32 names Sub's directory record.
    set_entry(0, name_b, 0x20, data_b, 2, kNotCompressed);
    set_entry(1, name_a, 0x21, data_a, 2, kNotCompressed);
    set_entry(2, name_sub, 0x10, 32, 0, kNotCompressed);
    // Its size is the decoded length, while its compressed size includes the slack bytes.
    if (version >= 2) set_entry(3, name_packed, 0x20, data_packed, 300, uint32_t(packed.size()));

    // Directory table: root at 0, an unused record at 16, Sub at 32.
    Bytes directories(48, 0x5C);
    // The root's first entry is at one entry size, that is entry 1, and Sub's is at 0. The record
    // at 16 keeps the fill bytes.
    store_u32(directories.data() + kDirectoryParent, kNoParent);
    store_u32(directories.data() + kDirectoryCount, root_count);
    store_u32(directories.data() + kDirectoryFirst, uint32_t(entry_size));
    store_u32(directories.data() + 32 + kDirectoryParent, 0);
    store_u32(directories.data() + 32 + kDirectoryCount, 1);
    store_u32(directories.data() + 32 + kDirectoryFirst, 0);

    // The table block holds the names at 0, then the directory table, four filler bytes and the
    // file table. The data area begins five bytes after the block.
    ArchiveHeader header;
    header.signature = kArchiveSignature;
    header.version = version;
    header.table_offset = uint32_t(kArchiveHeaderSize);
    header.directory_table = uint32_t(names.size());
    header.file_table = uint32_t(names.size() + directories.size() + 4);
    header.table_size = header.file_table + uint32_t(files.size());
    header.data_offset = header.table_offset + header.table_size + 5;
    Bytes out(kArchiveHeaderSize);
    archive_store_header(header, out.data());
    out.insert(out.end(), names.begin(), names.end());
    out.insert(out.end(), directories.begin(), directories.end());
    out.insert(out.end(), 4, 0x77);
    out.insert(out.end(), files.begin(), files.end());
    out.insert(out.end(), 5, 0x99);
    out.insert(out.end(), data.begin(), data.end());
    uint8_t key[kArchiveKeySize];
    archive_default_key(key);
    // The whole image is scrambled from offset 0 with the default key, as an archive written with
    // default options is.
    archive_scramble(out.data(), out.size(), 0, key);
    return out;
}

// Every version must read this layout. a.TXT is found at the root as A.txt, b.txt only inside Sub,
// and the packed entry from version 2.
TEST_F(ArchiveStream, ArchiveLaidOutByHand) {
    for (uint16_t version = 0; version <= 3; ++version) {
        SCOPED_TRACE(version);
        archive_close_all();
        vrexion_test::write_bytes(at("hand.pack"), hand_made_archive(version));
        EXPECT_EQ(read_through_layer("hand\\A.txt"), "a!");
        EXPECT_EQ(read_through_layer("hand\\sub\\B.TXT"), "b!");
        EXPECT_EQ(read_through_layer("hand\\b.txt"), std::nullopt) << "only inside Sub";
        if (version >= 2) {
            EXPECT_EQ(read_through_layer("hand\\Packed.bin"), repeated("hand made ", 30));
        }
        std::vector<ArchiveListEntry> listing;
        std::string error;
        ASSERT_TRUE(archive_list(at("hand.pack").c_str(), listing, error)) << error;
        ASSERT_EQ(listing.size(), version >= 2 ? 4u : 3u);
        // Sub's file comes last in the listing, with its folder prefix, though its entry is first
        // in the file table.
        EXPECT_EQ(listing[version >= 2 ? 3 : 2].path, "Sub\\b.txt");
    }
}

// Collects the lines handed to the layer's log callback.
std::vector<std::string> log_lines;
void record_log(const char* line) { log_lines.push_back(line); }

// Loose and archived streams share one limit of 512 open at once. One more of either kind fails,
// and each failure logs a line.
TEST_F(ArchiveStream, AtMost512OpenStreams) {
    write_archive("data.pack", {text_file("f.txt", "f")});
    write_file("loose.txt", "loose");
    archive_set_log(record_log);
    log_lines.clear();
    std::vector<int> handles;
    for (int i = 0; i < 512; ++i) {
        handles.push_back(archive_open(i % 2 ? "data\\f.txt" : "loose.txt"));
        ASSERT_NE(handles.back(), 0) << i;
    }
    EXPECT_EQ(archive_open("data\\f.txt"), 0);
    EXPECT_EQ(archive_open("loose.txt"), 0);
    ASSERT_EQ(log_lines.size(), 2u);
    // The first line is the layer's message for too many open files.
    EXPECT_EQ(log_lines[0], "同時に開けるファイルの数が限界を超えました\n");
    // Closing one stream frees a slot, so another open succeeds.
    archive_close(handles[7]);
    EXPECT_EQ(read_through_layer("data\\f.txt"), "f");
    for (int h : handles) archive_close(h);
}

// "a<i>", built by appending (GCC 12 warns falsely about "a" + std::string).
std::string folder_name(int i) {
    std::string name = "a";
    name += std::to_string(i);
    return name;
}

// 513 archives are read one after another, so the 513th needs a slot in a full registry. An
// archive holding an open stream must not be the one closed.
TEST_F(ArchiveStream, FullRegistryClosesArchivesNotInUse) {
    constexpr int kCount = 513;
    for (int i = 0; i < kCount; ++i)
        write_archive(folder_name(i) + ".pack", {text_file("f.txt", std::to_string(i))});
    // One stream kept open on the first archive: it must survive the
    // clean-up when the 513th archive needs a slot.
    const int held = archive_open("a0\\f.txt");
    ASSERT_NE(held, 0);
    for (int i = 1; i < kCount; ++i)
        ASSERT_EQ(read_through_layer(folder_name(i) + "\\f.txt"), std::to_string(i)) << i;
    char c[4];
    // The held stream still reads its one byte after the clean-up.
    EXPECT_EQ(archive_read(c, 1, 4, held), 1u);
    EXPECT_EQ(c[0], '0');
    archive_close(held);
    // An archive closed to make room opens again on demand.
    EXPECT_EQ(read_through_layer("a5\\f.txt"), "5");
}

// 0, 1 and -1 are not archive handles. The low bits 511 name a slot with no open stream, and 600
// lies beyond the 512 slots. Each read, size and tell call returns its failure value, while seek
// returns 0 and close does nothing.
TEST_F(ArchiveStream, InvalidHandlesAreHarmless) {
    char buffer[4];
    for (int h : {0, 1, -1, int(0xF0000000u | 511u), int(0xF0000000u | 600u)}) {
        EXPECT_EQ(archive_read(buffer, 1, 4, h), 0u);
        EXPECT_EQ(archive_size(h), -1);
        EXPECT_EQ(archive_tell(h), -1);
        EXPECT_EQ(archive_seek(h, 0, 0), 0);
        archive_close(h);
    }
}

// ---- damaged archives ------------------------------------------------------

// A plain (not yet scrambled) archive image with access to its fields. The
// writer lays out a tree of one folder "image" holding BACK01.jpg (random,
// stored) and Block.png (compressible, packed): file entries 0 = image,
// 1 = BACK01.jpg, 2 = Block.png; directory records 0 = root, 1 = image.
struct PlainArchive {
    // The archive as built, not scrambled.
    Bytes bytes;
    ArchiveHeader header;

    uint8_t* table() { return bytes.data() + header.table_offset; }
    // Entries are 44 bytes because the writer uses a version with compressed sizes.
    uint8_t* entry(int i) { return table() + header.file_table + size_t(i) * 44; }
    uint8_t* directory(int i) { return table() + header.directory_table + size_t(i) * kDirectoryRecordSize; }
    // Entry 2's data offset is relative to the data area.
    uint8_t* packed_block() { return bytes.data() + header.data_offset + load_u32(entry(2) + kEntryDataOffset); }
    // Writes edited header fields back into the image.
    void store_header() { archive_store_header(header, bytes.data()); }
};

// An unscrambled archive of a stored entry (image/BACK01.jpg, entry 1)
// and a packed one (image/Block.png, entry 2), ready to be damaged.
PlainArchive plain_archive(const std::string& stored, const std::string& packable) {
    PlainArchive a;
    std::string error;
    ArchiveBuildOptions options;
    // Scrambling is off so each case can edit fields directly; the test scrambles before writing.
    options.scramble = false;
    EXPECT_TRUE(archive_build({{"image/BACK01.jpg", Bytes(stored.begin(), stored.end())},
                               {"image/Block.png", Bytes(packable.begin(), packable.end())}},
                              options, a.bytes, error)) << error;
    a.header = archive_parse_header(a.bytes.data());
    return a;
}

struct Damage {
    const char* name;
    std::function<void(PlainArchive&)> apply;
    // This is true when only the packed entry's block is damaged, so the stored entry and the
    // listing still work.
    bool stored_entry_still_opens;
};

// Every damage must stop the packed entry from opening. Damage to the header or tables must also
// refuse the stored entry and archive_list.
TEST_F(ArchiveTest, DamagedArchivesFailCleanly) {
    const std::string stored = random_text(300, 3);
    const std::string packable = repeated("packable block ", 40);
    PlainArchive clean = plain_archive(stored, packable);
    std::string error;
    // The packed entry must really be compressed, or the block cases would edit stored data.
    ASSERT_NE(load_u32(clean.entry(2) + kEntryCompressedSize), kNotCompressed);
    const uint32_t file_size = uint32_t(clean.bytes.size());

    const std::vector<Damage> cases = {
        {"table block past the end", [&](PlainArchive& a) { a.header.table_offset = file_size; a.store_header(); }, false},
        {"huge table size", [](PlainArchive& a) { a.header.table_size = 0xFFFFFF00; a.store_header(); }, false},
        {"file table outside the block", [](PlainArchive& a) { a.header.file_table = a.header.table_size + 1; a.store_header(); }, false},
        {"directory table at the block end", [](PlainArchive& a) { a.header.directory_table = a.header.table_size; a.store_header(); }, false},
        {"huge entry count", [](PlainArchive& a) { store_u32(a.directory(0) + kDirectoryCount, 0x10000000); }, false},
        {"first entry outside the file table", [](PlainArchive& a) { store_u32(a.directory(1) + kDirectoryFirst, 0xFFFFFF00); }, false},
        {"folder record outside the table", [](PlainArchive& a) { store_u32(a.entry(0) + kEntryDataOffset, 0x00FFFFF0); }, false},
        {"name record outside the name table", [](PlainArchive& a) { store_u32(a.entry(1) + kEntryNameOffset, a.header.file_table); }, false},
        {"name longer than the name table", [](PlainArchive& a) { store_u16(a.table() + load_u32(a.entry(1)), 0xFFFF); }, false},
        {"written name without its zero", [](PlainArchive& a) { a.table()[a.header.file_table - 1] = 'x'; }, false},
        {"folder that contains itself", [](PlainArchive& a) { store_u32(a.entry(0) + kEntryDataOffset, 0); }, false},
        {"stored data past the end", [&](PlainArchive& a) { store_u32(a.entry(1) + kEntryDataOffset, file_size); }, false},
        {"stored size past the end", [](PlainArchive& a) { store_u32(a.entry(1) + kEntrySize, 0x7FFFFFFF); }, false},
        {"compressed size past the end", [](PlainArchive& a) { store_u32(a.entry(2) + kEntryCompressedSize, 0x7FFFFFFF); }, false},
        {"compressed size below a block header", [](PlainArchive& a) { store_u32(a.entry(2) + kEntryCompressedSize, 5); }, false},
        {"decoded size no block can hold", [](PlainArchive& a) { store_u32(a.entry(2) + kEntrySize, 0xFFFFFFF0); }, false},
        {"block decoded size differs from the entry", [](PlainArchive& a) { store_u32(a.packed_block(), load_u32(a.packed_block()) + 1); }, true},
        {"block longer than its compressed size", [](PlainArchive& a) { store_u32(a.packed_block() + 4, load_u32(a.packed_block() + 4) + 1); }, true},
        {"distance width code 3", [](PlainArchive& a) {
             // Byte 8 of the block is read as its escape value and copied to byte 9. Byte 10 is
             // set to 3, or to 4 when the escape value is itself 3.
             uint8_t* b = a.packed_block();
             const uint8_t escape = b[8];
             b[9] = escape;
             b[10] = uint8_t(3 >= escape ? 4 : 3);
         }, true},
        {"distance before the output", [](PlainArchive& a) {
             // After the same escape, byte 10 is 0, or 1 when the escape value is 0. Then byte 11
             // is 0, so the distance reaches before the output's start.
             uint8_t* b = a.packed_block();
             const uint8_t escape = b[8];
             b[9] = escape;
             b[10] = uint8_t(0 >= escape ? 1 : 0);
             b[11] = 0;
         }, true},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        archive_close_all();
        // Each case damages its own copy of the clean image.
        PlainArchive damaged = clean;
        c.apply(damaged);
        uint8_t key[kArchiveKeySize];
        archive_default_key(key);
        archive_scramble(damaged.bytes.data(), damaged.bytes.size(), 0, key);
        vrexion_test::write_bytes(at("image.pack"), damaged.bytes);

        EXPECT_EQ(read_through_layer("image\\image\\Block.png"), std::nullopt);
        const auto back = read_through_layer("image\\image\\BACK01.jpg");
        if (c.stored_entry_still_opens)
            EXPECT_EQ(back, stored);
        else
            EXPECT_EQ(back, std::nullopt);
        std::vector<ArchiveListEntry> listing;
        EXPECT_EQ(archive_list(at("image.pack").c_str(), listing, error), c.stored_entry_still_opens);
    }

    // An archive too damaged to open at all is passed over like any other
    // file that is not an archive: the loose files are read.
    archive_close_all();
    // The first case's header damage leaves the archive unopenable, so the loose file written now
    // must be read in its place.
    write_file("image/image/BACK01.jpg", "loose back");
    PlainArchive damaged = clean;
    cases[0].apply(damaged);
    uint8_t key[kArchiveKeySize];
    archive_default_key(key);
    archive_scramble(damaged.bytes.data(), damaged.bytes.size(), 0, key);
    vrexion_test::write_bytes(at("image.pack"), damaged.bytes);
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "loose back");
}

// A small archive can name a packed entry that decodes to far more than any
// asset the game reads (a block may end early, the rest being zeros): such
// an entry is refused at open instead of allocating and filling it.
TEST_F(ArchiveTest, PackedEntryDecodingPast256MiBIsRefused) {
    const std::string stored = random_text(300, 3);
    const std::string packable = repeated("packable block ", 40);
    PlainArchive a = plain_archive(stored, packable);
    ASSERT_NE(load_u32(a.entry(2) + kEntryCompressedSize), kNotCompressed);
    // Slack after the block makes its compressed size large enough for the
    // decoded size to pass the format's own expansion limit.
    a.bytes.resize(a.bytes.size() + 200000, 0);
    const uint32_t block_at = uint32_t(a.packed_block() - a.bytes.data());
    // The compressed size now runs from the block to the end of the padded file, which is about
    // 200000 bytes more than the block itself.
    store_u32(a.entry(2) + kEntryCompressedSize, uint32_t(a.bytes.size()) - block_at);
    // This is 256 MiB plus one byte. The block's own decoded size is set to match, so only the
    // size limit can refuse it.
    const uint32_t size = (uint32_t(256) << 20) + 1;
    store_u32(a.entry(2) + kEntrySize, size);
    store_u32(a.packed_block(), size);
    uint8_t key[kArchiveKeySize];
    archive_default_key(key);
    archive_scramble(a.bytes.data(), a.bytes.size(), 0, key);
    vrexion_test::write_bytes(at("image.pack"), a.bytes);
    EXPECT_EQ(read_through_layer("image\\image\\Block.png"), std::nullopt);
    // The stored entry of the same archive still opens.
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), stored);
}

// A header may claim a table block of a gigabyte in a file padded (sparse)
// to that size: it lies inside the file, but no archive needs a table that
// large, so it is refused before anything is allocated or read.
TEST_F(ArchiveTest, TableBlockLargerThanAnyArchiveNeedsIsRefusedUnread) {
    PlainArchive a = plain_archive(random_text(300, 3), repeated("packable block ", 40));
    // A table of almost a gigabyte, placed right after the header.
    a.header.table_size = 0x3FFFFF00;
    a.header.table_offset = uint32_t(kArchiveHeaderSize);
    a.store_header();
    uint8_t key[kArchiveKeySize];
    archive_default_key(key);
    archive_scramble(a.bytes.data(), a.bytes.size(), 0, key);
    vrexion_test::write_bytes(at("image.pack"), a.bytes);
    // Extending the file to 1 GiB places the claimed table inside it.
    ASSERT_EQ(::truncate(at("image.pack").c_str(), off_t(1) << 30), 0);

    std::string error;
    std::vector<ArchiveListEntry> listing;
    EXPECT_FALSE(archive_list(at("image.pack").c_str(), listing, error));
    // The refusal reports this exact reason.
    EXPECT_EQ(error, "corrupt archive (table block too large)");
    write_file("image/image/BACK01.jpg", "loose back");
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), "loose back");
}

// An archive that failed its checks is not read again at the next lookup
// through it (a damaged table could be large), until the file changes.
TEST_F(ArchiveTest, FailedArchiveIsNotReadAgainUntilItChanges) {
    const std::string stored = random_text(300, 3);
    PlainArchive clean = plain_archive(stored, repeated("packable block ", 40));
    PlainArchive damaged = clean;
    store_u32(damaged.entry(1) + kEntryNameOffset, damaged.header.file_table);  // name outside the name table
    uint8_t key[kArchiveKeySize];
    archive_default_key(key);
    archive_scramble(clean.bytes.data(), clean.bytes.size(), 0, key);
    archive_scramble(damaged.bytes.data(), damaged.bytes.size(), 0, key);
    const std::string path = at("image.pack");
    vrexion_test::write_bytes(path, damaged.bytes);
    // The first lookup reads the damaged archive and fails.
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), std::nullopt);

    // The same file (inode, size and time of change) mended behind the
    // layer's back: still taken as the archive that failed.
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    vrexion_test::write_bytes(path, clean.bytes);
    // Puts back the old access and modification times. The mended file has the damaged one's size,
    // so it looks unchanged.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after;
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The rewrite kept the same inode.
    ASSERT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), std::nullopt);

    // A new time of change: read afresh.
    const struct timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    EXPECT_EQ(read_through_layer("image\\image\\BACK01.jpg"), stored);
}

}  // namespace
