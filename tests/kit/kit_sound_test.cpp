// Sounds and music in simulation mode: volume mapping, buffers, lengths.
#include <cmath>
#include <cstdio>

#include "kit/kit.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"
#include "kit_fixtures.h"
#include "test_support.h"

namespace {

using vrexion_test::tone_sound;

using SoundTest = KitTest;

TEST(SoundVolume, MapsToTheLogarithmicAttenuation) {
    EXPECT_EQ(kit::mixer_volume(255), 128);
    EXPECT_EQ(kit::mixer_volume(300), 128);
    EXPECT_EQ(kit::mixer_volume(0), 0);
    EXPECT_EQ(kit::mixer_volume(-3), 0);
    EXPECT_EQ(kit::mixer_volume(50), 57);  // about -7.1 dB
    // 20 log10(amplitude) equals 10 log10(v / 255) dB, within the rounding
    // of the mixer's 0..128 steps.
    for (int v = 8; v < 255; v += 7) {
        double wanted_db = 1000.0 * std::log10(v / 255.0) / 100.0;
        double got_db = 20.0 * std::log10(kit::mixer_volume(v) / 128.0);
        EXPECT_NEAR(got_db, wanted_db, 0.6) << v;
    }
}

TEST_F(SoundTest, SoundPlaysForItsDecodedLength) {
    write_file("s.wav", tone_sound(100));
    int sound = kit_load_sound("s.wav", 3);
    ASSERT_GE(sound, 0);
    EXPECT_EQ(kit_sound_playing(sound), 0);
    kit_play_sound(sound, KIT_PLAY_ONCE);
    EXPECT_EQ(kit_sound_playing(sound), 1);
    kit_sleep(99);
    EXPECT_EQ(kit_sound_playing(sound), 1);
    kit_sleep(1);
    EXPECT_EQ(kit_sound_playing(sound), 0);

    kit_play_sound(sound, KIT_PLAY_LOOP);
    kit_sleep(100000);
    EXPECT_EQ(kit_sound_playing(sound), 1);
    kit_set_sound_volume(50, sound);  // a volume change does not stop it
    EXPECT_EQ(kit_sound_playing(sound), 1);
}

// Sounds are decoded behind the caller's back; each one plays for its own
// length whether it was decoded by then or is decoded by the play, and
// ending with sounds still waiting neither hangs nor leaks.
TEST_F(SoundTest, SoundsDecodedLaterPlayForTheirOwnLengths) {
    std::vector<int> sounds;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "s" + std::to_string(i) + ".wav";
        write_file(name, tone_sound(40 + 10 * i));
        sounds.push_back(kit_load_sound(name.c_str(), 1));
        ASSERT_GE(sounds.back(), 0) << name;
    }
    for (int i = 11; i >= 0; --i) {  // the last loaded first: most likely not decoded yet
        kit_play_sound(sounds[size_t(i)], KIT_PLAY_ONCE);
        kit_sleep(40 + 10 * i - 1);
        EXPECT_EQ(kit_sound_playing(sounds[size_t(i)]), 1) << i;
        kit_sleep(1);
        EXPECT_EQ(kit_sound_playing(sounds[size_t(i)]), 0) << i;
    }
    for (int i = 0; i < 12; ++i) kit_load_sound("s0.wav", 1);  // left waiting at shut-down
}

TEST_F(SoundTest, AFurtherPlayWithAllBuffersBusyRestartsTheOldest) {
    write_file("s.wav", tone_sound(100));
    int sound = kit_load_sound("s.wav", 3);
    ASSERT_GE(sound, 0);
    kit_play_sound(sound, KIT_PLAY_LOOP);  // the oldest: would play forever
    kit_sleep(10);
    kit_play_sound(sound, KIT_PLAY_ONCE);
    kit_sleep(10);
    kit_play_sound(sound, KIT_PLAY_ONCE);
    kit_sleep(10);
    kit_play_sound(sound, KIT_PLAY_ONCE);  // takes over the looping buffer
    kit_sleep(99);
    EXPECT_EQ(kit_sound_playing(sound), 1);
    kit_sleep(1);
    EXPECT_EQ(kit_sound_playing(sound), 0);
}

TEST_F(SoundTest, UndecodableSoundsFailAndInvalidHandlesAreIgnored) {
    write_file("bad.wav", std::vector<uint8_t>(500, 0x33));
    EXPECT_EQ(kit_load_sound("bad.wav", 3), -1);
    EXPECT_EQ(kit_load_sound("missing.wav", 3), -1);
    kit_play_sound(-1, KIT_PLAY_ONCE);
    kit_set_sound_volume(10, 99);
    EXPECT_EQ(kit_sound_playing(-1), 0);
}

