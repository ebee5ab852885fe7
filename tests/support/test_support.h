// Helpers shared by the tests: temporary game directories, the headless
// script runner, and reading its dumps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vrexion_test {

// A fresh empty directory under the system's temporary folder.
std::string make_temp_dir();

// A temporary game directory with a System/ folder. With `with_assets`,
// the generated pictures and sounds of the build are linked in (image/
// and image.pack when they exist) and the built-in stages copied.
std::string make_game_dir(bool with_assets = true);

struct ScriptResult {
    int status = -1;        // exit status of vrexion-script
    std::string output;     // stdout and stderr together
};
// Runs `script` (the text of a script) with vrexion-script in `dir`.
ScriptResult run_script(const std::string& dir, const std::string& script);

// The state dump (`dump FILE`) at `path`, parsed. A missing or broken dump
// gives a discarded value: `contains` says false and reading a field fails.
nlohmann::json read_dump(const std::string& path);
// Runs `script` in `dir`, expects it to end with status 0, then dumps the
// state and returns it; `result`, when given, gets the run's result.
nlohmann::json run_and_dump(const std::string& dir, const std::string& script, ScriptResult* result = nullptr);

std::string read_text(const std::string& path);
std::vector<unsigned char> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes);
bool file_exists(const std::string& path);

// Writes a width x height RGBA PNG; `colour(x, y, rgba)` fills each pixel's
// four bytes. Returns false when the file cannot be written.
bool write_rgba_png(const std::string& path, int width, int height,
                    const std::function<void(int x, int y, uint8_t* rgba)>& colour);

// A mono 16-bit PCM WAV of `milliseconds`: silent at 8 kHz, or a soft
// 44.1 kHz tone. The kit's decoder recognises the format by its header
// whatever the file is called, so either stands in for any of the game's
// sounds.
std::vector<unsigned char> silent_sound(int milliseconds);
std::vector<unsigned char> tone_sound(int milliseconds);

// Path of a build executable, e.g. bin_path("vrexion-pack").
std::string bin_path(const std::string& name);

// A program started in the background (stdout and stderr to `output`), in
// `dir`, with the environment's TMPDIR set to `temp_dir` when given. With
// `unprivileged`, a test running as root runs it as the user nobody.
struct Child {
    int pid = -1;
};
Child start_program(const std::vector<std::string>& argv, const std::string& dir, const std::string& output,
                    const std::string& temp_dir = "", bool unprivileged = false);
// Waits up to `seconds` for the program to end; its exit status, 256 +
// the signal when a signal killed it, or -1 when it was still running (it
// is then killed).
int wait_program(Child child, double seconds);

}  // namespace vrexion_test
