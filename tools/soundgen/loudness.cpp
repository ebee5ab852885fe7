#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace soundgen {

namespace {

struct Meter {
    ebur128_state* st;
    explicit Meter(int mode) : st(ebur128_init(2, kRate, mode)) {}
    ~Meter() {
        if (st) ebur128_destroy(&st);
    }
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;
    // Feeds frames [from, from + count) of `b`, wrapping round its end.
    void feed(const Buffer& b, size_t from, size_t count) {
        std::vector<float> inter;
        const size_t chunk = 4410;
        while (count > 0 && b.frames() > 0) {
            size_t n = std::min(count, chunk);
            inter.resize(2 * n);
            for (size_t i = 0; i < n; ++i) {
                size_t j = (from + i) % b.frames();
                inter[2 * i] = b.left[j];
                inter[2 * i + 1] = b.right[j];
            }
            ebur128_add_frames_float(st, inter.data(), n);
            from += n;
            count -= n;
        }
    }
};

double to_db(double factor) { return factor > 0 ? 20.0 * std::log10(factor) : -HUGE_VAL; }

// Coefficients of an eight-tap windowed sinc that interpolates at a
// quarter, a half and three quarters of the way to the next sample, from
// samples -3..4 around it.
struct Interpolator {
    float c[3][8];
    float gain = 1;  // the most any interpolated point can exceed its eight samples by
    Interpolator() {
        for (int p = 0; p < 3; ++p) {
            double f = (p + 1) / 4.0, sum = 0;
            for (int k = 0; k < 8; ++k) {
                double x = f - (k - 3);
                double sinc = std::fabs(x) < 1e-9 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
                double w = 0.5 + 0.5 * std::cos(M_PI * x / 4.5);  // Hann window over +-4.5 samples
                c[p][k] = float(sinc * w);
                sum += c[p][k];
            }
            float total = 0;
            for (float& v : c[p]) {
                v = float(v / sum);
                total += std::fabs(v);
            }
            gain = std::max(gain, total);
        }
    }
};

// The peak of each frame, between samples included; with `wrap` the
// neighbours of the first and last frames come from the other end. Only
// frames that may reach `floor` are interpolated: the others keep their
// sample level, which is all a limiter needs to know of them.
std::vector<float> frame_peaks(const Buffer& b, bool wrap, float floor = 0) {
    static const Interpolator ip;
    const size_t n = b.frames();
    std::vector<float> peaks(n, 0.f);
    // Blocks of 64 frames whose samples, four either side included, stay
    // below floor / gain cannot reach floor between samples either.
    const size_t block = 64;
    std::vector<char> quiet((n + block - 1) / block, 0);
    for (size_t k = 0; k < quiet.size() && floor > 0; ++k) {
        size_t from = k * block >= 4 ? k * block - 4 : 0, to = std::min(n, (k + 1) * block + 4);
        float m = 0;
        for (size_t i = from; i < to; ++i) m = std::max({m, std::fabs(b.left[i]), std::fabs(b.right[i])});
        bool edge = wrap && (k == 0 || k + 1 == quiet.size());
        quiet[k] = !edge && m * ip.gain < floor;
    }
    for (const std::vector<float>* ch : {&b.left, &b.right}) {
        const std::vector<float>& x = *ch;
        auto at = [&](ptrdiff_t i) -> float {
            if (i >= 0 && size_t(i) < n) return x[size_t(i)];
            if (!wrap) return 0.f;
            return x[size_t((i % ptrdiff_t(n) + ptrdiff_t(n)) % ptrdiff_t(n))];
        };
        for (size_t i = 0; i < n; ++i) {
            if (quiet[i / block]) {
                peaks[i] = std::max(peaks[i], std::fabs(x[i]));
                continue;
            }
            float w[8];
            bool inner = i >= 3 && i + 4 < n;
            for (int k = 0; k < 8; ++k) w[k] = inner ? x[i + k - 3] : at(ptrdiff_t(i) + k - 3);
            float m = std::fabs(w[3]);
            for (int p = 0; p < 3; ++p) {
                float v = 0;
                for (int k = 0; k < 8; ++k) v += ip.c[p][k] * w[k];
                m = std::max(m, std::fabs(v));
            }
            peaks[i] = std::max(peaks[i], m);
        }
    }
    return peaks;
}

void scale(Buffer& b, double gain) {
    for (size_t i = 0; i < b.frames(); ++i) {
        b.left[i] = float(b.left[i] * gain);
        b.right[i] = float(b.right[i] * gain);
    }
}

// Look-ahead peak limiter. Each frame needs a gain of at most
// ceiling / peak; the gain curve takes the lowest need over the next
// `ahead` frames, recovers with a 120 ms time constant, and is averaged
// over `ahead` frames, so it reaches every need on time without steps.
void limit(Buffer& b, double ceiling, bool loop) {
    const size_t n = b.frames();
    if (n == 0) return;
    std::vector<float> peaks = frame_peaks(b, loop, float(ceiling));
    const size_t ahead = seconds_to_frames(0.002);
    std::vector<float> need(n, 1.f);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        if (peaks[i] <= ceiling) continue;
        any = true;
        float g = float(ceiling / peaks[i]) * 0.999f;
        for (size_t k = 0; k <= ahead; ++k) {
            if (i < k && !loop) break;
            size_t j = (i + n - k % n) % n;
            need[j] = std::min(need[j], g);
        }
    }
    if (!any) return;
    const double recover = 1.0 - std::exp(-1.0 / (0.12 * kRate));
    std::vector<float> gain(n);
    double g = 1.0;
    // A loop runs the curve twice round, so its state at the seam is the
    // one the end leaves behind.
    for (int lap = 0; lap < (loop ? 2 : 1); ++lap) {
        for (size_t i = 0; i < n; ++i) {
            g = std::min(double(need[i]), g + (1.0 - g) * recover);
            gain[i] = float(g);
        }
    }
    if (n <= ahead) {
        for (size_t i = 0; i < n; ++i) {
            b.left[i] *= gain[i];
            b.right[i] *= gain[i];
        }
        return;
    }
    // Before its first frame a loop has its own end; a single piece holds
    // its first gain, which already meets every need of its first frames.
    auto before = [&](ptrdiff_t j) { return double(gain[j >= 0 ? size_t(j) : loop ? size_t(j + ptrdiff_t(n)) : 0]); };
    double sum = 0;
    for (size_t k = 0; k <= ahead; ++k) sum += before(-ptrdiff_t(k));
    std::vector<float> smooth(n);
    smooth[0] = float(sum / double(ahead + 1));
    for (size_t i = 1; i < n; ++i) {
        sum += gain[i] - before(ptrdiff_t(i) - ptrdiff_t(ahead) - 1);
        smooth[i] = float(sum / double(ahead + 1));
    }
    for (size_t i = 0; i < n; ++i) {
        b.left[i] *= smooth[i];
        b.right[i] *= smooth[i];
    }
}

