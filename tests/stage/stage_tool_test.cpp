// The stage tool's play commands, run as a user would: autoplay and render
// in a game directory, with good and bad stage files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "stage_text.h"
#include "test_support.h"

using namespace vrexion_test;

namespace {

struct ToolRun {
    int status;
    std::string output;
};

ToolRun run_tool(const std::string& dir, const std::string& arguments) {
    std::string out = dir + "/tool.out";
    std::string command = "cd '" + dir + "' && '" + bin_path("vrexion-stage") + "' " + arguments + " > '" + out + "' 2>&1";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(out)};
}

// A stage from its text form, written into the game directory.
void write_stage(const std::string& dir, const std::string& name, const std::string& grid_rows, int kind = 29712,
                 int bar = 60, int speed = 8) {
    std::string text = "kind " + std::to_string(kind) + "\nbar " + std::to_string(bar) + "\nspeed " +
                       std::to_string(speed) + "\ngrid\n" + grid_rows;
    StageRecord stage;
    std::string error;
    ASSERT_TRUE(parse_stage_text(text, stage, error)) << error;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&stage);
    write_bytes(dir + "/" + name, std::vector<unsigned char>(bytes, bytes + sizeof stage));
}

std::string empty_row() {
    std::string row;
    for (int column = 0; column < 24; ++column) row += ".. ";
    return row + "\n";
}

// Rows top to bottom; `special` rows replace the empty ones by index.
std::string grid(std::initializer_list<std::pair<int, std::string>> special) {
    std::string rows;
    for (int row = 0; row < 21; ++row) {
        std::string line = empty_row();
        for (const auto& [index, text] : special)
            if (index == row) line = text + "\n";
        rows += line;
    }
    return rows;
}

}  // namespace

TEST(StageToolAutoplay, ClearsAnOpenStageAndFailsAnEnclosedOne) {
    std::string dir = make_game_dir(false);
    // Four blocks in the open: a player clears them with a few shots.
    write_stage(dir, "open.vrex", grid({{5, ".. .. .. .. .. .. .. .. .. .. N1 N1 N1 N1 .. .. .. .. .. .. .. .. .. .."}}));
    ToolRun open = run_tool(dir, "autoplay open.vrex");
    EXPECT_EQ(open.status, 0) << open.output;
    EXPECT_NE(open.output.find("cleared in"), std::string::npos) << open.output;

    // One block boxed in by indestructible walls cannot be reached.
    write_stage(dir, "boxed.vrex",
                grid({{4, ".. .. .. .. .. .. .. .. .. .. I0 I0 I0 .. .. .. .. .. .. .. .. .. .. .."},
                      {5, ".. .. .. .. .. .. .. .. .. .. I0 N1 I0 .. .. .. .. .. .. .. .. .. .. .."},
                      {6, ".. .. .. .. .. .. .. .. .. .. I0 I0 I0 .. .. .. .. .. .. .. .. .. .. .."}}));
    ToolRun boxed = run_tool(dir, "autoplay --max-passes 800 boxed.vrex");
    EXPECT_EQ(boxed.status, 1) << boxed.output;
    EXPECT_NE(boxed.output.find("failed in"), std::string::npos) << boxed.output;
    EXPECT_NE(boxed.output.find("1 blocks left"), std::string::npos) << boxed.output;

    // A goal clears the stage at once, even with blocks left; an editor
    // stage (kind 0) is played as a user stage.
    write_stage(dir, "goal.vrex",
                grid({{2, "N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1"},
                      {8, ".. .. .. .. .. .. .. .. .. .. .. GL GL .. .. .. .. .. .. .. .. .. .. .."}}),
                0);
    ToolRun goal = run_tool(dir, "autoplay goal.vrex");
    EXPECT_EQ(goal.status, 0) << goal.output;
}

TEST(StageToolAutoplay, RefusesWhatIsNotAStageFile) {
    std::string dir = make_game_dir(false);
    write_bytes(dir + "/short.vrex", std::vector<unsigned char>(100, 1));
    for (const char* arguments : {"autoplay short.vrex", "autoplay missing.vrex", "render short.vrex out.png",
                                  "render missing.vrex out.png", "autoplay --balls 0 short.vrex"}) {
        SCOPED_TRACE(arguments);
        ToolRun run = run_tool(dir, arguments);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.output.rfind("vrexion-stage: ", 0), 0u) << run.output;
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    }
    EXPECT_FALSE(file_exists(dir + "/out.png"));
}