// 8-bit mono PCM at 8000 Hz: a small file for a long sound, which the mixer
// would turn into 44100 Hz 16-bit stereo (22 times the size).
std::vector<uint8_t> small_long_wav(uint32_t seconds) {
    const uint32_t samples = 8000 * seconds;
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(36 + samples, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(8000, 4);
    put(1, 2);
    put(8, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(samples, 4);
    out.resize(out.size() + samples, 128);
    return out;
}

TEST_F(SoundTest, SoundsLongerThanTenMinutesAreRefusedBeforeDecoding) {
    write_file("long.wav", small_long_wav(601));  // 4.8 MB on disk, 106 MB decoded
    EXPECT_EQ(kit_load_sound("long.wav", 1), -1);
    write_file("ok.wav", small_long_wav(2));
    int sound = kit_load_sound("ok.wav", 1);
    ASSERT_GE(sound, 0);
    kit_play_sound(sound, KIT_PLAY_ONCE);
    kit_sleep(1999);
    EXPECT_EQ(kit_sound_playing(sound), 1);
    kit_sleep(1);
    EXPECT_EQ(kit_sound_playing(sound), 0);
}

TEST_F(SoundTest, MusicPlaysOnceForItsLengthOrLoopsUntilReplaced) {
    write_file("a.wav", tone_sound(200));
    write_file("b.wav", tone_sound(300));
    kit_play_music("a.wav", KIT_PLAY_ONCE);
    EXPECT_EQ(kit_music_playing(), 1);
    EXPECT_EQ(kit_music_path(), "a.wav");
    kit_sleep(199);
    EXPECT_EQ(kit_music_playing(), 1);
    kit_sleep(1);
    EXPECT_EQ(kit_music_playing(), 0);
    EXPECT_EQ(kit_music_path(), "");

    kit_play_music("a.wav", KIT_PLAY_LOOP);
    kit_sleep(60000);
    EXPECT_EQ(kit_music_playing(), 1);
    kit_play_music("b.wav", KIT_PLAY_ONCE);  // replaces the loop
    EXPECT_EQ(kit_music_path(), "b.wav");
    kit_sleep(300);
    EXPECT_EQ(kit_music_playing(), 0);

    kit_play_music("a.wav", KIT_PLAY_LOOP);
    kit_stop_music();
    EXPECT_EQ(kit_music_playing(), 0);

    // A file that cannot be decoded never plays, and it still stops the old.
    kit_play_music("a.wav", KIT_PLAY_LOOP);
    write_file("bad.mp3", std::vector<uint8_t>(4000, 0x00));
    kit_play_music("bad.mp3", KIT_PLAY_LOOP);
    EXPECT_EQ(kit_music_playing(), 0);
    kit_play_music("missing.mp3", KIT_PLAY_LOOP);
    EXPECT_EQ(kit_music_playing(), 0);
}

// Lengths measured once are kept per file name, but a file rewritten under
// the same name is measured again: its new length counts, and data that no
// longer decodes does not play.
TEST_F(SoundTest, MusicRewrittenUnderTheSameNamePlaysForItsNewLength) {
    const struct {
        std::vector<uint8_t> bytes;
        int64_t length_ms;  // 0: never plays
    } versions[] = {
        {tone_sound(200), 200},
        {tone_sound(200), 200},
        {tone_sound(350), 350},
        {std::vector<uint8_t>(4000, 0x00), 0},
        {tone_sound(120), 120},
    };
    for (const auto& version : versions) {
        write_file("m.wav", version.bytes);
        kit_play_music("m.wav", KIT_PLAY_ONCE);
        if (version.length_ms == 0) {
            EXPECT_EQ(kit_music_playing(), 0);
            continue;
        }
        kit_sleep(int(version.length_ms) - 1);
        EXPECT_EQ(kit_music_playing(), 1) << version.length_ms;
        kit_sleep(1);
        EXPECT_EQ(kit_music_playing(), 0) << version.length_ms;
    }
}

// With the assets fixed, a track measured once keeps that length: its file
// is not read again, so neither a rewrite nor its removal is seen; a track
// not measured yet is read as before. Shutting the kit down ends it.
TEST_F(SoundTest, FixedAssetsKeepTheLengthMeasuredFirst) {
    // The music started last plays for exactly `ms` milliseconds.
    auto expect_ends_after = [](int ms) {
        kit_sleep(ms - 1);
        EXPECT_EQ(kit_music_playing(), 1) << ms;
        kit_sleep(1);
        EXPECT_EQ(kit_music_playing(), 0) << ms;
    };
    kit_sim_assets_fixed(true);
    write_file("m.wav", tone_sound(200));
    kit_play_music("m.wav", KIT_PLAY_ONCE);
    write_file("m.wav", tone_sound(350));
    kit_play_music("m.wav", KIT_PLAY_ONCE);
    expect_ends_after(200);
    std::remove("m.wav");
    kit_play_music("m.wav", KIT_PLAY_LOOP);
    EXPECT_EQ(kit_music_playing(), 1);
    write_file("n.wav", tone_sound(120));
    kit_play_music("n.wav", KIT_PLAY_ONCE);
    expect_ends_after(120);

    kit_shutdown();
    ASSERT_EQ(kit_startup(), 0);
    write_file("m.wav", tone_sound(350));
    kit_play_music("m.wav", KIT_PLAY_ONCE);
    kit_sleep(349);
    EXPECT_EQ(kit_music_playing(), 1);
}

#ifdef VREXION_HAVE_LAME
TEST_F(SoundTest, Mp3SoundsAndMusicPlayForTheirLength) {
    write_file("s.mp3", mp3_bytes(1500));
    int sound = kit_load_sound("s.mp3", 3);
    ASSERT_GE(sound, 0);
    auto measure = [](auto playing) {
        int ms = 0;
        while (playing() && ms < 10000) {
            kit_sleep(1);
            ++ms;
        }
        return ms;
    };
    kit_play_sound(sound, KIT_PLAY_ONCE);
    // The encoder adds up to a few frames of padding.
    EXPECT_NEAR(measure([&] { return kit_sound_playing(sound); }), 1500, 120);
    kit_play_music("s.mp3", KIT_PLAY_ONCE);
    EXPECT_NEAR(measure([] { return kit_music_playing(); }), 1500, 120);
}
#endif

}  // namespace
