// Loudness as a listener hears it: EBU R128 measures (integrated,
// short-term and momentary loudness, true peak) by libebur128, and the
// mastering that brings a piece to a loudness without passing a peak
// ceiling.
#pragma once

#include <cstddef>

#include "synth.h"

namespace soundgen {

struct LoudnessFigures {
    double integrated = 0;      // LUFS (gated); -inf for silence
    double true_peak = 0;       // dBTP, both channels
    double max_short_term = 0;  // loudest 3 s window, LUFS
    double max_momentary = 0;   // loudest 400 ms window, LUFS
};

// Measures `b` as the two channels of a stereo pair. With `pad`, three
// seconds of silence follow the sound, so a sound shorter than a
// short-term window is still measured through whole windows.
LoudnessFigures measure_loudness(const Buffer& b, bool pad = false);

// Short-term loudness (LUFS) of the three seconds starting at frame
// `from`, wrapping past the end onto the start as a looping file plays.
double short_term_at(const Buffer& b, size_t from);

// The highest absolute level of `b` between samples too, estimated by
// fourfold interpolation, as a factor (1 is full scale).
double estimate_true_peak(const Buffer& b);

// Scales `b` to `lufs` integrated loudness and limits it so that its true
// peak stays below `ceiling_dbtp`. The limiter looks ahead and releases
// smoothly; with `loop` its gain runs round the end onto the start, so a
// looping file keeps the same gain across its seam.
void master(Buffer& b, double lufs, double ceiling_dbtp, bool loop);

// Brings a sound effect to `short_term_lufs` as its loudest short-term
// loudness (measured with silence after it, as it sounds over quiet) with
// its true peak under `ceiling_dbtp`.
void level_effect(Buffer& b, double short_term_lufs, double ceiling_dbtp);

}  // namespace soundgen
