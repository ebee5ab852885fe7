// The sound effects: short synthesized cues, one function each. The three
// musical ones (stage clear, game over, save done) use the sequencer.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "catalogue.h"
#include "loudness.h"
#include "sequencer.h"

namespace soundgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

using Mono = std::vector<float>;

Mono blank(double seconds) { return Mono(seconds_to_frames(seconds), 0.f); }

// Adds a tone whose frequency and level follow functions of time (s).
template <class Freq, class Amp>
void add_tone(Mono& dst, double at, double seconds, Wave w, Freq freq, Amp amp, Rng& rng, float gain = 1) {
    size_t start = seconds_to_frames(at), n = seconds_to_frames(seconds);
    double phase = 0;
    for (size_t i = 0; i < n && start + i < dst.size(); ++i) {
        double t = double(i) / kRate;
        double dt = freq(t) / kRate;
        dst[start + i] += float(oscillator(w, phase, dt, rng) * amp(t) * gain);
        phase += dt;
        phase -= std::floor(phase);
    }
}

// Noise through a low-pass whose cutoff follows a function of time, with
// a level envelope; `floor_hz` removes rumble below it.
template <class Cutoff, class Amp>
void add_noise(Mono& dst, double at, double seconds, Cutoff cutoff, Amp amp, Rng& rng, float gain = 1, double floor_hz = 30) {
    size_t start = seconds_to_frames(at), n = seconds_to_frames(seconds);
    double lp1 = 0, lp2 = 0, hp = 0;
    double hp_a = 1.0 - std::exp(-kTwoPi * floor_hz / kRate);
    for (size_t i = 0; i < n && start + i < dst.size(); ++i) {
        double t = double(i) / kRate;
        double a = 1.0 - std::exp(-kTwoPi * cutoff(t) / kRate);
        lp1 += a * (rng.noise() - lp1);
        lp2 += a * (lp1 - lp2);
        hp += hp_a * (lp2 - hp);
        dst[start + i] += float((lp2 - hp) * amp(t) * gain);
    }
}

// A bell-like note: a sine with a few quiet overtones, struck and decaying.
void add_bell(Mono& dst, double at, double freq, double decay, float gain, Rng& rng) {
    auto env = [decay](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / decay); };
    add_tone(dst, at, decay * 7, Wave::sine, [freq](double) { return freq; }, env, rng, gain);
    add_tone(dst, at, decay * 4, Wave::sine, [freq](double) { return freq * 2.0; }, env, rng, gain * 0.3f);
    add_tone(dst, at, decay * 2, Wave::sine, [freq](double) { return freq * 3.01; }, env, rng, gain * 0.12f);
}

inline double expo(double from, double to, double t, double length) {
    return from * std::pow(to / from, std::clamp(t / length, 0.0, 1.0));
}

// How loud each kind of effect is: its loudest short-term loudness (LUFS,
// three-second window, both speakers). The music plays at -16 LUFS
// integrated, about -15 short-term at its loudest. A sound much shorter
// than the window reads about 9 LU below its momentary loudness, so the
// short cues sit at -20 to -19 short-term to be heard some 5 LU above the music
// while they sound, and the long, rare ones come up to the music or a
// little over it.
namespace level {
constexpr double kSoftTick = -30;   // wall ticks: constant, in the background (and played 7 dB lower)
constexpr double kMenuTick = -28;   // moving through a menu: crisp but small
constexpr double kInterface = -21;  // choosing, saving: a clear confirmation
constexpr double kBreak = -20;      // the most frequent play sound: clearly over the music
constexpr double kPickup = -19;     // special blocks, generator, barrier: as present as a break
constexpr double kBlast = -18;      // a column or row blast: sharp, and many in some stages
constexpr double kAction = -17;     // the missile's charge and flight
constexpr double kExplosion = -16;  // the bomb
constexpr double kBigBlast = -15;   // the missile hit, the biggest sound of the game
constexpr double kResult = -15;     // stage clear, game over: the moment's message
}  // namespace level

