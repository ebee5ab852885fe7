// The generated sounds: every file of the catalogue and the music table is
// a decodable MP3 of the right length, not clipped, not silent; the music
// sits at one loudness and every loop meets its start; each effect has the
// level of its role and fades out; and the generator gives the same bytes
// every run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "sound_figures.h"
#include "test_support.h"

namespace {

using sound_figures::Decoded;
using sound_figures::decode;

float peak_of(const Decoded& d) { return sound_figures::peak_of(d.pcm); }
double rms_of(const Decoded& d) { return std::pow(10.0, sound_figures::rms_db(d.pcm, 0, d.pcm.frames()) / 20.0); }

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
        EXPECT_LT(peak_of(d), 1.0f) << "clips";
        EXPECT_GT(rms_of(d), 0.01) << "nearly silent";
        if (e.effect) {
            EXPECT_LT(sound_figures::tail_of(d.pcm).trailing_quiet_s, 0.1) << "silent tail";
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
    // Measured as loudness, with the game's 7.1 dB attenuation of the tick.
    ASSERT_TRUE(tick.ok && music.ok);
    double tick_played = soundgen::measure_loudness(tick.pcm, true).max_momentary - 7.1;
    EXPECT_LT(tick_played, soundgen::measure_loudness(music.pcm).integrated - 6.0);
}

// What a listener hears of one file, measured once and kept: decoding
// and measuring every track takes a while.
struct Heard {
    soundgen::LoudnessFigures loudness;
    sound_figures::Tail tail;
    sound_figures::Seam seam;
};

const Heard& heard(const std::string& file, bool effect) {
    static std::map<std::string, Heard> cache;
    auto found = cache.find(file);
    if (found != cache.end()) return found->second;
    Heard h;
    Decoded d = decode(game_file(file));
    if (d.ok) {
        h.loudness = soundgen::measure_loudness(d.pcm, effect);
        h.tail = sound_figures::tail_of(d.pcm);
        if (!effect) h.seam = sound_figures::seam_of(d.pcm);
    } else {
        ADD_FAILURE() << file << " does not decode";
    }
    return cache[file] = h;
}

std::vector<std::string> loops() {
    std::vector<std::string> out;
    for (int n = 1; n <= 15; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Sound/Sound%02d.mp3", n);
        out.push_back(name);
    }
    out.push_back("Sound/SoundA_1.mp3");
    return out;
}

TEST(Soundgen, EveryMusicTrackHasTheSameLoudnessAndHeadroom) {
    auto music = loops();
    music.push_back("Sound/End.mp3");
    music.push_back("SE/SE02.mp3");  // the boot jingle plays as music
    for (const auto& file : music) {
        SCOPED_TRACE(file);
        const Heard& h = heard(file, false);
        EXPECT_NEAR(h.loudness.integrated, -16.0, 1.0) << "integrated loudness, LUFS";
        EXPECT_LT(h.loudness.true_peak, -1.0) << "true peak, dBTP";
    }
}

TEST(Soundgen, EveryLoopFlowsIntoItsStart) {
    // The game plays a loop round and round: its last and first three
    // seconds sound as loud as the whole piece (no sparse intro after a full
    // ending), and the waveform does not jump where the end meets the start.
    for (const auto& file : loops()) {
        SCOPED_TRACE(file);
        const Heard& h = heard(file, false);
        double whole = h.loudness.integrated;
        EXPECT_NEAR(h.seam.end_lufs, whole, 1.5) << "the last three seconds";
        EXPECT_NEAR(h.seam.start_lufs, whole, 1.5) << "the first three seconds";
        EXPECT_NEAR(h.seam.end_lufs, h.seam.start_lufs, 1.5);
        EXPECT_NEAR(h.seam.across_lufs, whole, 1.5) << "the three seconds round the seam";
        EXPECT_LT(h.seam.step_ratio, 1.0) << "a step at the seam larger than the file's own steps";
    }
}

TEST(Soundgen, EveryEffectHasTheLevelOfItsRoleAndFadesOut) {
    // Loudest short-term loudness (LUFS) by role, against music at -16 LUFS.
    struct Role { const char* file; double lufs; };
    const Role roles[] = {
        {"SE/SE01.mp3", -28}, {"SE/SE04.mp3", -30},                       // ticks
        {"SE/SE03.mp3", -21}, {"SE/SE08.mp3", -21},                       // choosing, saving
        {"SE/SE05.mp3", -20},                                             // a block breaks
        {"SE/SE09.mp3", -19}, {"SE/SE10.mp3", -19}, {"SE/SE11.mp3", -19}, // specials, generator, barrier
        {"SE/SE13.mp3", -18},                                             // column or row blast
        {"SE/SE15.mp3", -17}, {"SE/SE16.mp3", -17},                       // missile charge, flight
        {"SE/SE12.mp3", -16}, {"SE/SE14.mp3", -15},                       // bomb, missile hit
        {"SE/SE06.mp3", -15}, {"SE/SE07.mp3", -15},                       // stage clear, game over
    };
    for (const Role& r : roles) {
        SCOPED_TRACE(r.file);
        const Heard& h = heard(r.file, true);
        EXPECT_NEAR(h.loudness.max_short_term, r.lufs, 1.0) << "loudest short-term loudness, LUFS";
        EXPECT_LT(h.loudness.true_peak, -1.0) << "true peak, dBTP";
        // Faded to silence: the last 10 ms are far below the loudest 10 ms.
        EXPECT_LT(h.tail.last_vs_loudest, -47.0) << "ends abruptly";
    }
}

TEST(Soundgen, BreakSoundIsHeardOverTheMusic) {
    const Heard& brk = heard("SE/SE05.mp3", true);
    const Heard& special = heard("SE/SE09.mp3", true);
    const Heard& tick = heard("SE/SE04.mp3", true);
    for (int group = 5; group <= 15; ++group) {
        char name[32];
        std::snprintf(name, sizeof name, "Sound/Sound%02d.mp3", group);
        SCOPED_TRACE(name);
        const Heard& music = heard(name, false);
        // While it sounds, the break stands well above the music and at
        // least as loud as its loudest moments.
        EXPECT_GT(brk.loudness.max_momentary, music.loudness.integrated + 3.0);
        EXPECT_GT(brk.loudness.max_momentary, music.loudness.max_momentary);
    }
    // The most frequent sound is not buried under the rarer power-up sound,
    // and the constant wall tick, which the game plays 7.1 dB lower, stays
    // well under it.
    EXPECT_GT(brk.loudness.max_short_term, special.loudness.max_short_term - 2.0);
    EXPECT_LT(tick.loudness.max_momentary - 7.1, brk.loudness.max_momentary - 10.0);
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
