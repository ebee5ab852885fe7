// Arranges a piece from a short plan: key, mode, tempo, chord
// progressions, the order of its sections and the style of each layer.
// Melodies are composed from seeded motifs (rhythm cells and steps through
// the scale that land on chord tones), so every plan always gives the same
// piece.
#pragma once

#include <cstdint>

#include "sequencer.h"

namespace soundgen {

enum class Mode { major, minor, dorian, mixolydian, lydian, phrygian };
enum class Lead { square, saw, bell, flute, pluck, brass, organ, chip };
// halftime: the back-beat on beat three; shuffle: meant with swing;
// offbeat: hats and stabs on the and of every beat; twostep: a broken
// fast beat with a ghosted snare.
enum class Groove { calm, pop, drive, four, breakbeat, fast, halftime, shuffle, offbeat, twostep };
enum class BassStyle { long_notes, pop, eighths, octaves, funk, tresillo };
enum class ArpStyle { up, down, updown, broken };
enum class ChordStyle { pad, stabs, pad_and_stabs };

struct SongPlan {
    uint64_t seed = 1;
    double bpm = 120;
    int key = 48;                 // MIDI number of the tonic, best in 45..57
    Mode mode = Mode::major;
    const char* prog_a = "1 6 4 5";   // scale degrees, one chord per bar, repeated to fill a section
    const char* prog_b = "4 5 3 6";
    // One letter per section: I intro (no melody), A main melody, B second
    // melody over prog_b, C breakdown (no kick or snare), D main melody
    // doubled (a third below when energetic, else a bell an octave above),
    // E two-bar closing chord (pieces played once). A loop that starts with
    // a melody and ends with one has the lead lead into the start again,
    // so its end flows into its start.
    const char* form = "IABD";
    int section_bars = 8;         // 4 or 8
    Groove groove = Groove::pop;
    BassStyle bass = BassStyle::pop;
    ChordStyle chords = ChordStyle::pad;
    bool arp = true;              // sixteenth arpeggio of the chord
    ArpStyle arp_style = ArpStyle::up;
    Lead lead = Lead::square;
    double swing = 0;
    float energy = 0.5f;          // 0 calm .. 1 driving: density and accents
    bool sevenths = false;        // four-note chords
    bool loop = true;
};

// Every piece of music is mastered to this integrated loudness, so that
// no track is louder than another and the effects can be balanced
// against all of them at once.
inline constexpr double kMusicLufs = -16.0;

// Bars that the plan's form spans.
int plan_bars(const SongPlan& p);
Song compose(const SongPlan& p);

}  // namespace soundgen
