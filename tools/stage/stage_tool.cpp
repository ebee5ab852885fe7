// vrexion-stage: compiles stage text into stage files and back, and tells
// what a stage file holds.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "autoplay.h"
#include "kit/kit.h"
#include "set_commands.h"
#include "stage_text.h"

namespace {

// Returns 1 so a caller can print the message and give the exit status in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "vrexion-stage: %s\n", message.c_str());
    return 1;
}

// Stage texts and stage files are small; anything past this is not one.
constexpr uint64_t kMaxInputBytes = uint64_t(16) << 20;

// Through the game's own open: only regular files, so a pipe or device
// named on the command line is refused instead of waited on.
bool read_file(const char* path, std::string& bytes) {
    std::vector<uint8_t> data;
    // kMaxInputBytes is the cap given to the game's reader. A false return from that reader is
    // passed up, and each caller builds its own message.
    if (!kit_read_file(path, data, kMaxInputBytes)) return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

// A stage file is exactly one stage record.
bool load_stage_file(const char* path, StageRecord& stage, std::string& error) {
    std::string bytes;
    if (!read_file(path, bytes)) {
        error = std::string("cannot read ") + path;
        return false;
    }
    // The byte count is the only test made here: a file of exactly sizeof(StageRecord) bytes
    // loads.
    if (bytes.size() != sizeof(StageRecord)) {
        error = std::string(path) + " is not a stage file (" + std::to_string(bytes.size()) + " bytes, a stage has " +
                std::to_string(sizeof(StageRecord)) + ")";
        return false;
    }
    // The raw bytes become the record as laid out in memory, the same layout that compile writes.
    std::memcpy(&stage, bytes.data(), sizeof stage);
    return true;
}

int compile(const char* text_path, const char* out_path) {
    std::string text, error;
    if (!read_file(text_path, text)) return fail(std::string("cannot read ") + text_path);
    StageRecord stage;
    if (!parse_stage_text(text, stage, error)) return fail(std::string(text_path) + ": " + error);
    // The record goes to OUT.tmp and is then renamed over out_path, so an existing stage file is
    // replaced only after a complete write. If the rename fails, the temporary file is removed.
    std::string temp = std::string(out_path) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&stage), sizeof stage);
        // The stream is closed when this block ends, before the rename runs.
        if (!out.flush()) return fail(std::string("cannot write ") + out_path);
    }
    if (std::rename(temp.c_str(), out_path) != 0) {
        std::remove(temp.c_str());
        return fail(std::string("cannot write ") + out_path);
    }
    return 0;
}

int decompile(const char* path) {
    StageRecord stage;
    std::string error;
    if (!load_stage_file(path, stage, error)) return fail(error);
    // Saving this output and compiling it gives a stage file again.
    std::fputs(format_stage_text(stage).c_str(), stdout);
    return 0;
}

int info(const char* path) {
    StageRecord stage;
    std::string error;
    if (!load_stage_file(path, stage, error)) return fail(error);
    std::printf("kind %d (%s)\n", stage.stage_kind,
                stage.stage_kind == kBuiltinStageKind ? "built-in" : stage.stage_kind == kUserStageKind ? "user" : "other");
    std::printf("bar %d\nspeed %d\n", stage.bar_half_width, stage.ball_speed);
    // The array is indexed by cell value from 0 to 100, and index 0 holds the empty cells reported
    // last. The required count is kept apart, so one cell can add to both.
    int counts[101] = {};
    int others = 0, required = 0;
    for (int32_t value : stage.cell_grid) {
        if (value >= 0 && value <= 100)
            ++counts[value];
        else
            ++others;
        if (block_is_required(value)) ++required;
    }
    // Kinds are listed in value order. For example, 12 cells of value 5 print as "  12 x CODE   5
    // NAME".
    for (int value = 1; value <= 100; ++value)
        if (counts[value])
            std::printf("%4d x %-3s %3d %s\n", counts[value], block_code(value).c_str(), value, block_name(value));
    if (others) std::printf("%4d cells outside 0..100\n", others);
    std::printf("required %d\nempty %d\n", required, counts[0]);
    return 0;
}