// dBTP before encoding: the encoder adds up to about a decibel on
// the sharpest attacks, and the played file stays below -1 dBTP.
constexpr double kEffectCeiling = -2.5;

// Fades the last `seconds` to silence along a raised cosine: the tail
// ends on zero and no step is heard.
void fade_tail(Buffer& b, double seconds) {
    size_t n = b.frames(), f = std::min(n, seconds_to_frames(seconds));
    for (size_t i = 0; i < f; ++i) {
        float g = float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(f)));
        b.left[n - 1 - i] *= g;
        b.right[n - 1 - i] *= g;
    }
}

// Cuts what follows the last sample above -74 dBFS (5 ms after it, faded
// out), so an effect never ends in a stretch of silence.
void trim_silence(Buffer& b) {
    size_t last = 0;
    for (size_t i = 0; i < b.frames(); ++i)
        if (std::max(std::fabs(b.left[i]), std::fabs(b.right[i])) >= 0.0002f) last = i;
    size_t keep = std::min(b.frames(), last + 1 + seconds_to_frames(0.005));
    if (keep >= b.frames()) return;
    b.resize(keep);
    fade_tail(b, 0.005);
}

// No DC, the tail faded to silence, and the level of its kind.
Buffer finish_stereo(Buffer b, double lufs, double tail_s) {
    remove_dc(b);
    fade_tail(b, tail_s);
    level_effect(b, lufs, kEffectCeiling);
    trim_silence(b);
    return b;
}

// The same for a sound made in one channel, played on both speakers.
Buffer finish(const Mono& m, double lufs, double tail_s) {
    Buffer b(m.size());
    b.left = m;
    b.right = m;
    return finish_stereo(std::move(b), lufs, tail_s);
}

// ---- interface ------------------------------------------------------------

// SE01: the title screen's choice moves: a crisp, short tick.
Buffer choice_tick() {
    Rng rng(101);
    Mono m = blank(0.09);
    add_tone(m, 0, 0.09, Wave::square, [](double) { return 1318.5; },
             [](double t) { return std::exp(-t / 0.018); }, rng, 0.5f);
    add_tone(m, 0, 0.05, Wave::sine, [](double) { return 2637.0; },
             [](double t) { return std::exp(-t / 0.008); }, rng, 0.6f);
    // Two poles: crisp, without the square wave's fizz at the top.
    lowpass(m, 7000);
    lowpass(m, 7000);
    return finish(m, level::kMenuTick, 0.03);
}

// SE03: an entry is chosen: a bright two-note chime.
Buffer confirm_chime() {
    Rng rng(103);
    Mono m = blank(0.7);
    add_bell(m, 0.0, 987.8, 0.09, 0.8f, rng);    // B5
    add_bell(m, 0.07, 1318.5, 0.12, 1.0f, rng);  // E6
    return finish(m, level::kInterface, 0.15);
}

// SE04: the soft tick of a ball on a wall block or a bounce; it plays
// constantly, so it is short, round and quiet.
Buffer soft_tick() {
    Rng rng(104);
    Mono m = blank(0.045);
    add_tone(m, 0, 0.045, Wave::sine, [](double t) { return 1900.0 - 400.0 * t / 0.045; },
             [](double t) { return std::min(1.0, t / 0.0008) * std::exp(-t / 0.007); }, rng);
    add_tone(m, 0, 0.03, Wave::triangle, [](double) { return 950.0; },
             [](double t) { return std::min(1.0, t / 0.0008) * std::exp(-t / 0.006); }, rng, 0.4f);
    return finish(m, level::kSoftTick, 0.02);
}

