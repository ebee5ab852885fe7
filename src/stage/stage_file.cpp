// Stage files: the stage record read and written whole, byte for byte.
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/failure_notice.h"
#include "core/game_mode.h"
#include "core/shared_state.h"
#include "kit/kit.h"
#include "stage/stage_record.h"

static_assert(std::endian::native == std::endian::little,
              "stage files are the little-endian memory image of the record");

namespace {

// "System\Data_NN.vrex" for every built-in stage, built once.
char builtin_names[100][22];
bool builtin_names_ready = false;

void build_builtin_names() {
    for (int i = 0; i < 100; ++i)
        std::snprintf(builtin_names[i], sizeof builtin_names[i], "System\\Data_%02d.vrex", i + 1);
    builtin_names_ready = true;
}

}  // namespace

char stage_file_error[96] = "";

const char* builtin_stage_path(int stage_index) {
    if (!builtin_names_ready) build_builtin_names();
    if (stage_index < 0 || stage_index >= 100) return nullptr;
    return builtin_names[stage_index];
}

bool read_stage_file(const char* path) {
    StageRecord read{};
    if (!read_stage_file_into(path, read)) return false;
    stage_record = read;
    return true;
}

bool read_stage_file_into(const char* path, StageRecord& out) {
    if (path == nullptr || path[0] == '\0') {
        std::snprintf(stage_file_error, sizeof stage_file_error, "no file named");
        return false;
    }
    FILE* file = kit_fopen(path, "rb");
    if (file == nullptr) {
        // The regular-file open refuses folders, pipes and devices alike.
        std::snprintf(stage_file_error, sizeof stage_file_error, "%s",
                      errno == EISDIR ? "not a regular file" : std::strerror(errno));
        return false;
    }
    // A file shorter than the record is refused like one that cannot be
    // read, leaving the record as it was (filling only its start would mix
    // two stages); a longer one is cut at the record's size.
    StageRecord read{};
    const size_t got = std::fread(&read, 1, sizeof read, file);
    const bool failed = std::ferror(file) != 0;
    const int error_number = errno;
    std::fclose(file);
    if (got != sizeof read) {
        if (failed)
            std::snprintf(stage_file_error, sizeof stage_file_error, "%s", std::strerror(error_number));
        else
            std::snprintf(stage_file_error, sizeof stage_file_error, "%zu bytes, a stage file has %zu", got,
                          sizeof read);
        return false;
    }
    out = read;
    return true;
}

bool write_stage_file(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    // A failed write leaves the old file intact and is told to the player.
    if (kit_write_file_atomic(path, &stage_record, sizeof stage_record)) return true;
    report_write_failure("the stage file", path, errno);
    return false;
}

void load_builtin_stage(int stage_index) {
    const char* path = builtin_stage_path(stage_index);
    // An index outside 0..99 has no file: treated like a missing one.
    if (path == nullptr) {
        char name[40];
        std::snprintf(name, sizeof name, "built-in stage %d", stage_index + 1);
        enter_error_screen(MODE_DATA_ERROR, name, "there is no such stage");
    } else if (!read_stage_file(path)) {
        enter_error_screen(MODE_DATA_ERROR, path, stage_file_error);
    }
    if (stage_record.stage_kind != kBuiltinStageKind)
        enter_error_screen(MODE_DATA_ERROR, path, "not a built-in stage");
}
