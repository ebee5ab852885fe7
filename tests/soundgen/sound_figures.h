// Decodes a generated MP3 the way the game does (libmpg123, gapless) and
// takes the figures a listener would notice: loudness, true peak, how the
// end fades and how a loop's end meets its start.
#pragma once

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "loudness.h"
#include "synth.h"

namespace sound_figures {

struct Decoded {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    soundgen::Buffer pcm;      // a mono file in both channels, as it is played
    double seconds() const { return rate ? double(pcm.frames()) / rate : 0; }
};

// Decodes with libmpg123 (gapless: the encoder's delay and padding are cut
// as the file's Info frame says) into floats.
inline Decoded decode(const std::string& path) {
    Decoded d;
    int err = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return d;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    int encoding = 0;
    if (mpg123_open(mh, path.c_str()) != MPG123_OK ||
        mpg123_getformat(mh, &d.rate, &d.channels, &encoding) != MPG123_OK || d.channels < 1 || d.channels > 2) {
        mpg123_delete(mh);
        return d;
    }
    // Scanning first gives the exact length, so the samples are stored
    // without growing the buffers step by step.
    if (mpg123_scan(mh) == MPG123_OK) {
        off_t length = mpg123_length(mh);
        if (length > 0 && length < off_t(10) * 60 * 44100) {
            d.pcm.left.reserve(size_t(length));
            d.pcm.right.reserve(size_t(length));
        }
    }
    std::vector<float> buf(16384);
    for (;;) {
        size_t got = 0;
        int r = mpg123_read(mh, reinterpret_cast<unsigned char*>(buf.data()), buf.size() * sizeof(float), &got);
        size_t frames = got / sizeof(float) / size_t(d.channels);
        for (size_t i = 0; i < frames; ++i) {
            d.pcm.left.push_back(buf[i * d.channels]);
            d.pcm.right.push_back(buf[i * d.channels + d.channels - 1]);
        }
        if (r == MPG123_DONE) {
            d.ok = true;
            break;
        }
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    return d;
}

inline double db(double v) { return v > 0 ? 20.0 * std::log10(v) : -200.0; }

// RMS level (dBFS) of frames [from, from + count), both channels.
inline double rms_db(const soundgen::Buffer& b, size_t from, size_t count) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < from + count && i < b.frames(); ++i, n += 2)
        sum += double(b.left[i]) * b.left[i] + double(b.right[i]) * b.right[i];
    return n ? db(std::sqrt(sum / n)) : -200.0;
}

inline float peak_of(const soundgen::Buffer& b) {
    float p = 0;
    for (size_t i = 0; i < b.frames(); ++i) p = std::max({p, std::fabs(b.left[i]), std::fabs(b.right[i])});
    return p;
}

// How the sound ends: the level of its last 10 ms against its loudest 10 ms
// (dB, negative), and how long it stays below -60 dBFS at the end.
struct Tail {
    double last_vs_loudest = 0;
    double trailing_quiet_s = 0;
};

inline Tail tail_of(const soundgen::Buffer& b) {
    Tail t;
    const size_t w = 441;
    if (b.frames() < w) return t;
    double loudest = -200;
    for (size_t at = 0; at + w <= b.frames(); at += w / 2) loudest = std::max(loudest, rms_db(b, at, w));
    t.last_vs_loudest = rms_db(b, b.frames() - w, w) - loudest;
    size_t last_loud = 0;
    for (size_t i = 0; i < b.frames(); ++i)
        if (std::max(std::fabs(b.left[i]), std::fabs(b.right[i])) >= 0.001f) last_loud = i;
    t.trailing_quiet_s = double(b.frames() - 1 - last_loud) / soundgen::kRate;
    return t;
}

// How a looping file's end meets its start.
struct Seam {
    double end_lufs = 0, start_lufs = 0;  // the last and the first 3 s
    double across_lufs = 0;               // the 3 s around the seam
    double step_ratio = 0;                // the sample step across the seam / the file's 99.9th percentile step
};

inline Seam seam_of(const soundgen::Buffer& b) {
    Seam s;
    const size_t n = b.frames(), w = soundgen::seconds_to_frames(3.0);
    if (n < 2 * w) return s;
    s.end_lufs = soundgen::short_term_at(b, n - w);
    s.start_lufs = soundgen::short_term_at(b, 0);
    s.across_lufs = soundgen::short_term_at(b, n - w / 2);
    std::vector<float> steps;
    steps.reserve(n);
    for (size_t i = 1; i < n; ++i)
        steps.push_back(std::max(std::fabs(b.left[i] - b.left[i - 1]), std::fabs(b.right[i] - b.right[i - 1])));
    std::nth_element(steps.begin(), steps.begin() + ptrdiff_t(steps.size() * 999 / 1000), steps.end());
    float typical = steps[steps.size() * 999 / 1000];
    float seam = std::max(std::fabs(b.left[0] - b.left[n - 1]), std::fabs(b.right[0] - b.right[n - 1]));
    s.step_ratio = typical > 0 ? seam / typical : 0;
    return s;
}

}  // namespace sound_figures
