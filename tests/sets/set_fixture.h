// Small stage sets written to a folder or packed, for the set tests.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "stage/stage_record.h"
#include "test_support.h"

namespace set_test {

// A player's stage whose cells all hold `value` in the first `cells` cells.
inline std::vector<unsigned char> stage_bytes(int32_t value, int cells = 10) {
    StageRecord stage{};
    stage.stage_kind = kUserStageKind;
    stage.bar_half_width = 60;
    stage.ball_speed = 4;
    for (int i = 0; i < cells; ++i) stage.cell_grid[i] = value;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&stage);
    return std::vector<unsigned char>(bytes, bytes + sizeof stage);
}

inline std::vector<unsigned char> text_bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

// set.ini naming the stages in order.
inline std::string ini_of(const std::vector<std::string>& stages, const std::string& title = "Test Set") {
    std::string text = "title = " + title + "\nauthor = Tester\ndescription = For tests\nversion = 2\n";
    for (const std::string& name : stages) text += "stage = " + name + "\n";
    return text;
}

struct SetFile {
    std::string name;
    std::vector<unsigned char> bytes;
};

// Writes the files into a new folder `name` under `parent`; returns its path.
inline std::string write_set_folder(const std::string& parent, const std::string& name,
                                    const std::vector<SetFile>& files) {
    const std::string folder = parent + "/" + name;
    std::string command = "mkdir -p '" + folder + "'";
    if (std::system(command.c_str()) != 0) return "";
    for (const SetFile& file : files) vrexion_test::write_bytes(folder + "/" + file.name, file.bytes);
    return folder;
}

// Packs the files as a .vrexset at `path`.
inline bool write_packed_set(const std::string& path, const std::vector<SetFile>& files, bool compress = true) {
    std::vector<ArchiveInputFile> inputs;
    for (const SetFile& file : files) inputs.push_back({file.name, std::vector<uint8_t>(file.bytes.begin(), file.bytes.end())});
    std::vector<uint8_t> out;
    std::string error;
    ArchiveBuildOptions options;
    options.compress = compress;
    if (!archive_build(inputs, options, out, error)) return false;
    vrexion_test::write_bytes(path, std::vector<unsigned char>(out.begin(), out.end()));
    return true;
}

}  // namespace set_test