// SE05: a block breaks: a glassy crack with a falling pitched body and two
// glass pings. The body and the pings carry its loudness, so the crack can
// stay crisp and the sound still stands out over the music.
Buffer block_break() {
    Rng rng(105);
    Mono m = blank(0.26);
    add_noise(m, 0, 0.2, [](double) { return 6000.0; }, [](double t) { return std::exp(-t / 0.022); }, rng, 0.8f, 1800);
    add_tone(m, 0, 0.26, Wave::square, [](double t) { return expo(900, 420, t, 0.12); },
             [](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / 0.07); }, rng, 0.4f);
    add_tone(m, 0.018, 0.2, Wave::sine, [](double) { return 2793.8; },
             [](double t) { return std::exp(-t / 0.05); }, rng, 0.35f);
    add_tone(m, 0.035, 0.15, Wave::sine, [](double) { return 3729.3; },
             [](double t) { return std::exp(-t / 0.035); }, rng, 0.2f);
    lowpass(m, 9000);
    return finish(m, level::kBreak, 0.06);
}

// SE08: the save record was written: a calm rising arpeggio.
Buffer save_done() {
    Rng rng(108);
    Mono m = blank(1.0);
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i) add_bell(m, i * 0.075, notes[i], i == 3 ? 0.14 : 0.08, i == 3 ? 0.9f : 0.7f, rng);
    return finish(m, level::kInterface, 0.2);
}

// ---- play -------------------------------------------------------------------

// SE09: a special block (teleporter, extra ball, power-up, goal...): a
// rising sweep with a sparkle on top.
Buffer item_sweep() {
    Rng rng(109);
    Mono m = blank(0.45);
    add_tone(m, 0, 0.22, Wave::triangle, [](double t) { return expo(380, 1500, t, 0.2); },
             [](double t) { return std::min(1.0, t / 0.01) * (t < 0.16 ? 1.0 : std::exp(-(t - 0.16) / 0.02)); }, rng, 0.8f);
    add_tone(m, 0, 0.22, Wave::sine, [](double t) { return expo(760, 3000, t, 0.2); },
             [](double t) { return std::min(1.0, t / 0.01) * (t < 0.16 ? 1.0 : std::exp(-(t - 0.16) / 0.02)); }, rng, 0.25f);
    const double sparkle[] = {2093.0, 2637.0, 3136.0};
    for (int i = 0; i < 3; ++i) add_bell(m, 0.17 + i * 0.05, sparkle[i], 0.05, 0.45f, rng);
    return finish(m, level::kPickup, 0.12);
}

// SE10: the ball generator spawns three balls: three quick rising blips.
Buffer triple_blip() {
    Rng rng(110);
    Mono m = blank(0.3);
    const double f[] = {659.3, 880.0, 1174.7};
    // Each blip rings on to -60 dB, so none of them is cut short.
    for (int i = 0; i < 3; ++i)
        add_tone(m, i * 0.05, 0.16, Wave::square, [&, i](double t) { return f[i] * (1.0 + 0.15 * std::min(t, 0.07) / 0.07); },
                 [](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / 0.025); }, rng, 0.5f);
    lowpass(m, 4000);
    lowpass(m, 4000);
    return finish(m, level::kPickup, 0.05);
}

// SE11: a ball bounces off the barrier: a springy electric "bwong".
Buffer barrier_bounce() {
    Rng rng(111);
    Mono m = blank(0.32);
    add_tone(m, 0, 0.32, Wave::triangle,
             [](double t) { return expo(520, 260, t, 0.25) * std::pow(2.0, 0.15 * std::sin(kTwoPi * 28 * t)); },
             [](double t) { return std::min(1.0, t / 0.003) * std::exp(-t / 0.09); }, rng, 0.9f);
    add_tone(m, 0, 0.32, Wave::sine, [](double t) { return expo(1560, 780, t, 0.25); },
             [](double t) { return std::exp(-t / 0.05); }, rng, 0.3f);
    add_noise(m, 0, 0.1, [](double) { return 4000.0; }, [](double t) { return std::exp(-t / 0.02); }, rng, 0.4f, 1500);
    return finish(m, level::kPickup, 0.1);
}

