// The generated sounds: every file of the catalogue and the music table is
// a decodable MP3 of the right length, not clipped, not silent; effects end
// without a silent tail; and the generator gives the same bytes every run.
#include <gtest/gtest.h>
#include <mpg123.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct Decoded {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    size_t frames = 0;
    float peak = 0;           // highest absolute sample
    double rms = 0;           // over the whole file, all channels
    double trailing_quiet = 0; // seconds at the end below -60 dBFS
    double seconds() const { return rate ? double(frames) / rate : 0; }
};

// Decodes with libmpg123 (gapless: the encoder's delay and padding are cut
// as the file's Info frame says) into 32-bit floats.
Decoded decode(const std::string& path) {
    Decoded d;
    int err = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return d;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        mpg123_delete(mh);
        return d;
    }
    int encoding = 0;
    if (mpg123_getformat(mh, &d.rate, &d.channels, &encoding) != MPG123_OK || d.channels < 1) {
        mpg123_close(mh);
        mpg123_delete(mh);
        return d;
    }
    std::vector<float> buf(16384);
    double sum = 0;
    size_t samples = 0, last_loud = 0;
    for (;;) {
        size_t got = 0;
        int r = mpg123_read(mh, reinterpret_cast<unsigned char*>(buf.data()), buf.size() * sizeof(float), &got);
        for (size_t i = 0; i < got / sizeof(float); ++i, ++samples) {
            float a = std::fabs(buf[i]);
            d.peak = std::max(d.peak, a);
            sum += double(a) * a;
            if (a >= 0.001f) last_loud = samples;
        }
        if (r == MPG123_DONE) {
            d.ok = true;
            break;
        }
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    d.frames = samples / d.channels;
    d.rms = samples ? std::sqrt(sum / samples) : 0;
    d.trailing_quiet = double(samples - 1 - last_loud) / d.channels / d.rate;
    return d;
}

std::string game_file(const std::string& relative) { return std::string(VREXION_GAME_DIR) + "/image/" + relative; }

struct Expected {
    std::string file;   // under image/
    double min_s, max_s;
    bool effect;        // a short sound effect: must end without a silent tail
};

std::vector<Expected> catalogue() {
    std::vector<Expected> e;
    for (int n = 1; n <= 16; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "SE%02d.mp3", n);
        if (n == 2) e.push_back({std::string("SE/") + name, 3.0, 5.0, false});        // boot jingle
        else if (n == 4) e.push_back({std::string("SE/") + name, 0.01, 0.15, true});  // constant soft tick
        else if (n == 6) e.push_back({std::string("SE/") + name, 1.5, 3.0, true});    // clear fanfare
        else e.push_back({std::string("SE/") + name, 0.03, 3.0, true});
    }
    for (int n = 1; n <= 15; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Sound/Sound%02d.mp3", n);
        e.push_back({name, 40.0, 90.0, false});
    }
    e.push_back({"Sound/SoundA_1.mp3", 40.0, 90.0, false});
    e.push_back({"Sound/End.mp3", 47.0, 49.0, false});
    return e;
}

TEST(Soundgen, EveryFileDecodesWithItsLengthAndLevel) {
    for (const Expected& e : catalogue()) {
        SCOPED_TRACE(e.file);
        Decoded d = decode(game_file(e.file));
        ASSERT_TRUE(d.ok) << "missing or not an MP3";
        EXPECT_EQ(d.rate, 44100);
        EXPECT_GE(d.seconds(), e.min_s);
        EXPECT_LE(d.seconds(), e.max_s);
        EXPECT_LT(d.peak, 1.0f) << "clips";
        EXPECT_GT(d.rms, 0.01) << "nearly silent";
        if (e.effect) {
            EXPECT_LT(d.trailing_quiet, 0.1) << "silent tail";
        }
    }
}

TEST(Soundgen, EncoderDelayAndPaddingAreCut) {
    // The ending is composed to last exactly 48 s; a decoder that honours
    // the Info frame gets exactly that, without the encoder's extra frames.
    Decoded d = decode(game_file("Sound/End.mp3"));
    ASSERT_TRUE(d.ok);
    EXPECT_NEAR(d.seconds(), 48.0, 0.005);
}

TEST(Soundgen, MusicIsLouderThanTheSoftTick) {
    // The tick plays all the time under the music and must stay in the background.
    Decoded tick = decode(game_file("SE/SE04.mp3"));
    Decoded music = decode(game_file("Sound/Sound05.mp3"));
    ASSERT_TRUE(tick.ok && music.ok);
    EXPECT_LT(tick.peak, music.peak);
}

TEST(Soundgen, SameBytesOnEveryRun) {
    const std::vector<std::string> names = {"SE02", "SE05", "SE12", "Sound05"};
    std::string dirs[2] = {vrexion_test::make_temp_dir(), vrexion_test::make_temp_dir()};
    for (const auto& dir : dirs) {
        std::string command = "'" + vrexion_test::bin_path("vrexion-soundgen") + "' '" + dir + "'";
        for (const auto& n : names) command += " --only " + n;
        command += " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    for (const auto& n : names) {
        std::string rel = (n.rfind("SE", 0) == 0 ? "SE/" : "Sound/") + n + ".mp3";
        SCOPED_TRACE(rel);
        auto a = vrexion_test::read_bytes(dirs[0] + "/image/" + rel);
        auto b = vrexion_test::read_bytes(dirs[1] + "/image/" + rel);
        auto built = vrexion_test::read_bytes(game_file(rel));
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b);
        EXPECT_EQ(a, built) << "differs from the file the build generated";
    }
}

TEST(Soundgen, RejectsBadArgumentsAndUnwritableOutput) {
    std::string bin = "'" + vrexion_test::bin_path("vrexion-soundgen") + "'";
    std::string dir = vrexion_test::make_temp_dir();
    for (const std::string& args : {std::string(""), " '" + dir + "' --only NoSuchSound", " '" + dir + "' --jobs 0"}) {
        SCOPED_TRACE(args);
        int raw = std::system((bin + args + " > /dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2);
    }
    // An output directory that cannot be made fails the run (and the build).
    std::string blocked = dir + "/plain-file";
    vrexion_test::write_bytes(blocked, {'x'});
    int raw = std::system((bin + " '" + blocked + "' --only SE04 > /dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
}

}  // namespace