// A fourth-order Butterworth low-pass (two biquads), run over both
// channels. The MP3 encoder drops everything above about 16 kHz anyway;
// cutting it here first means that the loudness measured before encoding is
// the loudness heard after decoding. A loop's filter starts from the state
// its own end leaves, so the cut does not tick at the seam.
void band_limit(Buffer& b, double cutoff, bool loop) {
    struct Biquad {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        Biquad(double f, double q) {
            double w = 2 * M_PI * f / kRate, alpha = std::sin(w) / (2 * q), cw = std::cos(w), a0 = 1 + alpha;
            b0 = (1 - cw) / 2 / a0; b1 = (1 - cw) / a0; b2 = b0;
            a1 = -2 * cw / a0; a2 = (1 - alpha) / a0;
        }
        float run(float x) {
            double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x; y2 = y1; y1 = y;
            return float(y);
        }
    };
    const size_t n = b.frames();
    const size_t prime = loop ? std::min(n, seconds_to_frames(0.05)) : 0;
    for (std::vector<float>* ch : {&b.left, &b.right}) {
        Biquad s1(cutoff, 0.5412), s2(cutoff, 1.3066);
        std::vector<float>& x = *ch;
        for (size_t i = n - prime; i < n; ++i) s2.run(s1.run(x[i]));
        for (size_t i = 0; i < n; ++i) x[i] = s2.run(s1.run(x[i]));
    }
}

}  // namespace