// An explosion: low-passed noise whose cutoff falls, a pitched thump, and
// a slightly different noise in each channel for width.
Buffer explosion(uint64_t seed, double seconds, double decay, double cutoff_from, double cutoff_to, double thump_hz, double lufs) {
    Rng rng(seed);
    Mono l = blank(seconds), r = blank(seconds);
    auto cutoff = [=](double t) { return expo(cutoff_from, cutoff_to, t, seconds * 0.8); };
    auto amp = [=](double t) { return std::min(1.0, t / 0.003) * std::exp(-t / decay); };
    add_noise(l, 0, seconds, cutoff, amp, rng, 2.2f);
    add_noise(r, 0, seconds, cutoff, amp, rng, 2.2f);
    Mono thump = blank(seconds);
    add_tone(thump, 0, std::min(seconds, 0.8), Wave::sine, [=](double t) { return expo(thump_hz * 2.2, thump_hz, t, 0.15); },
             [](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / 0.18); }, rng, 1.2f);
    // Crackle: sparse sharp grains during the first half.
    for (int i = 0; i < 14; ++i) {
        double at = rng.uniform() * seconds * 0.5;
        add_noise(rng.chance(0.5) ? l : r, at, 0.03, [](double) { return 7000.0; },
                  [](double t) { return std::exp(-t / 0.006); }, rng, 0.5f * float(std::exp(-at / decay)), 2000);
    }
    Buffer b(l.size());
    for (size_t i = 0; i < l.size(); ++i) {
        b.left[i] = float(std::tanh(1.3 * (l[i] + thump[i])));
        b.right[i] = float(std::tanh(1.3 * (r[i] + thump[i])));
    }
    Buffer wet(b.frames());
    reverb(b, wet, 0.8f, 0.7f, 0.5f);
    b.mix(wet, 1.f);
    return finish_stereo(b, lufs, seconds * 0.35);
}

// SE12: a bomb goes off.
Buffer bomb() { return explosion(112, 1.2, 0.22, 3200, 180, 55, level::kExplosion); }

// SE13: a column or row blast: a sweeping zap across the field with a
// crackling tail.
Buffer line_blast() {
    Rng rng(113);
    Mono m = blank(0.75);
    add_tone(m, 0, 0.45, Wave::saw, [](double t) { return expo(1900, 140, t, 0.4); },
             [](double t) { return std::min(1.0, t / 0.004) * std::exp(-t / 0.16); }, rng, 0.55f);
    add_tone(m, 0, 0.45, Wave::square, [](double t) { return expo(1425, 105, t, 0.4); },
             [](double t) { return std::min(1.0, t / 0.004) * std::exp(-t / 0.12); }, rng, 0.3f);
    add_noise(m, 0, 0.75, [](double t) { return expo(6000, 500, t, 0.6); },
              [](double t) { return std::min(1.0, t / 0.004) * std::exp(-t / 0.15); }, rng, 1.2f, 200);
    lowpass(m, 8000);
    Buffer b(m.size());
    b.left = m;
    b.right = m;
    Buffer rep = b;
    echo(rep, 0.09, 0.35, 3000);
    b.mix(rep, 0.4f);
    return finish_stereo(b, level::kBlast, 0.2);
}

// SE14: the missile hits: the biggest blast in the game.
Buffer missile_blast() { return explosion(114, 2.2, 0.45, 2600, 90, 42, level::kBigBlast); }

