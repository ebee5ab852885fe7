/*
 * Implements the Script builder: each method appends lines to the script text and returns the
 * script for chaining, while `trace` also counts dumps so `run` can read back trace0.json up to
 * the last one after the headless runner has executed the whole text in the game directory. Sound
 * files are written into that directory as they are added, before `run`. The destructor deletes
 * the directory only when no test failure has been recorded.
 */
#include "frontend_script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace frontend_test {

Script::Script(bool with_assets) : dir_(vrexion_test::make_game_dir(with_assets)) {}

// An empty directory name means there is nothing to remove.
Script::~Script() {
    if (::testing::Test::HasFailure() || dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

Script& Script::sound_file(const std::string& path, int milliseconds) {
    // Backslashes become slashes so the game's asset name nests under the directory, e.g.
    // "image\\SE\\SE02.mp3" becomes dir_/image/SE/SE02.mp3.
    std::string native = path;
    for (char& c : native)
        if (c == '\\') c = '/';
    std::filesystem::path full = std::filesystem::path(dir_) / native;
    std::filesystem::create_directories(full.parent_path());
    vrexion_test::write_bytes(full.string(), vrexion_test::silent_sound(milliseconds));
    return *this;
}

Script& Script::front_end_music() {
    sound_file("image\\SE\\SE02.mp3", 1000);
    for (const char* track : {"Sound01", "Sound02", "Sound03", "Sound04"})
        sound_file(std::string("image\\Sound\\") + track + ".mp3", 500);
    for (const char* effect : {"SE01", "SE03", "SE08"})
        sound_file(std::string("image\\SE\\") + effect + ".mp3", 40);
    return *this;
}

Script& Script::line(const std::string& text) {
    text_ += text + "\n";
    return *this;
}

Script& Script::down(const Keys& keys) {
    for (const char* key : keys) line(std::string("down ") + key);
    return *this;
}

Script& Script::up(const Keys& keys) {
    for (const char* key : keys) line(std::string("up ") + key);
    return *this;
}

Script& Script::skip(int count) { return line("run " + std::to_string(count)); }

Script& Script::trace(int count) {
    for (int i = 0; i < count; ++i) {
        line("run 1");
        // The post-increment numbers the first dump trace0.json, which is the scheme `run` reads
        // back.
        line("dump trace" + std::to_string(dumps_++) + ".json");
    }
    return *this;
}

Script& Script::tap(const Keys& keys) { return hold(keys, 1); }

Script& Script::hold(const Keys& keys, int count) {
    down(keys);
    trace(count);
    // The keys are released after the traced passes, so a tap holds them for exactly one pass.
    return up(keys);
}

std::vector<json> Script::run() {
    vrexion_test::ScriptResult result = vrexion_test::run_script(dir_, text_);
    EXPECT_EQ(result.status, 0) << result.output;
    std::vector<json> dumps;
    for (int i = 0; i < dumps_; ++i) {
        dumps.push_back(vrexion_test::read_dump(dir_ + "/trace" + std::to_string(i) + ".json"));
    }
    return dumps;
}

int32_t word_at(const std::vector<unsigned char>& bytes, int index) {
    size_t at = static_cast<size_t>(index) * 4;
    // A word running past the end gives INT32_MIN; with 8 bytes, index 2 starts at 8 and needs 12.
    if (at + 4 > bytes.size()) return INT32_MIN;
    // The top byte is widened to uint32_t before the shift by 24, so a byte of 0x80 or more is not
    // shifted into the sign bit of int.
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}

}  // namespace frontend_test