namespace {

// The figures of `b` that `mode` asks for: the true peak, which costs most,
// only when the caller wants it.
LoudnessFigures measure(const Buffer& b, bool pad, int mode) {
    LoudnessFigures f;
    Meter m(mode);
    f.max_short_term = f.max_momentary = -HUGE_VAL;
    if (!m.st) return f;
    const Buffer silence(pad ? seconds_to_frames(3.0) : 0);
    const size_t step = 4410;
    for (const Buffer* part : {&b, &silence}) {
        for (size_t at = 0; at < part->frames(); at += step) {
            m.feed(*part, at, std::min(step, part->frames() - at));
            double v;
            if (ebur128_loudness_momentary(m.st, &v) == EBUR128_SUCCESS) f.max_momentary = std::max(f.max_momentary, v);
            if (ebur128_loudness_shortterm(m.st, &v) == EBUR128_SUCCESS) f.max_short_term = std::max(f.max_short_term, v);
        }
    }
    if (ebur128_loudness_global(m.st, &f.integrated) != EBUR128_SUCCESS) f.integrated = -HUGE_VAL;
    double peak = 0;
    for (unsigned c = 0; c < 2 && (mode & EBUR128_MODE_TRUE_PEAK) == EBUR128_MODE_TRUE_PEAK; ++c) {
        double p = 0;
        if (ebur128_true_peak(m.st, c, &p) == EBUR128_SUCCESS) peak = std::max(peak, p);
    }
    f.true_peak = to_db(peak);
    return f;
}

}  // namespace

LoudnessFigures measure_loudness(const Buffer& b, bool pad) {
    return measure(b, pad, EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK);
}

double short_term_at(const Buffer& b, size_t from) {
    Meter m(EBUR128_MODE_S);
    if (!m.st || b.frames() == 0) return -HUGE_VAL;
    m.feed(b, from, seconds_to_frames(3.0));
    double v = -HUGE_VAL;
    if (ebur128_loudness_shortterm(m.st, &v) != EBUR128_SUCCESS) return -HUGE_VAL;
    return v;
}

double estimate_true_peak(const Buffer& b) {
    double peak = 0;
    for (float p : frame_peaks(b, false)) peak = std::max(peak, double(p));
    return peak;
}

void level_effect(Buffer& b, double short_term_lufs, double ceiling_dbtp) {
    const double ceiling = std::pow(10.0, ceiling_dbtp / 20.0);
    band_limit(b, 16000, false);
    // Limiting takes some loudness away; a few rounds make it up.
    for (int round = 0; round < 6; ++round) {
        double now = measure(b, true, EBUR128_MODE_S).max_short_term;
        if (!std::isfinite(now) || std::fabs(now - short_term_lufs) < 0.05) return;
        scale(b, std::pow(10.0, (short_term_lufs - now) / 20.0));
        limit(b, ceiling, false);
    }
}

void master(Buffer& b, double lufs, double ceiling_dbtp, bool loop) {
    const double ceiling = std::pow(10.0, ceiling_dbtp / 20.0);
    band_limit(b, 16000, loop);
    // Limiting takes some loudness away; a few rounds make it up.
    for (int round = 0; round < 6; ++round) {
        double now = measure(b, !loop, EBUR128_MODE_I).integrated;
        if (!std::isfinite(now) || std::fabs(now - lufs) < 0.05) return;
        scale(b, std::pow(10.0, (lufs - now) / 20.0));
        limit(b, ceiling, loop);
    }
}

}  // namespace soundgen