// SE15: the missile appears and charges: an ignition thump, then a
// pulsing tone that climbs.
Buffer missile_charge() {
    Rng rng(115);
    Mono m = blank(1.9);
    add_tone(m, 0, 0.3, Wave::sine, [](double t) { return expo(160, 50, t, 0.12); },
             [](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / 0.08); }, rng, 1.0f);
    auto pulse = [](double t) {
        double swell = std::min(1.0, t / 0.4) * (t > 1.6 ? std::exp(-(t - 1.6) / 0.08) : 1.0);
        return swell * (0.65 + 0.35 * std::sin(kTwoPi * 6.0 * t));
    };
    add_tone(m, 0.05, 1.85, Wave::saw, [](double t) { return expo(110, 440, t, 1.6); }, pulse, rng, 0.35f);
    add_tone(m, 0.05, 1.85, Wave::square, [](double t) { return expo(165, 660, t, 1.6); }, pulse, rng, 0.2f);
    add_noise(m, 0.05, 1.85, [](double t) { return expo(400, 3000, t, 1.6); }, pulse, rng, 0.5f, 150);
    lowpass(m, 4500);
    lowpass(m, 4500);
    return finish(m, level::kAction, 0.12);
}

// SE16: the missile dives at its target: a falling whistle over a rushing
// whoosh that moves across the speakers.
Buffer missile_flight() {
    Rng rng(116);
    const double len = 1.4;
    Mono whistle = blank(len), rush = blank(len);
    auto env = [len](double t) { return std::min(1.0, t / 0.15) * std::min(1.0, (len - t) / 0.25); };
    add_tone(whistle, 0, len, Wave::sine,
             [](double t) { return expo(2400, 500, t, 1.3) * (1.0 + 0.01 * std::sin(kTwoPi * 7 * t)); }, env, rng, 0.5f);
    add_noise(rush, 0, len, [](double t) { return expo(900, 3500, t, 1.3); }, env, rng, 1.4f, 300);
    Buffer b(whistle.size());
    for (size_t i = 0; i < b.frames(); ++i) {
        double t = double(i) / kRate, pan = std::clamp(t / len, 0.0, 1.0);
        b.left[i] = whistle[i] * 0.8f + rush[i] * float(1.0 - pan);
        b.right[i] = whistle[i] * 0.8f + rush[i] * float(pan);
    }
    return finish_stereo(b, level::kAction, 0.3);
}

// ---- results ----------------------------------------------------------------

// SE06: the stage is cleared: a short brass fanfare; the clear banner
// waits for it to end.
Buffer stage_clear() {
    Song s;
    s.bpm = 150;
    s.loop = false;
    s.length_beats = 6;
    s.tail_seconds = 0.6;
    s.seed = 106;
    Instrument brass;
    brass.wave = Wave::saw; brass.wave2 = Wave::saw; brass.mix2 = 0.7f; brass.detune = 0.1f;
    brass.cutoff = 1100; brass.cutoff_env = 2600; brass.cutoff_decay = 0.2f;
    brass.env = {0.02f, 0.4f, 0.75f, 0.25f};
    brass.vibrato = 0.12f; brass.vibrato_delay = 0.35f;
    Track lead{brass, 0.8f, 0.f, 0.3f, 0.f, {}};
    parse_notes("G4/0.333 G4/0.333 G4/0.334 C5/0.5 G4/0.25 C5/0.25 E5/3.8", 0, lead.notes);
    Track harmony{brass, 0.45f, -0.4f, 0.3f, 0.f, {}};
    parse_notes("E4/0.333 E4/0.333 E4/0.334 E4/0.5 E4/0.25 E4/0.25 G4/3.8", 0, harmony.notes);
    Track chord{brass, 0.35f, 0.4f, 0.4f, 0.f, {}};
    parse_notes("r/1 C4+G4/0.75 r/0.25 C4+E4+G4+C5/3.8", 0, chord.notes);
    Instrument bass_ins;
    bass_ins.wave = Wave::triangle; bass_ins.cutoff = 1200; bass_ins.env = {0.01f, 0.5f, 0.8f, 0.2f};
    Track bass{bass_ins, 0.9f, 0.f, 0.f, 0.f, {}};
    parse_notes("C3/0.333 C3/0.333 C3/0.334 C3/0.75 r/0.25 C2+C3/3.8", 0, bass.notes);
    Instrument bell;
    bell.wave = Wave::sine; bell.wave2 = Wave::triangle; bell.mix2 = 0.3f; bell.detune = 24.f;
    bell.cutoff = 9000; bell.env = {0.002f, 0.4f, 0.f, 0.4f};
    Track sparkle{bell, 0.35f, 0.3f, 0.5f, 0.f, {}};
    parse_notes("r/2 C6/0.25 E6/0.25 G6/0.25 C7/1.5", 0, sparkle.notes);
    s.tracks = {lead, harmony, chord, bass, sparkle};
    for (double b : {0.0, 0.333, 0.667}) s.drums.push_back({b, Drum::snare, 0.55f});
    s.drums.push_back({1.0, Drum::kick, 0.9f});
    s.drums.push_back({1.0, Drum::crash, 0.5f});
    s.drums.push_back({2.0, Drum::kick, 0.9f});
    s.drums.push_back({2.0, Drum::snare, 0.7f});
    s.drums.push_back({2.0, Drum::crash, 0.6f});
    s.drum_gain = 0.7f;
    return finish_stereo(render_song(s), level::kResult, 0.3);
}

