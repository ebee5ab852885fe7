/*
 * Renders the synthesizer's sound: band-limited oscillators and a state-variable filter feed
 * render_note, which shapes each note with its envelopes and writes mono samples that callers
 * place into stereo Buffers with add or mix. Drum voices are built apart from the notes, from
 * swept sines and filtered noise, and draw on the caller's Rng, so equal seeds give equal sounds.
 * The echo, reverb and finishing steps (fold_loop, normalise, fade, remove_dc) then work on whole
 * buffers in place.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Polynomial band-limited step: smooths the jump of a saw or square wave
// over one sample on either side, which removes most of the aliasing that
// makes naive digital waves sound harsh.
inline double poly_blep(double t, double dt) {
    // Just after the jump at t = 0, t is rescaled to [0, 1) and the correction rises from -1 to 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the wrap, t is rescaled to (-1, 0] and the correction climbs from 0 to 1,
    // meeting the other branch at the jump.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Keeps the fractional part; floor also maps negatives into [0, 1), e.g. -0.25 becomes 0.75.
inline double wrap(double t) { return t - std::floor(t); }

// sin(2 pi t) for t in [0, 1) by a Taylor polynomial on the quarter wave,
// accurate to about 1e-6: much cheaper than std::sin per sample.
inline double sine_turns(double t) {
    // x lies in [-0.5, 0.5); the folds mirror it into [-0.25, 0.25] using sin(pi - a) = sin(a), so
    // the series only sees |y| up to pi/2.
    double x = t - 0.5;                     // sin(2 pi t) = -sin(2 pi x)
    if (x > 0.25) x = 0.5 - x;
    else if (x < -0.25) x = -0.5 - x;
    double y = kTwoPi * x, y2 = y * y;
    // Odd Taylor terms up to y^11 in Horner form; the leading minus carries the sign flip from the
    // substitution.
    return -y * (1.0 + y2 * (-1.0 / 6 + y2 * (1.0 / 120 + y2 * (-1.0 / 5040 + y2 * (1.0 / 362880 - y2 / 39916800)))));
}

// t must lie in [0, 1) and dt is the per-sample phase step, which tells poly_blep how wide to
// smooth. The rng is used only by noise, so other waves leave the random stream untouched.
[[gnu::always_inline]] inline double osc(Wave w, double t, double dt, Rng& rng) {
    switch (w) {
    case Wave::sine: return sine_turns(t);
    case Wave::triangle: return 4.0 * std::fabs(t - 0.5) - 1.0;
    case Wave::saw: return 2.0 * t - 1.0 - poly_blep(t, dt);
    case Wave::square:
        // Two jumps: up at t = 0, corrected by the first blep, and down at t = 0.5, corrected by a
        // blep on the phase shifted by half a period.
        return (t < 0.5 ? 1.0 : -1.0) + poly_blep(t, dt) - poly_blep(wrap(t + 0.5), dt);
    case Wave::pulse25:
        // A quarter-width pulse, shifted so that it averages zero.
        return (t < 0.25 ? 1.0 : -1.0) + poly_blep(t, dt) - poly_blep(wrap(t + 0.75), dt) + 0.5;
    case Wave::noise: return rng.noise();
    }
    return 0.0;
}

// Zero-delay-feedback state-variable low-pass filter.
struct Svf {
    // ic1 and ic2 are integrator states carried between samples; a1..a3 stay zero, and low returns
    // only zeros, until set is called.
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0;
    void set(double cutoff, double resonance) {
        // The clamp tops out at 19845 Hz because tan(pi * f / kRate) grows without bound towards
        // half the rate.
        cutoff = std::clamp(cutoff, 20.0, kRate * 0.45);
        double g = std::tan(M_PI * cutoff / kRate);
        // Resonance 0 gives damping k = 2; the 0.95 cap keeps k at least 0.1, so damping never
        // reaches zero.
        double k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.95);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double low(double v0) {
        double v3 = v0 - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return v2;
    }
};

// a = 1 - e^(-2 pi fc / fs); for example, 1000 Hz gives about 0.133.
inline double one_pole_coeff(double cutoff) { return 1.0 - std::exp(-kTwoPi * cutoff / kRate); }

}  // namespace

// Exported wrapper around the inlined osc for other files.
double oscillator(Wave w, double t, double dt, Rng& rng) { return osc(w, t, dt, rng); }

// The state alone fixes each output, so equal seeds give equal streams on any machine.
uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits and divides by 2^53, giving exact doubles in [0, 1).
double Rng::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

// Note 69 is 440 Hz, each 12 steps doubles, and note 60 gives about 261.6 Hz, the reference used
// for key tracking below.
double midi_to_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Nothing past the buffer's end is written and the buffer never grows.
void Buffer::add(size_t at, const float* mono, size_t count, float gain, float pan) {
    if (at >= frames()) return;
    // Pan -1..1 maps to an angle 0..pi/2; the sqrt(2) factor makes centre unit gain: pan 0 gives
    // pi/4 and both gains 1.
    double angle = (std::clamp(pan, -1.f, 1.f) + 1.0) * M_PI / 4.0;
    float gl = float(std::cos(angle) * M_SQRT2) * gain;
    float gr = float(std::sin(angle) * M_SQRT2) * gain;
    size_t n = std::min(count, frames() - at);
    for (size_t i = 0; i < n; ++i) {
        left[at + i] += mono[i] * gl;
        right[at + i] += mono[i] * gr;
    }
}

// Only the overlapping frames are summed; the extra frames of the longer buffer are ignored or
// left as they are.
void Buffer::mix(const Buffer& other, float gain) {
    size_t n = std::min(frames(), other.frames());
    for (size_t i = 0; i < n; ++i) {
        left[i] += other.left[i] * gain;
        right[i] += other.right[i] * gain;
    }
}

size_t render_note(const Instrument& ins, double freq, double length, float velocity, Rng& rng, std::vector<float>& out) {
    const Envelope& e = ins.env;
    // The 2 ms floor keeps release_mul and the tail length finite.
    double release = std::max(0.002, double(e.release));
    size_t held = seconds_to_frames(std::max(length, 0.0));
    // With release 0.1 s the tail budget is 0.69 s, or 30429 frames; e^-6.9 is about 0.001.
    size_t total = held + seconds_to_frames(release * 6.9);  // to -60 dB at most
    // out only grows, so frames past the returned count may hold earlier notes' samples.
    if (out.size() < total) out.resize(total);

    // At least one frame, so level = i / attack never divides by zero.
    size_t attack = std::max<size_t>(1, seconds_to_frames(e.attack));
    // Per-sample multipliers: after tau * kRate samples a value has fallen to 1/e.
    double decay_mul = std::exp(-1.0 / (std::max(0.001, double(e.decay)) * kRate));
    double release_mul = std::exp(-1.0 / (release * kRate));
    double cutoff_mul = std::exp(-1.0 / (std::max(0.001, double(ins.cutoff_decay)) * kRate));
    // Scales the cutoff about middle C: with key_track 1, a note at 523.2 Hz doubles it.
    double base_cutoff = ins.cutoff * std::pow(freq / 261.6, double(ins.key_track));

    Svf filter;
    double phase1 = 0, phase2 = 0.25;  // the second oscillator starts off-phase
    double decaying = 1.0, cutoff_extra = ins.cutoff_env, level = 0;
    // Detune becomes a frequency ratio: -12 semitones gives 0.5.
    double ratio2 = std::pow(2.0, ins.detune / 12.0);
    const double vib_turns = ins.vibrato_rate / kRate;
    double dt1 = 0, dt2 = 0;
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kRate;
        if (i < held) {
            // Release continues from whatever level the note reached, so a note shorter than its
            // attack releases from below 1.
            if (i < attack) {
                level = double(i) / attack;
            } else {
                decaying *= decay_mul;
                level = e.sustain + (1.0 - e.sustain) * decaying;
            }
        } else {
            level *= release_mul;
        }
        // Once the note has died away (-60 dB) in its release, or in a decay
        // towards silence, the rest is silence: stop early.
        if (level < 1e-3 && (i >= held || (e.sustain <= 0 && i >= attack))) {
            // Shrinking total makes the end ramp and the return value cover only the frames
            // written.
            total = i;
            break;
        }
        // Pitch modulation and the filter are updated every 16 samples
        // (2.7 kHz), far faster than any vibrato or sweep they follow.
        if ((i & 15) == 0) {
            double semis = 0;
            if (ins.vibrato > 0 && t > ins.vibrato_delay) {
                // Depth ramps in linearly over 0.3 s once vibrato_delay has passed.
                double ramp = std::min(1.0, (t - ins.vibrato_delay) / 0.3);
                // The vibrato phase comes from the absolute frame index, so it stays continuous
                // across updates.
                semis += ins.vibrato * ramp * sine_turns(wrap(vib_turns * double(i)));
            }
            // t is divided by glide_time, so glide_time must be positive whenever glide_from is
            // set.
            if (ins.glide_from != 0) semis += ins.glide_from * std::exp(-t / ins.glide_time);
            double f = semis == 0 ? freq : freq * std::exp(semis * 0.05776226504666211);  // ln2 / 12
            dt1 = f / kRate;
            dt2 = dt1 * ratio2;
            // The cutoff envelope decays every sample but reaches the filter only here, in
            // 16-sample steps.
            filter.set(base_cutoff + cutoff_extra, ins.resonance);
        }
        // dt1 and dt2 are already set on the first sample, since 0 & 15 is 0.
        double v = osc(ins.wave, phase1, dt1, rng);
        if (ins.mix2 > 0) v += ins.mix2 * osc(ins.wave2, phase2, dt2, rng);
        phase1 = wrap(phase1 + dt1);
        phase2 = wrap(phase2 + dt2);
        cutoff_extra *= cutoff_mul;
        out[i] = float(filter.low(v) * level * velocity * ins.gain);
    }
    // A short ramp at the very end keeps the cut-off tail from clicking.
    size_t ramp = std::min<size_t>(64, total);
    // Scales the last min(64, total) samples by i / ramp from the end, so the final sample is
    // exactly 0; with total 0 nothing is touched.
    for (size_t i = 0; i < ramp; ++i) out[total - 1 - i] *= float(i) / ramp;
    return total;
}

// Each voice has a fixed length. Drums draw different amounts of noise, so every hit shifts the
// random numbers of the hits after it.
std::vector<float> render_drum(Drum d, float velocity, Rng& rng) {
    auto make = [](double seconds) { return std::vector<float>(seconds_to_frames(seconds)); };
    std::vector<float> out;
    switch (d) {
    case Drum::kick: {
        out = make(0.45);
        double phase = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            // The pitch falls from 156 Hz to 46 Hz with a 35 ms time constant; accumulating the
            // phase keeps the sweep continuous.
            double f = 46.0 + 110.0 * std::exp(-t / 0.035);
            phase += f / kRate;
            double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.22);
            double click = rng.noise() * std::exp(-t / 0.0015) * 0.25;
            // Dividing by tanh(1.6) keeps an input of 1 at 1 after saturation.
            out[i] = float(std::tanh(1.6 * (body + click)) / std::tanh(1.6));
        }
        break;
    }
    case Drum::snare: {
        out = make(0.35);
        std::vector<float> noise(out.size());
        for (auto& s : noise) s = rng.noise();
        highpass(noise, 900);
        lowpass(noise, 7000);
        double phase = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            phase += (180.0 + 40.0 * std::exp(-t / 0.02)) / kRate;
            double tone = std::sin(kTwoPi * phase) * std::exp(-t / 0.045) * 0.55;
            out[i] = float(tone + noise[i] * 1.3 * std::exp(-t / 0.11));
        }
        break;
    }
    case Drum::hat:
    case Drum::open_hat:
    case Drum::shaker: {
        // Time constants of 22, 160 and 35 ms; a length of seven of them plus 10 ms leaves the
        // tail near e^-7.
        double decay = d == Drum::hat ? 0.022 : d == Drum::open_hat ? 0.16 : 0.035;
        out = make(decay * 7 + 0.01);
        for (auto& s : out) s = rng.noise();
        // Two high-pass passes in series steepen the slope; the shaker's first pass sits lower, at
        // 5 kHz.
        highpass(out, d == Drum::shaker ? 5000 : 7000);
        highpass(out, 6000);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            double attack = d == Drum::shaker ? std::min(1.0, t / 0.008) : 1.0;
            out[i] *= float(attack * std::exp(-t / decay) * 1.6);
        }
        break;
    }
    case Drum::clap: {
        out = make(0.3);
        for (auto& s : out) s = rng.noise();
        highpass(out, 1000);
        lowpass(out, 3800);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            // Three quick bursts and then the main decay, like several hands.
            double burst = t < 0.033 ? std::exp(-std::fmod(t, 0.011) / 0.003) : 0.0;
            double tail = t >= 0.022 ? std::exp(-(t - 0.022) / 0.07) : 0.0;
            out[i] *= float(std::max(burst, tail) * 1.5);
        }
        break;
    }
    case Drum::tom_low:
    case Drum::tom_high: {
        // The pitch starts 1.5 times higher and settles to 98 or 147 Hz with a 50 ms time
        // constant.
        double base = d == Drum::tom_low ? 98.0 : 147.0;
        out = make(0.45);
        double phase = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            phase += base * (1.0 + 0.5 * std::exp(-t / 0.05)) / kRate;
            out[i] = float(std::sin(kTwoPi * phase) * std::exp(-t / 0.16) + rng.noise() * 0.1 * std::exp(-t / 0.01));
        }
        break;
    }
    case Drum::crash: {
        out = make(2.2);
        for (auto& s : out) s = rng.noise();
        highpass(out, 3500);
        lowpass(out, 12000);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate;
            out[i] *= float(std::exp(-t / 0.55) * std::min(1.0, t / 0.002) * 0.9);
        }
        break;
    }
    }
    // Velocity scales the finished hit, and the same 64-sample ramp as notes zeroes its final
    // sample.
    for (auto& s : out) s *= velocity;
    size_t ramp = std::min<size_t>(64, out.size());
    for (size_t i = 0; i < ramp; ++i) out[out.size() - 1 - i] *= float(i) / ramp;
    return out;
}

void lowpass(std::vector<float>& x, float cutoff_hz) {
    double a = one_pole_coeff(cutoff_hz), y = 0;
    for (auto& s : x) {
        // Starts from 0, so the first samples rise from silence.
        y += a * (s - y);
        s = float(y);
    }
}

void highpass(std::vector<float>& x, float cutoff_hz) {
    double a = one_pole_coeff(cutoff_hz), y = 0;
    for (auto& s : x) {
        y += a * (s - y);
        // High-pass is the input minus the same one-pole low-pass.
        s = float(s - y);
    }
}

void echo(Buffer& b, double delay_s, float feedback, float damp_hz) {
    // At least one frame, so the ring buffer is never empty.
    size_t d = std::max<size_t>(1, seconds_to_frames(delay_s));
    std::vector<float> line_l(d, 0.f), line_r(d, 0.f);
    // Each tap passes a one-pole low-pass before feedback, so every round trip loses treble.
    double a = one_pole_coeff(damp_hz), lp_l = 0, lp_r = 0;
    size_t pos = 0;
    for (size_t i = 0; i < b.frames(); ++i) {
        // Reading pos before overwriting it gives exactly d frames of delay.
        float out_l = line_l[pos], out_r = line_r[pos];
        lp_l += a * (out_l - lp_l);
        lp_r += a * (out_r - lp_r);
        // Left is fed by the dry sum and the right tap, right by the left
        // tap: the repeats bounce between the speakers.
        line_l[pos] = (b.left[i] + b.right[i]) * 0.5f + float(lp_r) * feedback;
        line_r[pos] = float(lp_l) * feedback;
        // The dry signal is overwritten, so the first d frames come out silent.
        b.left[i] = out_l;
        b.right[i] = out_r;
        pos = pos + 1 == d ? 0 : pos + 1;
    }
}

namespace {

// Feedback comb with a one-pole low-pass (store) in its loop: damp 0 passes repeats unchanged, and
// values near 1 darken them.
struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0;
    float run(float in, float feedback, float damp) {
        float out = line[pos];
        store = out * (1 - damp) + store * damp;
        line[pos] = in + store * feedback;
        if (++pos == line.size()) pos = 0;
        return out;
    }
};

// Fixed 0.5 feedback; its output is the delayed sample minus the input.
struct Allpass {
    std::vector<float> line;
    size_t pos = 0;
    float run(float in) {
        float delayed = line[pos];
        line[pos] = in + delayed * 0.5f;
        if (++pos == line.size()) pos = 0;
        return delayed - in;
    }
};

}  // namespace

void reverb(const Buffer& in, Buffer& out, float wet, float room, float damp) {
    static const int comb_sizes[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int allpass_sizes[4] = {556, 441, 341, 225};
    // The right channel's lines are 23 samples longer, so the two outputs differ.
    const int spread = 23;
    Comb combs[2][8];
    Allpass allpasses[2][4];
    for (int c = 0; c < 2; ++c) {
        // Lines are allocated on every call, so each reverb starts empty.
        for (int k = 0; k < 8; ++k) combs[c][k].line.assign(comb_sizes[k] + c * spread, 0.f);
        for (int k = 0; k < 4; ++k) allpasses[c][k].line.assign(allpass_sizes[k] + c * spread, 0.f);
    }
    // Room 0..1 maps to comb feedback 0.7..0.98; the default 0.8 gives 0.924.
    float feedback = room * 0.28f + 0.7f, damping = damp * 0.4f;
    size_t n = std::min(in.frames(), out.frames());
    for (size_t i = 0; i < n; ++i) {
        // The 0.015 scale keeps the sum of eight high-feedback combs in range.
        float input = (in.left[i] + in.right[i]) * 0.015f;
        float result[2];
        for (int c = 0; c < 2; ++c) {
            float acc = 0;
            for (auto& comb : combs[c]) acc += comb.run(input, feedback, damping);
            for (auto& ap : allpasses[c]) acc = ap.run(acc);
            result[c] = acc;
        }
        // Only the wet signal is added; out keeps whatever dry mix it already holds.
        out.left[i] += result[0] * wet;
        out.right[i] += result[1] * wet;
    }
}

void fold_loop(Buffer& b, size_t loop_frames) {
    // A buffer no longer than the loop is only padded with silence.
    if (b.frames() <= loop_frames) {
        b.resize(loop_frames);
        return;
    }
    // A tail longer than the loop wraps more than once.
    for (size_t i = loop_frames; i < b.frames(); ++i) {
        // For example, a 100-frame loop on 250 frames: frames 100 to 199 and 200 to 249 both land
        // from frame 0 on.
        size_t j = i % loop_frames;
        b.left[j] += b.left[i];
        b.right[j] += b.right[i];
    }
    b.resize(loop_frames);
}

void normalise(Buffer& b, float peak) {
    float high = 0;
    for (size_t i = 0; i < b.frames(); ++i)
        high = std::max({high, std::fabs(b.left[i]), std::fabs(b.right[i])});
    if (high <= 0) return;
    float g = peak / high;
    for (size_t i = 0; i < b.frames(); ++i) {
        b.left[i] *= g;
        b.right[i] *= g;
    }
}

void fade(Buffer& b, double in_s, double out_s) {
    size_t n = b.frames();
    // Both fades are clamped to the buffer; on a short buffer they can overlap and multiply.
    size_t fi = std::min(n, seconds_to_frames(in_s)), fo = std::min(n, seconds_to_frames(out_s));
    for (size_t i = 0; i < fi; ++i) {
        // The gain runs from 0 to (fi - 1) / fi, so the first sample is silenced.
        float g = float(i) / fi;
        b.left[i] *= g;
        b.right[i] *= g;
    }
    for (size_t i = 0; i < fo; ++i) {
        float g = float(i) / fo;
        // Mirrors the fade-in from the end: the last sample gets gain 0.
        b.left[n - 1 - i] *= g;
        b.right[n - 1 - i] *= g;
    }
}

void remove_dc(Buffer& b) {
    for (auto* ch : {&b.left, &b.right}) {
        // An 8 Hz one-pole, restarted at 0 for each channel, removes only slow drift.
        double a = one_pole_coeff(8.0), y = 0;
        for (auto& s : *ch) {
            y += a * (s - y);
            s = float(s - y);
        }
    }
}

}  // namespace soundgen