// A pipe named like a stage file is refused at once by every command that
// reads one, as the game refuses it (a pipe nobody writes to never ends).
TEST(StageToolFiles, PipeIsRefusedWithoutWaiting) {
    std::string dir = make_game_dir(false);
    ASSERT_EQ(::mkfifo((dir + "/pipe.vrex").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir + "/pipe.txt").c_str(), 0644), 0);
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{"info", "pipe.vrex"}, 1},
        {{"decompile", "pipe.vrex"}, 1},
        {{"compile", "pipe.txt", "out.vrex"}, 1},
        {{"autoplay", "pipe.vrex"}, 2},
        {{"render", "pipe.vrex", "out.png"}, 1},
    };
    for (const auto& [arguments, status] : cases) {
        SCOPED_TRACE(arguments[0]);
        std::vector<std::string> argv = {bin_path("vrexion-stage")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Child child = start_program(argv, dir, dir + "/tool.out");
        EXPECT_EQ(wait_program(child, 20), status) << read_text(dir + "/tool.out");
        EXPECT_NE(read_text(dir + "/tool.out").find("cannot read"), std::string::npos) << read_text(dir + "/tool.out");
    }
    EXPECT_FALSE(file_exists(dir + "/out.vrex"));
}

// SIGTERM and SIGINT end an autoplay at its next pass, and the private
// game folder it plays in is removed, as at a normal end.
TEST(StageToolAutoplay, StopSignalEndsItAndRemovesItsFolder) {
    std::string dir = make_game_dir(false);
    // A boxed-in block: the stage never clears, so only the signal ends it.
    write_stage(dir, "boxed.vrex",
                grid({{4, ".. .. .. .. .. .. .. .. .. .. I0 I0 I0 .. .. .. .. .. .. .. .. .. .. .."},
                      {5, ".. .. .. .. .. .. .. .. .. .. I0 N1 I0 .. .. .. .. .. .. .. .. .. .. .."},
                      {6, ".. .. .. .. .. .. .. .. .. .. I0 I0 I0 .. .. .. .. .. .. .. .. .. .. .."}}));
    for (int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        const std::string temp = make_temp_dir();
        Child child = start_program({bin_path("vrexion-stage"), "autoplay", "--max-passes", "100000000", "boxed.vrex"},
                                    dir, dir + "/tool.out", temp);
        // Wait until the play folder is there, so the signal comes mid-play.
        for (int i = 0; i < 1000 && std::filesystem::is_empty(temp); ++i) usleep(10000);
        usleep(200000);
        ::kill(child.pid, signal_number);
        EXPECT_EQ(wait_program(child, 20), 128 + signal_number) << read_text(dir + "/tool.out");
        EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the play folder is left behind";
    }
}

TEST(StageToolRender, DrawsTheStageAsThePlayScreenShowsIt) {
    std::string dir = make_game_dir(true);
    ToolRun first = run_tool(dir, "render System/Data_01.vrex one.png");
    ASSERT_EQ(first.status, 0) << first.output;
    ToolRun second = run_tool(dir, "render System/Data_02.vrex two.png");
    ASSERT_EQ(second.status, 0) << second.output;
    std::vector<unsigned char> one = read_bytes(dir + "/one.png"), two = read_bytes(dir + "/two.png");
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_GT(one.size(), 8u);
    EXPECT_TRUE(std::equal(signature, signature + 8, one.begin()));
    // Two stages with different blocks make different pictures.
    EXPECT_NE(one, two);
}

// The card of any stage file: drawn from its own blocks, so two stages give
// two pictures; a file that is no stage is refused in one line.
TEST(StageToolCard, DrawsEachStagesCardFromItsBlocks) {
    std::string dir = make_game_dir(true);
    // The same name in two folders: only the blocks differ.
    std::filesystem::create_directories(dir + "/a");
    std::filesystem::create_directories(dir + "/b");
    write_stage(dir, "a/mine.vrex", grid({{2, "N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1 N1"}}), 0);
    write_stage(dir, "b/mine.vrex", grid({{9, ".. .. .. .. .. .. .. .. .. .. .. N1 N1 .. .. .. .. .. .. .. .. .. .. .."}}), 0);
    ToolRun first = run_tool(dir, "card a/mine.vrex one.png");
    ASSERT_EQ(first.status, 0) << first.output;
    ToolRun second = run_tool(dir, "card b/mine.vrex two.png");
    ASSERT_EQ(second.status, 0) << second.output;
    std::vector<unsigned char> one = read_bytes(dir + "/one.png"), two = read_bytes(dir + "/two.png");
    ASSERT_GT(one.size(), 8u);
    EXPECT_NE(one, two);
    write_bytes(dir + "/short.vrex", std::vector<unsigned char>(100, 1));
    ToolRun refused = run_tool(dir, "card short.vrex out.png");
    EXPECT_NE(refused.status, 0);
    EXPECT_EQ(refused.output.rfind("vrexion-stage: ", 0), 0u) << refused.output;
    EXPECT_FALSE(file_exists(dir + "/out.png"));
}