// SE07: the last ball is lost: a slow falling line that settles on a
// minor chord.
Buffer game_over() {
    Song s;
    s.bpm = 100;
    s.loop = false;
    s.length_beats = 4.6;
    s.tail_seconds = 1.0;
    s.seed = 107;
    Instrument horn;
    horn.wave = Wave::square; horn.wave2 = Wave::triangle; horn.mix2 = 0.5f; horn.detune = -12.f;
    horn.cutoff = 1400; horn.cutoff_env = 800; horn.cutoff_decay = 0.3f;
    horn.env = {0.03f, 0.5f, 0.7f, 0.3f};
    horn.vibrato = 0.25f; horn.vibrato_rate = 4.5f; horn.vibrato_delay = 0.3f;
    Track lead{horn, 0.8f, 0.f, 0.35f, 0.f, {}};
    parse_notes("G4/0.5 F#4/0.5 F4/0.5 E4/2.6", 0, lead.notes);
    Instrument pad;
    pad.wave = Wave::saw; pad.wave2 = Wave::saw; pad.mix2 = 0.8f; pad.detune = 0.12f;
    pad.cutoff = 900; pad.env = {0.15f, 1.f, 0.8f, 0.5f};
    Track chord{pad, 0.35f, 0.f, 0.5f, 0.f, {}};
    parse_notes("r/1.5 A2+E3+A3+C4/2.6", 0, chord.notes);
    s.tracks = {lead, chord};
    s.drums.push_back({0.0, Drum::tom_high, 0.5f});
    s.drums.push_back({0.5, Drum::tom_high, 0.45f});
    s.drums.push_back({1.0, Drum::tom_low, 0.45f});
    s.drums.push_back({1.5, Drum::tom_low, 0.6f});
    s.drum_gain = 0.6f;
    return finish_stereo(render_song(s), level::kResult, 0.4);
}

}  // namespace

void add_effects(std::vector<SoundFile>& out) {
    struct Entry {
        int number;
        Buffer (*render)();
        bool stereo;
    };
    const Entry entries[] = {
        {1, choice_tick, false},     {3, confirm_chime, false},  {4, soft_tick, false},
        {5, block_break, false},     {6, stage_clear, true},     {7, game_over, true},
        {8, save_done, false},       {9, item_sweep, false},     {10, triple_blip, false},
        {11, barrier_bounce, false}, {12, bomb, true},           {13, line_blast, true},
        {14, missile_blast, true},   {15, missile_charge, false}, {16, missile_flight, true},
    };
    for (const Entry& e : entries) {
        char name[32];
        std::snprintf(name, sizeof name, "image/SE/SE%02d.mp3", e.number);
        out.push_back({name, e.render, e.stereo, e.stereo ? 112 : 80});
    }
}

}  // namespace soundgen
