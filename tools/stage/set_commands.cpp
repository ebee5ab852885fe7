// vrexion-stage set check|pack|unpack: proving a stage set clearable,
// packing a set folder as one .vrexset file and unpacking one.
#include "set_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "kit/kit.h"
#include "stage/block_kinds.h"
#include "stage/stage_set.h"
#include "stage_table_rows.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kProofSeeds[] = {1, 2, 3};

int fail(const std::string& message) {
    std::fprintf(stderr, "vrexion-stage: %s\n", message.c_str());
    return 1;
}

// Opens the set and loads every stage; every problem is told.
bool open_and_check(const char* path, StageSet& set, std::vector<StageRecord>& stages) {
    std::string error;
    if (!open_stage_set(path, set, error)) return fail(error), false;
    const std::vector<std::string> problems = check_set_stages(set, stages);
    for (const std::string& problem : problems) fail(problem);
    return problems.empty();
}

// The set's files as archive input: set.ini, its stages, and proof.md
// when given (`proof`) or when the set has one.
std::vector<ArchiveInputFile> set_files(const StageSet& set, const std::vector<StageRecord>& stages,
                                        const std::string* proof) {
    std::vector<ArchiveInputFile> files;
    std::vector<uint8_t> ini;
    std::string error;
    if (!read_set_file(set, kSetIniName, ini, kMaxSetIniBytes, error)) {
        const std::string text = format_set_ini(set.info);
        ini.assign(text.begin(), text.end());
    }
    files.push_back({kSetIniName, ini});
    for (size_t i = 0; i < stages.size(); ++i) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&stages[i]);
        files.push_back({set.info.stage_names[i], std::vector<uint8_t>(bytes, bytes + sizeof(StageRecord))});
    }
    std::vector<uint8_t> old_proof;
    if (proof) files.push_back({kSetProofName, std::vector<uint8_t>(proof->begin(), proof->end())});
    else if (read_set_file(set, kSetProofName, old_proof, kMaxSetProofBytes, error))
        files.push_back({kSetProofName, old_proof});
    return files;
}

bool write_packed(const std::vector<ArchiveInputFile>& files, const char* out_path) {
    std::vector<uint8_t> archive;
    std::string error;
    if (!archive_build(files, ArchiveBuildOptions(), archive, error)) return fail(std::string(out_path) + ": " + error), false;
    if (!kit_write_file_atomic(out_path, archive.data(), archive.size()))
        return fail(std::string("cannot write ") + out_path + ": " + std::strerror(errno)), false;
    return true;
}

std::string quoted(const std::string& text) {
#ifdef _WIN32
    return "\"" + text + "\"";
#else
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
#endif
}

// Each autoplay runs in a process of its own, as autoplay_all.sh runs them:
// a run starts the whole game and must not inherit another run's state.
std::string autoplay_line(const std::string& tool, const std::string& stage_file, unsigned seed) {
    const std::string command =
        quoted(tool) + " autoplay --seed " + std::to_string(seed) + " " + quoted(stage_file) + " 2>&1";
    std::string line;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) line += buffer;
        pclose(pipe);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string this_program(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::canonical("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return self.string();
}

int check(const char* path, const char* argv0) {
    StageSet set;
    std::vector<StageRecord> stages;
    if (!open_and_check(path, set, stages)) return 1;
    std::error_code ec;
    std::random_device entropy;
    const fs::path work = fs::temp_directory_path(ec) / ("vrexion-set-check-" + std::to_string(entropy()));
    if (!fs::create_directory(work, ec)) return fail("cannot make a temporary folder");
    const std::string tool = this_program(argv0);
    std::vector<TableRow> rows;
    bool all_cleared = true;
    for (size_t i = 0; i < stages.size(); ++i) {
        const std::string file = (work / set.info.stage_names[i]).string();
        if (!kit_write_file_atomic(file.c_str(), &stages[i], sizeof stages[i])) {
            fs::remove_all(work, ec);
            return fail("cannot write " + file);
        }
        TableRow row;
        row.number = int(i) + 1;
        row.title = set.info.stage_names[i];
        row.stage = stages[i];
        for (unsigned seed : kProofSeeds) {
            const std::string line = autoplay_line(tool, file, seed);
            AutoplayLine result;
            if (!parse_autoplay_line(line, result)) {
                fs::remove_all(work, ec);
                return fail(set.info.stage_names[i] + ": autoplay failed: " + line);
            }
            all_cleared = all_cleared && result.cleared;
            row.runs.push_back({seed, result});
            std::printf("%s seed %u: %s\n", set.info.stage_names[i].c_str(), seed, result.cleared ? "cleared" : "NOT cleared");
            std::fflush(stdout);
        }
        rows.push_back(row);
    }
    fs::remove_all(work, ec);

    std::string proof = "# " + set.info.title + " by " + set.info.author + "\n\n";
    proof += "Generated by `vrexion-stage set check`. Do not edit by hand.\n\n";
    proof += "The autoplayer (`vrexion-stage autoplay`) plays each stage from a ball stock of 11\n"
             "through the real game loop, with a player's inputs only, at seeds 1, 2 and 3.\n"
             "Passes are frames of play at 40 a second; time is passes / 40.\n\n";
    proof += format_stage_table(rows);
    proof += "\n";
    if (all_cleared) proof += proof_line(stages) + "\n";
    else proof += "Not proven: a stage was not cleared at every seed.\n";

    std::vector<uint8_t> bytes(proof.begin(), proof.end());
    if (set.packed) {
        if (!write_packed(set_files(set, stages, &proof), set.path.c_str())) return 1;
    } else {
        const std::string out = (fs::path(set.path) / kSetProofName).string();
        if (!kit_write_file_atomic(out.c_str(), bytes.data(), bytes.size())) return fail("cannot write " + out);
    }
    std::printf("%s: %s\n", path, all_cleared ? "proven, every stage cleared at every seed" : "NOT proven");
    return all_cleared ? 0 : 1;
}

int pack(const char* folder, const char* out_path) {
    StageSet set;
    std::vector<StageRecord> stages;
    if (kit_is_file(folder) || is_packed_set_path(folder)) return fail(std::string(folder) + ": not a set folder");
    if (!open_and_check(folder, set, stages)) return 1;
    if (!write_packed(set_files(set, stages, nullptr), out_path)) return 1;
    return 0;
}

int unpack(const char* file, const char* folder) {
    StageSet set;
    std::vector<StageRecord> stages;
    if (!is_packed_set_path(file)) return fail(std::string(file) + ": not a .vrexset file");
    if (!open_and_check(file, set, stages)) return 1;
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_empty(folder, ec))
        return fail(std::string(folder) + ": already there and not empty");
    if (!kit_make_directories(folder)) return fail(std::string("cannot make ") + folder);
    // Only set.ini, the stages it names and proof.md come out: every name
    // was checked to be a plain file name, so nothing lands outside.
    for (const ArchiveInputFile& entry : set_files(set, stages, nullptr)) {
        const std::string out = (fs::path(folder) / entry.path).string();
        if (!kit_write_file_atomic(out.c_str(), entry.data.data(), entry.data.size()))
            return fail("cannot write " + out);
    }
    return 0;
}

}  // namespace

int set_command(int argc, char** argv) {
    const std::string verb = argc > 2 ? argv[2] : "";
    if (verb == "check" && argc == 4) return check(argv[3], argv[0]);
    if (verb == "pack" && argc == 5) return pack(argv[3], argv[4]);
    if (verb == "unpack" && argc == 5) return unpack(argv[3], argv[4]);
    return -1;
}
