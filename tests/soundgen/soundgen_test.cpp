// The generated sounds: every file of the catalogue and the music table is
// a decodable MP3 of the right length, not clipped, not silent; the music
// sits at one loudness and every loop meets its start; each effect has the
// level of its role and fades out; and the generator gives the same bytes
// every run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "sound_figures.h"
#include "test_support.h"

namespace {

using sound_figures::Decoded;
using sound_figures::decode;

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

// What a listener hears of one file of the catalogue. Decoding and
// measuring the tracks is most of this program's time and several tests
// look at the same tracks, so every file is decoded once, all of them at
// the first look, on as many threads as the processor runs; the suite runs
// this program as one test, so that the figures serve all of them.
struct Heard {
    bool ok = false;
    long rate = 0;
    double seconds = 0;
    float peak = 0;
    double rms = 0;
    soundgen::LoudnessFigures loudness;  // of an effect measured padded with silence
    sound_figures::Tail tail;
    sound_figures::Seam seam;            // music only
};

Heard listen(const Expected& e) {
    Heard h;
    Decoded d = decode(game_file(e.file));
    if (!d.ok) return h;
    h.ok = true;
    h.rate = d.rate;
    h.seconds = d.seconds();
    h.peak = sound_figures::peak_of(d.pcm);
    h.rms = std::pow(10.0, sound_figures::rms_db(d.pcm, 0, d.pcm.frames()) / 20.0);
    h.loudness = soundgen::measure_loudness(d.pcm, e.effect);
    h.tail = sound_figures::tail_of(d.pcm);
    if (!e.effect) h.seam = sound_figures::seam_of(d.pcm);
    return h;
}

const std::map<std::string, Heard>& everything_heard() {
    static const std::map<std::string, Heard> heard_files = [] {
        const std::vector<Expected> files = catalogue();
        std::vector<Heard> figures(files.size());
        std::atomic<size_t> next{0};
        // The catalogue lists the short effects first: the long tracks at
        // its end are taken first, so no thread is left with one at the end.
        auto work = [&] {
            for (size_t taken; (taken = next++) < files.size();) {
                const size_t i = files.size() - 1 - taken;
                figures[i] = listen(files[i]);
            }
        };
        std::vector<std::thread> threads(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        for (std::thread& t : threads) t = std::thread(work);
        for (std::thread& t : threads) t.join();
        std::map<std::string, Heard> out;
        for (size_t i = 0; i < files.size(); ++i) out[files[i].file] = figures[i];
        return out;
    }();
    return heard_files;
}

const Heard& heard(const std::string& file) {
    static const Heard nothing;
    const auto& all = everything_heard();
    auto found = all.find(file);
    if (found == all.end()) {
        ADD_FAILURE() << file << " is not in the catalogue";
        return nothing;
    }
    if (!found->second.ok) ADD_FAILURE() << file << " does not decode";
    return found->second;
}

TEST(Soundgen, EveryFileDecodesWithItsLengthAndLevel) {
    for (const Expected& e : catalogue()) {
        SCOPED_TRACE(e.file);
        const Heard& h = heard(e.file);
        ASSERT_TRUE(h.ok) << "missing or not an MP3";
        EXPECT_EQ(h.rate, 44100);
        EXPECT_GE(h.seconds, e.min_s);
        EXPECT_LE(h.seconds, e.max_s);
        EXPECT_LT(h.peak, 1.0f) << "clips";
        EXPECT_GT(h.rms, 0.01) << "nearly silent";
        if (e.effect) {
            EXPECT_LT(h.tail.trailing_quiet_s, 0.1) << "silent tail";
        }
    }
}

TEST(Soundgen, EncoderDelayAndPaddingAreCut) {
    // The ending is composed to last exactly 48 s; a decoder that honours
    // the Info frame gets exactly that, without the encoder's extra frames.
    const Heard& h = heard("Sound/End.mp3");
    ASSERT_TRUE(h.ok);
    EXPECT_NEAR(h.seconds, 48.0, 0.005);
}

TEST(Soundgen, MusicIsLouderThanTheSoftTick) {
    // The tick plays all the time under the music and must stay in the background.
    const Heard& tick = heard("SE/SE04.mp3");
    const Heard& music = heard("Sound/Sound05.mp3");
    // Measured as loudness, with the game's 7.1 dB attenuation of the tick.
    ASSERT_TRUE(tick.ok && music.ok);
    double tick_played = tick.loudness.max_momentary - 7.1;
    EXPECT_LT(tick_played, music.loudness.integrated - 6.0);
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
        const Heard& h = heard(file);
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
        const Heard& h = heard(file);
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
        const Heard& h = heard(r.file);
        EXPECT_NEAR(h.loudness.max_short_term, r.lufs, 1.0) << "loudest short-term loudness, LUFS";
        EXPECT_LT(h.loudness.true_peak, -1.0) << "true peak, dBTP";
        // Faded to silence: the last 10 ms are far below the loudest 10 ms.
        EXPECT_LT(h.tail.last_vs_loudest, -47.0) << "ends abruptly";
    }
}

TEST(Soundgen, BreakSoundIsHeardOverTheMusic) {
    const Heard& brk = heard("SE/SE05.mp3");
    const Heard& special = heard("SE/SE09.mp3");
    const Heard& tick = heard("SE/SE04.mp3");
    for (int group = 5; group <= 15; ++group) {
        char name[32];
        std::snprintf(name, sizeof name, "Sound/Sound%02d.mp3", group);
        SCOPED_TRACE(name);
        const Heard& music = heard(name);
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
