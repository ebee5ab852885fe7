// libFuzzer target for stage sets. The first byte chooses the form: even,
// the rest is a set folder's set.ini (its stages missing); odd, the rest is
// the plain content of a packed set (scrambled here with the built-in key).
// The set is opened, every stage loaded and checked, and its proof matched.
// Everything stays in memory: the layer opens its files through this
// target's opener, which knows only the two paths below.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_format.h"
#include "stage/stage_set.h"

namespace {

constexpr const char* kFolder = "/vrexion-fuzz-memory/set";
constexpr const char* kIniPath = "/vrexion-fuzz-memory/set/set.ini";
constexpr const char* kPackedPath = "/vrexion-fuzz-memory/set.vrexset";
std::vector<uint8_t> ini_bytes, packed_bytes;

FILE* open_in_memory(const char* path, uint64_t* size) {
    std::vector<uint8_t>* bytes = nullptr;
    if (std::strcmp(path, kIniPath) == 0) bytes = &ini_bytes;
    if (std::strcmp(path, kPackedPath) == 0) bytes = &packed_bytes;
    if (!bytes) {
        errno = ENOENT;
        return nullptr;
    }
    *size = bytes->size();
    static uint8_t empty = 0;
    return fmemopen(bytes->empty() ? &empty : bytes->data(), bytes->size(), "rb");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    archive_set_file_opener(open_in_memory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool packed = data[0] % 2 == 1;
    std::vector<uint8_t>& bytes = packed ? packed_bytes : ini_bytes;
    bytes.assign(data + 1, data + size);
    if (packed) {
        uint8_t key[kArchiveKeySize];
        archive_default_key(key);
        archive_scramble(bytes.data(), bytes.size(), 0, key);
    }
    StageSet set;
    std::string error;
    if (open_stage_set(packed ? kPackedPath : kFolder, set, error)) {
        if (set.info.title.empty() || set.info.author.empty() || set.info.stage_names.empty()) __builtin_trap();
        for (const std::string& name : set.info.stage_names)
            if (!set_stage_name_allowed(name)) __builtin_trap();
        std::vector<StageRecord> stages;
        const std::vector<std::string> problems = check_set_stages(set, stages);
        if (problems.empty()) set_proof_matches(set, stages);
        // What set.ini says reads back the same.
        const std::string text = format_set_ini(set.info);
        StageSetInfo again;
        if (!parse_set_ini(reinterpret_cast<const uint8_t*>(text.data()), text.size(), again, error) ||
            again.stage_names != set.info.stage_names || again.title != set.info.title)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    ini_bytes.clear();
    packed_bytes.clear();
    return 0;
}
