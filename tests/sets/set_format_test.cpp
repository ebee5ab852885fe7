// set.ini, stage names, and a set's files read from a folder or a packed
// set, with every fault named by file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "set_fixture.h"
#include "stage/stage_set.h"
#include "test_support.h"

namespace {

using set_test::ini_of;
using set_test::stage_bytes;
using set_test::text_bytes;

// Passes the string's bytes and its length to parse_set_ini, so each case below can be written as
// a plain string literal.
bool parse(const std::string& text, StageSetInfo& info, std::string& error) {
    return parse_set_ini(reinterpret_cast<const uint8_t*>(text.data()), text.size(), info, error);
}

// The input mixes a CRLF line end, '#' and ';' comment lines, a blank line, spaces around '=' or
// none, and an upper-case stage name. The expectations show that values lose their outer spaces,
// that every key is read, and that stage names keep their order and case.
TEST(SetIni, ReadsEveryKeyAndWritesItBack) {
    StageSetInfo info;
    std::string error;
    ASSERT_TRUE(parse("# a set\r\n; note\n\ntitle =  Glass Garden \nauthor=Ana\ndescription = Two\\nlines\n"
                      "version = 12\nstage = b.vrex\nstage = A-1_x.VREX\n",
                      info, error))
        << error;
    EXPECT_EQ(info.title, "Glass Garden");
    EXPECT_EQ(info.author, "Ana");
    // The two characters backslash and n are kept as written; they are not turned into a line
    // break.
    EXPECT_EQ(info.description, "Two\\nlines");
    EXPECT_EQ(info.version, 12);
    EXPECT_EQ(info.stage_names, (std::vector<std::string>{"b.vrex", "A-1_x.VREX"}));
    StageSetInfo again;
    // Round trip: the text made by format_set_ini must parse back to the same title, description
    // and stage names.
    ASSERT_TRUE(parse(format_set_ini(info), again, error)) << error;
    EXPECT_EQ(again.title, info.title);
    EXPECT_EQ(again.description, info.description);
    EXPECT_EQ(again.stage_names, info.stage_names);
}

TEST(SetIni, RefusesWhatIsNotASetWithTheLineAndReason) {
    const std::string head = "title = T\nauthor = A\n";
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"author = A\nstage = a.vrex\n", "no title"},
        {"title = T\nstage = a.vrex\n", "no author"},
        {head, "no stage"},
        {head + "stage a.vrex\n", "line 3: not a key = value line"},
        {head + "colour = red\n", "line 3: unknown key"},
        {"title = " + std::string(41, 'x') + "\n", "line 1: title must be"},
        {"title = a\tb\n", "line 1: title must be"},
        {head + "version = 0\nstage = a.vrex\n", "line 3: version"},
        {head + "version = 1x\nstage = a.vrex\n", "line 3: version"},
        {head + "description = " + std::string(401, 'd') + "\nstage = a.vrex\n", "line 3: description"},
        {head + "stage = a.vrex\nstage = A.VREX\n", "line 4: stage A.VREX is listed twice"},
        // Every way out of the set's own folder.
        {head + "stage = ../a.vrex\n", "line 3: stage \"../a.vrex\" is not a plain file name"},
        {head + "stage = /etc/a.vrex\n", "not a plain file name"},
        {head + "stage = C:a.vrex\n", "not a plain file name"},
        {head + "stage = ..\\a.vrex\n", "not a plain file name"},
        {head + "stage = sub/a.vrex\n", "not a plain file name"},
        {head + "stage = .vrex\n", "not a plain file name"},
        {head + "stage = a.txt\n", "not a plain file name"},
        {head + "stage = set.ini\n", "not a plain file name"},
    };
    // Each case must fail, and its error must contain the expected fragment. The case text is
    // printed on failure, so a broken case names itself.
    for (const Case& c : cases) {
        StageSetInfo info;
        std::string error;
        EXPECT_FALSE(parse(c.text, info, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\ngot: " << error;
    }
}

// Exactly kMaxSetStages names are accepted, and one more is refused. The error text names 100 as
// the limit.
TEST(SetIni, TakesAHundredStagesAndNoMore) {
    std::string text = "title = T\nauthor = A\n";
    for (int i = 0; i < kMaxSetStages; ++i) text += "stage = s" + std::to_string(i) + ".vrex\n";
    StageSetInfo info;
    std::string error;
    ASSERT_TRUE(parse(text, info, error)) << error;
    EXPECT_EQ(int(info.stage_names.size()), kMaxSetStages);
    EXPECT_FALSE(parse(text + "stage = last.vrex\n", info, error));
    EXPECT_NE(error.find("more than 100 stages"), std::string::npos) << error;
}

// Each test gets a fresh temporary folder of its own.
class SetFiles : public ::testing::Test {
protected:
    std::string dir = vrexion_test::make_temp_dir();
};

// The same three files are written once as a folder and once packed. Both forms must open to the
// same title and the same two checked stages.
TEST_F(SetFiles, AFolderAndItsPackedFormGiveTheSameStages) {
    const std::vector<set_test::SetFile> files = {{"set.ini", text_bytes(ini_of({"one.vrex", "two.vrex"}))},
                                                  {"one.vrex", stage_bytes(1)},
                                                  {"two.vrex", stage_bytes(2)}};
    const std::string folder = set_test::write_set_folder(dir, "folder", files);
    ASSERT_TRUE(set_test::write_packed_set(dir + "/packed.vrexset", files));
    // Looping over both paths makes any difference between the folder reader and the archive
    // reader fail with that path.
    for (const std::string& path : {folder, dir + "/packed.vrexset"}) {
        StageSet set;
        std::string error;
        ASSERT_TRUE(open_stage_set(path, set, error)) << error;
        // `packed` is set only for the archive path.
        EXPECT_EQ(set.packed, path.ends_with(".vrexset"));
        EXPECT_EQ(set.info.title, "Test Set");
        std::vector<StageRecord> stages;
        EXPECT_TRUE(check_set_stages(set, stages).empty()) << path;
        ASSERT_EQ(stages.size(), 2u);
        // stage_bytes(2) fills the first ten cells with 2, so cell 0 of the second stage shows
        // that the stages came back in set.ini order.
        EXPECT_EQ(stages[1].cell_grid[0], 2);
    }
}

// Each fault of a stage file is told with the set and the file's name.
TEST_F(SetFiles, EveryStageFaultNamesItsFile) {
    // A valid stage padded with zeros to 9000 bytes, which is more than one record.
    std::vector<unsigned char> longer = stage_bytes(1);
    longer.resize(9000);
    // This stage has its kind rewritten below to a value other than kUserStageKind, low byte
    // first.
    std::vector<unsigned char> builtin = stage_bytes(3);
    builtin[kGridCells * 4] = 0x10;  // the kind's low byte: 29712 is 0x7410
    builtin[kGridCells * 4 + 1] = 0x74;
    // set.ini lists six names but only five files are written: gone.vrex is missing. copy.vrex has
    // the same bytes as a.vrex.
    const std::vector<set_test::SetFile> files = {
        {"set.ini", text_bytes(ini_of({"gone.vrex", "short.vrex", "long.vrex", "a.vrex", "copy.vrex", "builtin.vrex"}))},
        {"short.vrex", std::vector<unsigned char>(8075, 0)},
        {"long.vrex", longer},
        {"a.vrex", stage_bytes(5)},
        {"copy.vrex", stage_bytes(5)},
        {"builtin.vrex", builtin}};
    const std::string folder = set_test::write_set_folder(dir, "faults", files);
    ASSERT_TRUE(set_test::write_packed_set(dir + "/faults.vrexset", files));
    for (const std::string& path : {folder, dir + "/faults.vrexset"}) {
        StageSet set;
        std::string error;
        ASSERT_TRUE(open_stage_set(path, set, error)) << error;
        std::vector<StageRecord> stages;
        const std::vector<std::string> problems = check_set_stages(set, stages);
        // Five problems are expected, one for each bad name, in set.ini order; a.vrex passes. For
        // a duplicate pair, the later name is the one blamed.
        ASSERT_EQ(problems.size(), 5u) << path;
        EXPECT_NE(problems[0].find("gone.vrex"), std::string::npos) << problems[0];
        EXPECT_NE(problems[1].find("short.vrex: not a stage file (8075 bytes"), std::string::npos) << problems[1];
        EXPECT_NE(problems[2].find("long.vrex: not a stage file (longer"), std::string::npos) << problems[2];
        EXPECT_NE(problems[3].find("builtin.vrex: not a player's stage"), std::string::npos) << problems[3];
        EXPECT_NE(problems[4].find("copy.vrex: the same stage as a.vrex"), std::string::npos) << problems[4];
    }
}

TEST_F(SetFiles, AHugeSetIniIsRefusedUnreadAndNamed) {
    // 10 << 20 makes a description of 10,485,760 bytes.
    const std::string huge = "title = T\nauthor = A\nstage = a.vrex\ndescription = " + std::string(10 << 20, 'x') + "\n";
    const std::vector<set_test::SetFile> files = {{"set.ini", text_bytes(huge)}, {"a.vrex", stage_bytes(1)}};
    const std::string folder = set_test::write_set_folder(dir, "huge", files);
    // The archive is written uncompressed, so set.ini keeps its full size inside the packed set
    // too.
    ASSERT_TRUE(set_test::write_packed_set(dir + "/huge.vrexset", files, false));
    for (const std::string& path : {folder, dir + "/huge.vrexset"}) {
        StageSet set;
        std::string error;
        EXPECT_FALSE(open_stage_set(path, set, error));
        EXPECT_NE(error.find("set.ini"), std::string::npos) << error;
        EXPECT_NE(error.find("too large"), std::string::npos) << error;
    }
}

TEST_F(SetFiles, AMissingOrDamagedSetIsNamed) {
    StageSet set;
    std::string error;
    EXPECT_FALSE(open_stage_set(dir + "/nothing", set, error));
    // A missing folder is reported through the set.ini path expected inside it.
    EXPECT_NE(error.find("nothing/set.ini: missing"), std::string::npos) << error;
    // 300 bytes of 7 do not form an archive.
    vrexion_test::write_bytes(dir + "/junk.vrexset", std::vector<unsigned char>(300, 7));
    EXPECT_FALSE(open_stage_set(dir + "/junk.vrexset", set, error));
    EXPECT_NE(error.find("junk.vrexset: not an archive"), std::string::npos) << error;
    // A packed set cut short: its tables are gone.
    ASSERT_TRUE(set_test::write_packed_set(dir + "/cut.vrexset", {{"set.ini", text_bytes(ini_of({"a.vrex"}))},
                                                                  {"a.vrex", stage_bytes(1)}}));
    std::vector<unsigned char> bytes = vrexion_test::read_bytes(dir + "/cut.vrexset");
    // Halving the archive loses its end; the test pins only that the error begins with the file's
    // name.
    bytes.resize(bytes.size() / 2);
    vrexion_test::write_bytes(dir + "/cut.vrexset", bytes);
    EXPECT_FALSE(open_stage_set(dir + "/cut.vrexset", set, error));
    EXPECT_NE(error.find("cut.vrexset: "), std::string::npos) << error;
}

// proof.md holds a proof_line for two stages. set.ini names a.vrex, which is never written, yet
// the set still opens: stage files are read only by check_set_stages.
TEST(SetProof, MatchesOnlyTheStagesItWasMadeFor) {
    const std::string dir = vrexion_test::make_temp_dir();
    StageRecord one{}, two{};
    two.cell_grid[3] = 9;
    const std::string folder = set_test::write_set_folder(
        dir, "proven",
        {{"set.ini", text_bytes(ini_of({"a.vrex"}))}, {"proof.md", text_bytes("# x\n\n" + proof_line({one, two}) + "\n")}});
    StageSet set;
    std::string error;
    ASSERT_TRUE(open_stage_set(folder, set, error)) << error;
    // A match needs the same stages, in the same order and the same number.
    EXPECT_TRUE(set_proof_matches(set, {one, two}));
    EXPECT_FALSE(set_proof_matches(set, {two, one}));
    EXPECT_FALSE(set_proof_matches(set, {one}));
    // Changing one cell after the proof was written breaks the match, so the proof depends on
    // stage contents.
    two.cell_grid[3] = 8;
    EXPECT_FALSE(set_proof_matches(set, {one, two}));
}

}  // namespace
