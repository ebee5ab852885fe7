// A tiny sequencer: notes and drum hits placed on beats, tracks with their
// instrument, level, panning and effect sends, and the rendering of a whole
// piece into one stereo buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"

namespace soundgen {

struct NoteEvent {
    double beat = 0;     // start, in beats from the piece's start
    double length = 1;   // held for this many beats, then released
    double pitch = 60;   // MIDI note number (60 is middle C)
    float velocity = 1;
};

struct DrumEvent {
    double beat = 0;
    Drum drum = Drum::kick;
    float velocity = 1;
};

struct Track {
    Instrument ins;
    float gain = 1, pan = 0;
    float reverb_send = 0, echo_send = 0;
    std::vector<NoteEvent> notes;
};

struct Song {
    double bpm = 120;
    double swing = 0;           // delay of off-beat eighths, as a share of an eighth
    double length_beats = 64;
    bool loop = true;           // loops wrap their tails onto the start
    double tail_seconds = 4;    // a piece played once fades out over this at its end
    uint64_t seed = 1;
    float drum_gain = 1, drum_reverb = 0.1f;
    float reverb_room = 0.8f, reverb_wet = 1;
    double echo_beats = 0.75;   // echo delay
    float echo_feedback = 0.4f;
    float peak = 0.85f;         // final peak level after normalising
    // When below zero, the piece is mastered to this integrated loudness
    // (LUFS) with its true peak under `ceiling_dbtp`, instead of normalised
    // to `peak`.
    double lufs = 0;
    double ceiling_dbtp = -2.0;
    std::vector<Track> tracks;
    std::vector<DrumEvent> drums;
};

// Seconds at which `beat` sounds, swing included.
double beat_time(const Song& s, double beat);

// Renders every track and the drums, the echo and reverb buses, wraps or
// fades the end and normalises to the song's peak or masters it to its
// loudness.
Buffer render_song(const Song& s);

// Parses a line of written notes and appends them to `out`, starting at
// `beat`; returns the beat after the last one. Tokens are separated by
// spaces: "C5/1" (pitch and length in beats), "C4+E4+G4/2" (a chord),
// "r/0.5" (a rest), and "C5/1!0.6" (a velocity). Pitches are a letter,
// an optional # or b, and an octave (C4 is 60). `transpose` shifts them
// by semitones. A malformed token is skipped and takes no time.
double parse_notes(const std::string& text, double beat, std::vector<NoteEvent>& out, int transpose = 0);

}  // namespace soundgen
