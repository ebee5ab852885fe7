/*
 * Places notes and drum hits on swung beat times and renders them into a dry mix plus reverb and
 * echo buses. The echo bus is run first and mixed into both other buses, then the reverb is
 * applied. The result is wrapped or trimmed, then mastered or normalised. parse_notes turns
 * written note text into NoteEvents through parse_pitch, advancing one beat counter.
 */
#include "sequencer.h"

#include "loudness.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace soundgen {

double beat_time(const Song& s, double beat) {
    double spb = 60.0 / s.bpm;
    if (s.swing > 0) {
        // Within each beat, the second eighth moves later by `swing` of an
        // eighth; positions in between are stretched to match.
        double whole = std::floor(beat), frac = beat - whole;
        // Whole beats never move, and the midpoint shifts. With swing 0.5, mid is 0.75, so beat
        // 2.5 lands at 2.75 beats, which is 1.375 s at 120 bpm.
        double mid = 0.5 + 0.5 * s.swing;
        frac = frac < 0.5 ? frac / 0.5 * mid : mid + (frac - 0.5) / 0.5 * (1.0 - mid);
        beat = whole + frac;
    }
    return beat * spb;
}

Buffer render_song(const Song& s) {
    double length_s = s.length_beats * 60.0 / s.bpm;
    size_t loop_frames = seconds_to_frames(length_s);
    // Room for the last notes' release and the reverb and echo tails.
    size_t frames = loop_frames + seconds_to_frames(s.loop ? 8.0 : 1.0);
    Buffer dry(frames), reverb_bus(frames), echo_bus(frames);
    Rng rng(s.seed);
    double spb = 60.0 / s.bpm;

    std::vector<float> note;  // reused by every note
    for (const Track& t : s.tracks) {
        for (const NoteEvent& n : t.notes) {
            double start = beat_time(s, n.beat);
            double end = beat_time(s, n.beat + n.length);
            // Each note is held for at least 10 ms. It is rendered once into the reused buffer,
            // then added to every bus it feeds.
            size_t count = render_note(t.ins, midi_to_hz(n.pitch), std::max(0.01, end - start), n.velocity, rng, note);
            size_t at = seconds_to_frames(start);
            dry.add(at, note.data(), count, t.gain, t.pan);
            if (t.reverb_send > 0) reverb_bus.add(at, note.data(), count, t.gain * t.reverb_send, t.pan);
            if (t.echo_send > 0) echo_bus.add(at, note.data(), count, t.gain * t.echo_send, t.pan);
        }
    }
    for (const DrumEvent& d : s.drums) {
        auto hit = render_drum(d.drum, d.velocity, rng);
        // Hats and shakers sit a little to the right, toms spread, the rest centred.
        float pan = 0;
        if (d.drum == Drum::hat || d.drum == Drum::open_hat || d.drum == Drum::shaker) pan = 0.3f;
        if (d.drum == Drum::tom_high) pan = -0.35f;
        if (d.drum == Drum::tom_low) pan = 0.25f;
        size_t at = seconds_to_frames(beat_time(s, d.beat));
        dry.add(at, hit, s.drum_gain, pan);
        // The kick never reaches the reverb bus. Other hits reach it only when drum_reverb is
        // above zero.
        if (s.drum_reverb > 0 && d.drum != Drum::kick) reverb_bus.add(at, hit, s.drum_gain * s.drum_reverb, pan);
    }

    // The echo must run before these mixes. Its output feeds the dry mix at full level and the
    // reverb bus at half, so echoes are reverberated too.
    echo(echo_bus, s.echo_beats * spb, s.echo_feedback, 4000);
    dry.mix(echo_bus, 1.f);
    reverb_bus.mix(echo_bus, 0.5f);
    reverb(reverb_bus, dry, s.reverb_wet * 2.5f, s.reverb_room, 0.4f);

    if (s.loop) {
        fold_loop(dry, loop_frames);
    } else {
        // A piece played once loses the tail room added above, so its length matches length_beats
        // exactly.
        dry.resize(loop_frames);
        fade(dry, 0, s.tail_seconds);
    }
    // A negative lufs selects loudness mastering. Zero or a positive value falls back to peak
    // normalising.
    if (s.lufs < 0) master(dry, s.lufs, s.ceiling_dbtp, s.loop);
    else normalise(dry, s.peak);
    return dry;
}

namespace {

// "C4" -> 60, "F#3" -> 54, "Bb5" -> 82; -1 when not a pitch.
int parse_pitch(const std::string& p) {
    // Semitones above C for each letter. For "F#3", F gives 5, the sharp makes 6, and octave 3
    // adds 12 * 4, giving 54.
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (p.empty() || p[0] < 'A' || p[0] > 'G') return -1;
    int semis = letters[p[0] - 'A'];
    size_t i = 1;
    if (i < p.size() && p[i] == '#') { ++semis; ++i; }
    else if (i < p.size() && p[i] == 'b') { --semis; ++i; }
    if (i >= p.size()) return -1;
    char* end = nullptr;
    long octave = std::strtol(p.c_str() + i, &end, 10);
    // Text after the octave, as in "C4x", makes the token invalid. So do octaves outside -1..9.
    if (*end != '\0' || octave < -1 || octave > 9) return -1;
    return int(12 * (octave + 1) + semis);
}

}  // namespace

double parse_notes(const std::string& text, double beat, std::vector<NoteEvent>& out, int transpose) {
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        size_t slash = token.find('/');
        if (slash == std::string::npos) continue;
        std::string pitches = token.substr(0, slash), rest = token.substr(slash + 1);
        float velocity = 1;
        size_t bang = rest.find('!');
        if (bang != std::string::npos) {
            // When the text after '!' is not a number, strtof yields 0, which gives a silent
            // velocity.
            velocity = std::strtof(rest.c_str() + bang + 1, nullptr);
            rest = rest.substr(0, bang);
        }
        double length = std::strtod(rest.c_str(), nullptr);
        // This also drops lengths that do not parse (strtod gives 0) and NaN.
        if (!(length > 0)) continue;
        std::vector<int> chord;
        bool valid = true;
        if (pitches != "r") {
            std::istringstream in_chord(pitches);
            std::string one;
            while (std::getline(in_chord, one, '+')) {
                int p = parse_pitch(one);
                valid = valid && p >= 0;
                // Every chord note starts at the same beat, and the beat advances once per token.
                // A rest leaves the chord empty, so it only takes time.
                chord.push_back(p + transpose);
            }
        }
        // One bad pitch drops the whole chord, and that token takes no time.
        if (!valid) continue;
        for (int p : chord) out.push_back({beat, length, double(p), velocity});
        beat += length;
    }
    return beat;
}

}  // namespace soundgen
