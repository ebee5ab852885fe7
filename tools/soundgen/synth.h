// A small synthesizer: seeded noise, band-limited oscillators, envelopes,
// filters, drum voices, an echo and a reverb, all rendering into float
// stereo buffers at 44.1 kHz. Everything is deterministic: the only source
// of randomness is the seeded generator below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 44100;

// splitmix64: small, fast and the same on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform();                       // [0, 1)
    float noise() { return float(uniform() * 2.0 - 1.0); }  // [-1, 1)
    int below(int n) { return int(uniform() * n); }        // 0..n-1
    bool chance(double p) { return uniform() < p; }
private:
    uint64_t state_;
};

// Two channels of float samples, nominally within [-1, 1].
struct Buffer {
    std::vector<float> left, right;
    explicit Buffer(size_t frames = 0) : left(frames, 0.f), right(frames, 0.f) {}
    size_t frames() const { return left.size(); }
    void resize(size_t frames) { left.resize(frames, 0.f); right.resize(frames, 0.f); }
    // Adds `mono` at frame `at` with equal-power panning (-1 left .. 1 right).
    void add(size_t at, const float* mono, size_t count, float gain, float pan);
    void add(size_t at, const std::vector<float>& mono, float gain, float pan) { add(at, mono.data(), mono.size(), gain, pan); }
    void mix(const Buffer& other, float gain);
};

inline size_t seconds_to_frames(double s) { return s <= 0 ? 0 : size_t(s * kRate + 0.5); }
double midi_to_hz(double note);

enum class Wave { sine, triangle, saw, square, pulse25, noise };

// One sample of `w` at phase t in [0, 1) advancing by dt per sample.
double oscillator(Wave w, double t, double dt, Rng& rng);

// Attack is linear; decay falls exponentially to the sustain level; the
// release starts at the note's end and falls exponentially (time constants
// in seconds).
struct Envelope {
    float attack = 0.005f, decay = 0.2f, sustain = 0.7f, release = 0.1f;
};

// A voice: up to two oscillators, a low-pass filter whose cutoff follows
// its own decaying envelope, vibrato, and an amplitude envelope.
struct Instrument {
    Wave wave = Wave::saw;
    Wave wave2 = Wave::sine;
    float mix2 = 0.f;            // level of the second oscillator
    float detune = 0.f;          // second oscillator, in semitones
    float cutoff = 4000.f;       // filter cutoff at rest, Hz
    float cutoff_env = 0.f;      // added to the cutoff at the note start, Hz
    float cutoff_decay = 0.2f;   // time constant of that addition, s
    float resonance = 0.2f;      // 0 .. 0.9
    float key_track = 0.f;       // cutoff multiplied by (freq / 261.6) ^ key_track
    float vibrato = 0.f;         // depth in semitones
    float vibrato_rate = 5.f;    // Hz
    float vibrato_delay = 0.2f;  // s before the vibrato fades in
    float glide_from = 0.f;      // start this many semitones away and slide in
    float glide_time = 0.03f;
    Envelope env;
    float gain = 1.f;
};

// Renders one note (frequency in Hz, length in seconds until release),
// release tail included, into the start of `out`, which grows when it is
// too short and is reused between notes; returns the frames written.
size_t render_note(const Instrument& ins, double freq, double length, float velocity, Rng& rng, std::vector<float>& out);

enum class Drum { kick, snare, hat, open_hat, clap, tom_low, tom_high, crash, shaker };
std::vector<float> render_drum(Drum d, float velocity, Rng& rng);

// Simple filters over a whole mono vector.
void lowpass(std::vector<float>& x, float cutoff_hz);
void highpass(std::vector<float>& x, float cutoff_hz);

// Stereo feedback echo with crossed channels (ping-pong): replaces `b` by
// its repeats alone, ready to be mixed back under the dry signal.
void echo(Buffer& b, double delay_s, float feedback, float damp_hz);
// A small hall reverb (parallel damped combs into all-passes) of `in`,
// added to `out` at `wet`.
void reverb(const Buffer& in, Buffer& out, float wet, float room = 0.8f, float damp = 0.3f);

// Adds the part of `b` beyond `loop_frames` onto its start and cuts it to
// that length, so tails that ring past the loop point sound when the loop
// starts again.
void fold_loop(Buffer& b, size_t loop_frames);
// Scales so that the highest absolute sample is `peak`; no-op on silence.
void normalise(Buffer& b, float peak);
// Linear fades at the start and end (seconds).
void fade(Buffer& b, double in_s, double out_s);
// Removes a constant offset (a DC blocker) so no channel drifts off zero.
void remove_dc(Buffer& b);

}  // namespace soundgen