int autoplay(int argc, char** argv) {
    AutoplayOptions options;
    const char* file = nullptr;
    // Reading starts after the command word. An option given last without its value fails the `i +
    // 1 < argc` test and is then taken as the stage file if none is set yet.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--max-passes") == 0 && i + 1 < argc)
            options.max_passes = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--draw") == 0)
            options.draw = true;
        else if (std::strcmp(argv[i], "--read-frames") == 0)
            options.draw = true, options.read_frames = true;
        else if (std::strcmp(argv[i], "--last-frame") == 0 && i + 1 < argc)
            options.draw = true, options.last_frame = std::filesystem::absolute(argv[++i]).string();
        else if (std::strcmp(argv[i], "--balls") == 0 && i + 1 < argc)
            options.balls = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--mouse-step") == 0 && i + 1 < argc)
            options.mouse_step = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--reaction") == 0 && i + 1 < argc)
            options.reaction_passes = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--aim-error") == 0 && i + 1 < argc)
            options.aim_error = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc)
            options.record = std::filesystem::absolute(argv[++i]).string();
        else if (!file)
            file = argv[i];
        else
            return fail("autoplay takes one stage file");
    }
    if (!file) return fail("autoplay takes one stage file");
    // The three counts must be at least 1. The reaction delay and the aim error are bounded next.
    if (options.max_passes < 1 || options.balls < 1 || options.mouse_step < 1)
        return fail("--max-passes, --balls and --mouse-step take a number of 1 or more");
    if (options.reaction_passes < 0 || options.reaction_passes > 16 || options.aim_error < 0 || options.aim_error > 200)
        return fail("--reaction takes 0 to 16 passes and --aim-error 0 to 200 pixels");
    // clock() measures CPU time for the whole autoplay_stage call, setup included, whereas
    // play_seconds counts only the game's passes.
    std::clock_t start = std::clock();
    AutoplayResult result = autoplay_stage(file, options);
    // Exit 2 for a stage that could not be played at all, apart from 1 for not cleared.
    if (!result.error.empty()) return fail(result.error), 2;
    double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // parse_autoplay_line reads this prefix, "FILE: cleared|failed in P passes, S shots, score N",
    // so its wording and order must stay as they are. Later fields are only appended.
    std::printf("%s: %s in %d passes, %d shots, score %d (cpu %.3f s, play %.3f s)", file,
                result.cleared ? "cleared" : "failed", result.passes, result.shots, result.score, seconds,
                result.play_seconds);
    if (!result.cleared) std::printf(", %d blocks left", result.blocks_left);
    std::printf(", %d balls in play", result.balls_left);
    // The lost-ball counts are printed only when the player is slowed or made to miss.
    if (options.reaction_passes > 0 || options.aim_error > 0)
        std::printf(", %d of %d balls lost", result.balls_lost, result.balls_played);
    std::printf("\n");
    return result.cleared ? 0 : 1;
}

int render(const char* stage_path, const char* png_path, bool card) {
    std::error_code ec;
    // The PNG path is made absolute here, against the directory the tool was started in. If that
    // fails, it is reported as a write error.
    std::string out = std::filesystem::absolute(png_path, ec).string();
    if (ec) return fail(std::string("cannot write ") + png_path);
    std::string error = card ? render_card(stage_path, out) : render_stage(stage_path, out);
    if (!error.empty()) return fail(error);
    return 0;
}

void usage() {
    std::fprintf(stderr,
                 "usage: vrexion-stage compile TEXT FILE.vrex\n"
                 "       vrexion-stage decompile FILE.vrex\n"
                 "       vrexion-stage info FILE.vrex\n"
                 "       vrexion-stage render FILE.vrex OUT.png   (run in a game directory)\n"
                 "       vrexion-stage card FILE.vrex OUT.png     (its stage select card; in a game directory)\n"
                 "       vrexion-stage autoplay [--seed N] [--max-passes N] [--balls N] [--mouse-step N] [--draw]\n"
                 "                             [--read-frames] [--reaction N] [--aim-error N]\n"
                 "                             [--last-frame OUT.png] [--record OUT.vrxr] FILE.vrex\n"
                 "       vrexion-stage replay FILE.vrxr\n"
                 "       vrexion-stage set check DIR|FILE.vrexset   (run in a game directory: checks every file of\n"
                 "                             the set, autoplays each stage at seeds 1, 2 and 3, writes proof.md;\n"
                 "                             exits 0 proven, 1 not)\n"
                 "       vrexion-stage set pack DIR OUT.vrexset\n"
                 "       vrexion-stage set unpack FILE.vrexset DIR\n"
                 "           (run in a game directory; autoplay exits 0 cleared, 1 not cleared, 2 error;\n"
                 "            replay exits 0 ended as recorded, 1 diverged, 2 refused)\n");
}

// Each command needs its exact argument count. Any mismatch falls through to usage and exit 2.
int run(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "compile" && argc == 4) return compile(argv[2], argv[3]);
    if (command == "decompile" && argc == 3) return decompile(argv[2]);
    if (command == "info" && argc == 3) return info(argv[2]);
    if (command == "render" && argc == 4) return render(argv[2], argv[3], false);
    if (command == "card" && argc == 4) return render(argv[2], argv[3], true);
    if (command == "autoplay") return autoplay(argc, argv);
    // set_command gives -1 for arguments it does not accept. The checks then fall through, and
    // since "set" matches no later command, usage is shown.
    if (command == "set")
        if (const int status = set_command(argc, argv); status >= 0) return status;
    if (command == "replay" && argc == 3) {
        std::string line;
        int status = play_replay_file(argv[2], line);
        // A refused replay goes to stderr with exit 2. Otherwise the end line goes to stdout, with
        // 0 for ended as recorded or 1 for diverged.
        if (status == 2) return fail(std::string(argv[2]) + ": " + line), 2;
        std::printf("%s: %s\n", argv[2], line.c_str());
        return status;
    }
    usage();
    return 2;
}

}  // namespace

// SIGINT and SIGTERM end a render or an autoplay at the next pass, with its
// temporary game folder removed.
int main(int argc, char** argv) {
    // The signal watch is set before any command starts, so a stop arriving during the run is
    // seen.
    kit_watch_stop_signals();
    const int status = run(argc, argv);
    if (const int signal_number = kit_stop_signal(); signal_number != 0) {
        std::fprintf(stderr, "vrexion-stage: stopped by signal %d\n", signal_number);
        // A caught signal overrides the command's status with 128 plus its number, the shell
        // convention: SIGINT, 2, exits 130.
        return 128 + signal_number;
    }
    return status;
}