namespace {

struct Difficulty {
    double stock_spent = -1;
    int cleared = -1, seeds = -1, shots = -1, lost = -1, played = -1, passes = -1;
};

Difficulty parse_difficulty(const std::string& output) {
    Difficulty d;
    size_t at = output.find(": difficulty ");
    if (at != std::string::npos)
        std::sscanf(output.c_str() + at, ": difficulty %lf, %d of %d cleared, %d shots, %d of %d balls lost in %d passes",
                    &d.stock_spent, &d.cleared, &d.seeds, &d.shots, &d.lost, &d.played, &d.passes);
    return d;
}

// Two full rows of blocks high up: the same picture with an easy and a hard
// bar and speed.
std::string two_rows() {
    std::string row;
    for (int column = 0; column < 24; ++column) row += column >= 2 && column < 22 ? "N3 " : ".. ";
    return grid({{2, row}, {3, row}});
}

}  // namespace

// A person's limits lose balls that perfect play keeps, and take more from
// the stock with a narrow bar and fast balls than with a wide bar and slow
// ones; the measure over three seeds adds up the single runs it is made of.
TEST(StageToolDifficulty, PersonLosesMoreBallsOnAHarderStage) {
    std::string dir = make_game_dir(false);
    std::filesystem::create_directories(dir + "/System");
    write_stage(dir, "System/Data_01.vrex", two_rows(), 29712, 90, 3);
    write_stage(dir, "System/Data_02.vrex", two_rows(), 29712, 16, 9);
    const std::string script = std::string(VREXION_SOURCE_DIR) + "/tools/stage/difficulty_all.sh";
    const std::string out = dir + "/difficulty.out";
    const std::string command = "DIFFICULTY_SEEDS=3 '" + script + "' '" + dir + "' '" + bin_path("vrexion-stage") + "' 1 2 > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(out);
    const std::string lines = read_text(out);
    const size_t second = lines.find("\n02 ");
    ASSERT_NE(second, std::string::npos) << lines;
    Difficulty e = parse_difficulty(lines.substr(0, second)), h = parse_difficulty(lines.substr(second));
    ASSERT_EQ(h.seeds, 3) << lines;
    EXPECT_GT(h.lost, 0) << lines;
    EXPECT_GT(h.stock_spent, e.stock_spent) << lines;
    EXPECT_NEAR(h.stock_spent, h.shots / 3.0, 0.051);

    int shots = 0, lost = 0, played = 0, passes = 0;
    for (int seed : {1, 2, 3}) {
        ToolRun one = run_tool(dir, "autoplay --reaction 8 --aim-error 32 --mouse-step 30 --balls 3 --seed " +
                                        std::to_string(seed) + " System/Data_02.vrex");
        int p = 0, s = 0, l = 0, b = 0;
        size_t in = one.output.find(" in ");
        ASSERT_NE(in, std::string::npos) << one.output;
        ASSERT_EQ(std::sscanf(one.output.c_str() + in, " in %d passes, %d shots", &p, &s), 2) << one.output;
        size_t lost_at = one.output.rfind(", ");
        ASSERT_EQ(std::sscanf(one.output.c_str() + lost_at, ", %d of %d balls lost", &l, &b), 2) << one.output;
        // A run that does not clear counts as the whole stock.
        if (one.output.find(": cleared ") == std::string::npos) s = std::max(s, 10);
        shots += s, lost += l, played += b, passes += p;
    }
    EXPECT_EQ(shots, h.shots);
    EXPECT_EQ(lost, h.lost);
    EXPECT_EQ(played, h.played);
    EXPECT_EQ(passes, h.passes);

    ToolRun perfect = run_tool(dir, "autoplay System/Data_02.vrex");
    EXPECT_EQ(perfect.output.find("balls lost"), std::string::npos) << "perfect play keeps its line as it was";
}

TEST(StageToolDifficulty, RefusesBadPersonOptions) {
    std::string dir = make_game_dir(false);
    write_stage(dir, "open.vrex", two_rows());
    for (const char* arguments : {"autoplay --reaction 17 open.vrex", "autoplay --reaction -1 open.vrex",
                                  "autoplay --aim-error 201 open.vrex", "autoplay --aim-error -3 open.vrex"}) {
        ToolRun run = run_tool(dir, arguments);
        EXPECT_EQ(run.status, 1) << arguments << ": " << run.output;
        EXPECT_NE(run.output.find("vrexion-stage:"), std::string::npos) << arguments << ": " << run.output;
    }
}
