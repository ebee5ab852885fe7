/*
 * Helpers that the tests use to make temporary game directories, run the build's executables and
 * read or write files. The script runner writes the script into the directory, runs vrexion-script
 * through the shell with stdout and stderr sent to a file, and then reads that file back.
 * run_and_dump adds a dump command to the script and parses the JSON the run writes. start_program
 * forks and execs a program directly, and wait_program polls it until a deadline. wav_sound and
 * write_rgba_png build sound and picture inputs.
 */
#include "test_support.h"

#include <fcntl.h>
#include <png.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace vrexion_test {

// mkdtemp rewrites the XXXXXX in place, so it needs a writable, null-terminated copy; on failure
// the result is an empty string.
std::string make_temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "vrexion-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}

// Assets are linked, not copied, while the stages are copied so that a test can overwrite them
// without touching the build.
std::string make_game_dir(bool with_assets) {
    std::string dir = make_temp_dir();
    fs::create_directories(fs::path(dir) / "System");
    if (!with_assets) return dir;
    fs::path game(VREXION_GAME_DIR);
    if (fs::exists(game / "image")) fs::create_directory_symlink(game / "image", fs::path(dir) / "image");
    if (fs::exists(game / "image.pack")) fs::create_symlink(game / "image.pack", fs::path(dir) / "image.pack");
    if (fs::exists(game / "System")) {
        for (const auto& entry : fs::directory_iterator(game / "System")) {
            if (entry.path().extension() == ".vrex")
                fs::copy_file(entry.path(), fs::path(dir) / "System" / entry.path().filename());
        }
    }
    return dir;
}

std::string bin_path(const std::string& name) { return std::string(VREXION_BIN_DIR) + "/" + name; }

ScriptResult run_script(const std::string& dir, const std::string& script) {
    std::string script_path = dir + "/test.script";
    {
        // The stream closes at the end of this block, so the script is complete on disk before
        // vrexion-script reads it.
        std::ofstream out(script_path);
        out << script;
    }
    std::string output_path = dir + "/test.script.out";
    std::string command = "'" + bin_path("vrexion-script") + "' --dir '" + dir + "' '" + script_path + "' > '" +
                          output_path + "' 2>&1";
    ScriptResult result;
    int raw = std::system(command.c_str());
    // A run ended by a signal reports -1 instead of an exit code.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.output = read_text(output_path);
    return result;
}

// With exceptions turned off, a missing or broken file parses to a discarded value and nothing is
// thrown.
nlohmann::json read_dump(const std::string& path) { return nlohmann::json::parse(read_text(path), nullptr, false); }

nlohmann::json run_and_dump(const std::string& dir, const std::string& script, ScriptResult* result) {
    const std::string dump = dir + "/state.json";
    ScriptResult run = run_script(dir, script + "\ndump " + dump + "\n");
    // EXPECT and not ASSERT, so the dump is still read and returned after a failed run.
    EXPECT_EQ(run.status, 0) << run.output;
    if (result) *result = run;
    return read_dump(dump);
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) { return fs::exists(path); }

namespace {

// A mono 16-bit PCM WAV of `milliseconds` at `rate`, sample i being `sample(i)`.
std::vector<unsigned char> wav_sound(int milliseconds, uint32_t rate, const std::function<int16_t(uint32_t)>& sample) {
    // For example, 100 ms at 8000 Hz gives 800 samples and 1600 data bytes.
    const uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    const uint32_t data_bytes = samples * 2;
    std::vector<unsigned char> out;
    auto put_le = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    auto put_text = [&out](const char* text) { out.insert(out.end(), text, text + std::strlen(text)); };
    put_text("RIFF");
    // The RIFF size counts everything after its first 8 bytes: the 36 bytes of header that remain
    // plus the sample data.
    put_le(36 + data_bytes, 4);
    put_text("WAVEfmt ");
    put_le(16, 4);
    put_le(1, 2);         // PCM
    put_le(1, 2);         // mono
    put_le(rate, 4);
    put_le(rate * 2, 4);  // bytes per second
    put_le(2, 2);         // block align
    put_le(16, 2);        // bits per sample
    put_text("data");
    put_le(data_bytes, 4);
    // The cast to uint16_t keeps the two's complement bits of negative samples, which are then
    // written little-endian.
    for (uint32_t i = 0; i < samples; ++i) put_le(static_cast<uint16_t>(sample(i)), 2);
    return out;
}

}  // namespace

std::vector<unsigned char> silent_sound(int milliseconds) {
    return wav_sound(milliseconds, 8000, [](uint32_t) { return int16_t(0); });
}

std::vector<unsigned char> tone_sound(int milliseconds) {
    return wav_sound(milliseconds, 44100, [](uint32_t i) { return static_cast<int16_t>(1000 * std::sin(i * 0.06)); });
}

bool write_rgba_png(const std::string& path, int width, int height,
                    const std::function<void(int x, int y, uint8_t* rgba)>& colour) {
    // Row-major, four bytes per pixel; the callback writes each pixel in place.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) colour(x, y, &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    png_image image;
    // libpng's simplified API needs a zeroed struct with its version set before any write.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows; the library returns non-zero on success.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

}  // namespace vrexion_test

namespace vrexion_test {

Child start_program(const std::vector<std::string>& argv, const std::string& dir, const std::string& output,
                    const std::string& temp_dir, bool unprivileged) {
    Child child;
    child.pid = ::fork();
    // The parent returns at once with the pid, or -1 when fork fails; only the child runs past
    // this line.
    if (child.pid != 0) return child;
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    constexpr uid_t kNobody = 65534;
    // Groups and gid are dropped before the uid, because after setuid the process can no longer
    // change them.
    if (unprivileged && ::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(125);
    // Exit codes 125, 126 and 127 tell apart failures to drop privileges, to change directory and
    // to exec.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    if (!temp_dir.empty()) ::setenv("TMPDIR", temp_dir.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv needs a null-terminated argument array and uses argv[0] as a path, without a PATH
    // search.
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

int wait_program(Child child, double seconds) {
    // A pid of 0 or less covers a failed fork.
    if (child.pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(child.pid, &status, WNOHANG) == 0) {
        // A program past the deadline is killed and then reaped, so no zombie is left.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Death by signal maps to 256 plus the signal, above every exit code from 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
}

}  // namespace vrexion_test
