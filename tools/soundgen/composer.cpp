#include "composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace soundgen {

namespace {

const int kModeSteps[6][7] = {
    {0, 2, 4, 5, 7, 9, 11},   // major
    {0, 2, 3, 5, 7, 8, 10},   // natural minor
    {0, 2, 3, 5, 7, 9, 10},   // dorian
    {0, 2, 4, 5, 7, 9, 10},   // mixolydian
    {0, 2, 4, 6, 7, 9, 11},   // lydian
    {0, 1, 3, 5, 7, 8, 10},   // phrygian
};

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Pitch of scale `degree` (0 = tonic at `base`, may be negative or beyond an
// octave). Over the fifth chord of a minor key the seventh is raised, so the
// dominant is major and leads home.
int scale_pitch(const SongPlan& p, int base, int degree, int chord) {
    int octave = floor_div(degree, 7), index = degree - 7 * octave;
    int semis = kModeSteps[int(p.mode)][index];
    if (p.mode == Mode::minor && chord == 5 && index == 6) semis += 1;
    return base + 12 * octave + semis;
}

std::vector<int> parse_progression(const char* text, int bars) {
    std::vector<int> degrees;
    for (const char* c = text; *c; ++c)
        if (*c >= '1' && *c <= '7') degrees.push_back(*c - '0');
    if (degrees.empty()) degrees.push_back(1);
    std::vector<int> out;
    for (int i = 0; i < bars; ++i) out.push_back(degrees[i % degrees.size()]);
    return out;
}

// Scale degrees (0-based) of the chord on `chord` (1-based).
std::vector<int> chord_degrees(const SongPlan& p, int chord) {
    int c = chord - 1;
    std::vector<int> d = {c, c + 2, c + 4};
    if (p.sevenths) d.push_back(c + 6);
    return d;
}

bool is_chord_tone(const SongPlan& p, int degree, int chord) {
    int m = ((degree % 7) + 7) % 7;
    for (int d : chord_degrees(p, chord))
        if (d % 7 == m) return true;
    return false;
}

// ---- instruments ----------------------------------------------------------

Instrument lead_instrument(Lead l) {
    Instrument i;
    switch (l) {
    case Lead::square:
        i.wave = Wave::square; i.wave2 = Wave::pulse25; i.mix2 = 0.4f; i.detune = 0.06f;
        i.cutoff = 2600; i.cutoff_env = 1500; i.cutoff_decay = 0.15f; i.key_track = 0.5f;
        i.env = {0.008f, 0.25f, 0.6f, 0.12f};
        i.vibrato = 0.15f; i.vibrato_rate = 5.5f; i.glide_from = -0.4f; i.gain = 0.55f;
        break;
    case Lead::saw:
        i.wave = Wave::saw; i.wave2 = Wave::saw; i.mix2 = 0.8f; i.detune = 0.1f;
        i.cutoff = 1800; i.cutoff_env = 2400; i.cutoff_decay = 0.2f; i.resonance = 0.3f; i.key_track = 0.6f;
        i.env = {0.01f, 0.3f, 0.65f, 0.15f};
        i.vibrato = 0.12f; i.vibrato_rate = 5.f; i.gain = 0.45f;
        break;
    case Lead::bell:
        i.wave = Wave::sine; i.wave2 = Wave::triangle; i.mix2 = 0.3f; i.detune = 24.f;
        i.cutoff = 9000; i.env = {0.002f, 0.5f, 0.0f, 0.5f}; i.gain = 0.8f;
        break;
    case Lead::flute:
        i.wave = Wave::sine; i.wave2 = Wave::triangle; i.mix2 = 0.35f; i.detune = 12.f;
        i.cutoff = 3000; i.env = {0.05f, 0.4f, 0.8f, 0.18f};
        i.vibrato = 0.18f; i.vibrato_rate = 4.8f; i.vibrato_delay = 0.25f; i.gain = 0.8f;
        break;
    case Lead::pluck:
        i.wave = Wave::saw; i.wave2 = Wave::square; i.mix2 = 0.3f; i.detune = 0.05f;
        i.cutoff = 500; i.cutoff_env = 4500; i.cutoff_decay = 0.12f; i.key_track = 0.7f;
        i.env = {0.002f, 0.45f, 0.15f, 0.2f}; i.gain = 0.6f;
        break;
    case Lead::brass:
        i.wave = Wave::saw; i.wave2 = Wave::saw; i.mix2 = 0.7f; i.detune = 0.12f;
        i.cutoff = 900; i.cutoff_env = 2600; i.cutoff_decay = 0.25f; i.key_track = 0.5f;
        i.env = {0.03f, 0.4f, 0.7f, 0.15f};
        i.vibrato = 0.1f; i.vibrato_rate = 5.f; i.vibrato_delay = 0.3f; i.gain = 0.5f;
        break;
    case Lead::organ:
        // A square softened by the filter over a sine an octave up, with a
        // fast shallow vibrato like a rotating speaker.
        i.wave = Wave::square; i.wave2 = Wave::sine; i.mix2 = 0.8f; i.detune = 12.f;
        i.cutoff = 1800; i.key_track = 0.4f;
        i.env = {0.004f, 0.1f, 0.9f, 0.06f};
        i.vibrato = 0.08f; i.vibrato_rate = 6.5f; i.vibrato_delay = 0.05f; i.gain = 0.45f;
        break;
    case Lead::chip:
        // A thin quarter pulse, bright and short, with a quick vibrato.
        i.wave = Wave::pulse25; i.cutoff = 6000;
        i.env = {0.001f, 0.12f, 0.55f, 0.05f};
        i.vibrato = 0.2f; i.vibrato_rate = 6.f; i.vibrato_delay = 0.15f; i.gain = 0.4f;
        break;
    }
    return i;
}

Instrument pad_instrument(float energy) {
    Instrument i;
    i.wave = Wave::saw; i.wave2 = Wave::saw; i.mix2 = 0.8f; i.detune = 0.12f;
    i.cutoff = 900 + 900 * energy; i.resonance = 0.1f;
    i.env = {0.25f, 1.0f, 0.8f, 0.45f};
    i.gain = 0.35f;
    return i;
}

Instrument bass_instrument(BassStyle b) {
    Instrument i;
    if (b == BassStyle::long_notes) {
        i.wave = Wave::triangle; i.wave2 = Wave::sine; i.mix2 = 0.8f; i.detune = -12.f;
        i.cutoff = 900; i.env = {0.01f, 0.6f, 0.7f, 0.12f}; i.gain = 0.9f;
    } else {
        i.wave = Wave::saw; i.wave2 = Wave::square; i.mix2 = 0.6f; i.detune = -12.f;
        i.cutoff = 380; i.cutoff_env = 1100; i.cutoff_decay = 0.09f; i.resonance = 0.25f;
        i.env = {0.004f, 0.3f, 0.6f, 0.06f}; i.gain = 0.75f;
    }
    return i;
}

Instrument arp_instrument() {
    Instrument i;
    i.wave = Wave::square; i.wave2 = Wave::saw; i.mix2 = 0.4f; i.detune = 0.04f;
    i.cutoff = 700; i.cutoff_env = 3200; i.cutoff_decay = 0.06f; i.key_track = 0.6f;
    i.env = {0.002f, 0.15f, 0.0f, 0.08f}; i.gain = 0.5f;
    return i;
}

Instrument stab_instrument() {
    Instrument i;
    i.wave = Wave::saw; i.wave2 = Wave::square; i.mix2 = 0.5f; i.detune = 0.08f;
    i.cutoff = 900; i.cutoff_env = 2800; i.cutoff_decay = 0.07f;
    i.env = {0.003f, 0.18f, 0.2f, 0.1f}; i.gain = 0.45f;
    return i;
}

// ---- melody ---------------------------------------------------------------

struct MelodyNote {
    int step;     // sixteenth from the start of the phrase
    int length;   // in sixteenths
    int degree;   // scale degree from the lead's tonic
};

// Rhythm cells: the sixteenths of one bar on which melody notes start.
const std::vector<std::vector<int>> kSparseCells = {
    {0, 8}, {0, 6, 12}, {0, 12}, {0, 4, 8}, {0, 10}, {4, 8, 12}};
const std::vector<std::vector<int>> kMediumCells = {
    {0, 4, 8, 12}, {0, 6, 8, 12}, {0, 4, 6, 8}, {0, 8, 10, 12}, {0, 3, 6, 8, 12},
    {0, 6, 12, 14}, {2, 4, 8, 12}, {0, 4, 8, 10}, {0, 3, 6, 10, 12}};
const std::vector<std::vector<int>> kDenseCells = {
    {0, 2, 4, 6, 8, 12}, {0, 3, 6, 8, 10, 12, 14}, {0, 2, 4, 8, 10, 12},
    {0, 2, 3, 4, 6, 8, 12}, {0, 2, 4, 6, 8, 10, 12, 14}, {0, 3, 6, 8, 11, 14}};

std::vector<int> pick_cell(Rng& rng, float energy) {
    double r = rng.uniform();
    const auto* pool = &kMediumCells;
    if (r < 0.45 - 0.4 * energy) pool = &kSparseCells;
    else if (r > 1.0 - 0.45 * energy) pool = &kDenseCells;
    return (*pool)[rng.below(int(pool->size()))];
}

const int kLow = -3, kHigh = 9;  // melody range in scale degrees

// Nearest chord tone to `target` within the range.
int nearest_chord_tone(const SongPlan& p, int target, int chord) {
    for (int d = 0; d <= 7; ++d) {
        for (int s : {target - d, target + d})
            if (s >= kLow && s <= kHigh && is_chord_tone(p, s, chord)) return s;
    }
    return std::clamp(target, kLow, kHigh);
}

// Where a melody is and which way it is heading.
struct Contour {
    int degree = 2;
    int direction = 1;
};

// A new bar of melody: chord tones on the beats, reached by steps through
// the scale in between; the line keeps its direction for a while and turns
// at the edges of its range, so it flows instead of circling one note.
std::vector<int> invent_degrees(Rng& rng, const SongPlan& p, const std::vector<int>& cell, int chord, Contour& c) {
    std::vector<int> out;
    for (int s : cell) {
        if (c.degree >= kHigh - 2) c.direction = -1;
        if (c.degree <= kLow + 2) c.direction = 1;
        if (s % 4 == 0) {
            bool stay = is_chord_tone(p, c.degree, chord) && rng.chance(0.12);
            if (!stay) {
                std::vector<int> ahead;
                for (int pass = 0; pass < 2 && ahead.empty(); ++pass) {
                    for (int k = 1; k <= 5 && ahead.size() < 2; ++k) {
                        int d = c.degree + c.direction * k;
                        if (d >= kLow && d <= kHigh && is_chord_tone(p, d, chord)) ahead.push_back(d);
                    }
                    if (ahead.empty()) c.direction = -c.direction;
                }
                if (!ahead.empty()) c.degree = ahead[ahead.size() > 1 && rng.chance(0.35) ? 1 : 0];
            }
            if (rng.chance(0.3)) c.direction = -c.direction;
        } else {
            int move = c.direction * (rng.chance(0.2) ? 2 : 1);
            if (c.degree + move > kHigh || c.degree + move < kLow) move = -move;
            c.degree += move;
        }
        out.push_back(c.degree);
    }
    return out;
}

// The same shape moved so that its first note is a chord tone of `chord`.
std::vector<int> echo_degrees(const SongPlan& p, const std::vector<int>& shape, int chord, Contour& c) {
    std::vector<int> out;
    if (shape.empty()) return out;
    int start = nearest_chord_tone(p, shape[0] + (c.degree - shape[0]) / 2, chord);
    for (int d : shape) out.push_back(std::clamp(d - shape[0] + start, kLow, kHigh));
    c.degree = out.back();
    return out;
}

// A phrase over `chords` (4 or 8 bars): two opening bars, the same shape
// again over the next chords, a contrasting pair, and a cadence that comes
// to rest on a chord tone of the last chord.
std::vector<MelodyNote> make_phrase(Rng& rng, const SongPlan& p, const std::vector<int>& chords, int start_degree) {
    const int bars = int(chords.size());
    std::vector<std::vector<int>> cells;
    for (int i = 0; i < 4; ++i) cells.push_back(pick_cell(rng, p.energy));
    std::vector<int> plan = bars >= 8 ? std::vector<int>{0, 1, 0, 2, 3, 1, 0, -1} : std::vector<int>{0, 1, 3, -1};
    plan.resize(bars, 0);
    plan.back() = -1;

    std::vector<std::vector<int>> shapes(4);
    std::vector<MelodyNote> notes;
    Contour current{start_degree, rng.chance(0.5) ? 1 : -1};
    for (int b = 0; b < bars; ++b) {
        int chord = chords[b];
        std::vector<int> steps, degrees;
        if (plan[b] < 0) {
            // Cadence: one or two approach notes, then a long note to rest on.
            steps = rng.chance(0.5) ? std::vector<int>{0} : std::vector<int>{0, 4};
            degrees = invent_degrees(rng, p, steps, chord, current);
            int home = nearest_chord_tone(p, chord == 1 ? (current.degree > 3 ? 7 : 0) : current.degree, chord);
            if (steps.size() > 1) degrees.back() = home;
            else degrees[0] = home;
            current.degree = home;
        } else {
            steps = cells[plan[b]];
            auto& shape = shapes[plan[b]];
            degrees = shape.empty() ? invent_degrees(rng, p, steps, chord, current) : echo_degrees(p, shape, chord, current);
            if (shape.empty()) shape = degrees;
        }
        for (size_t i = 0; i < steps.size(); ++i) notes.push_back({b * 16 + steps[i], 0, degrees[i]});
    }
    // Each note lasts until the next one, at most half a bar; the last one
    // to the end of the phrase, less a sixteenth for breath.
    for (size_t i = 0; i < notes.size(); ++i) {
        int next = i + 1 < notes.size() ? notes[i + 1].step : bars * 16 - 1;
        int limit = i + 1 < notes.size() ? 8 : 16;
        notes[i].length = std::clamp(next - notes[i].step, 1, limit);
    }
    return notes;
}

// ---- drums ----------------------------------------------------------------

struct DrumPattern {
    const char* kick;
    const char* snare;
    const char* clap;
    const char* hat;
    const char* open_hat;
    const char* shaker;
};

const DrumPattern kGrooves[] = {
    // calm
    {"x.........x.....", "............o...", "", "", "", "o.x.o.x.o.x.o.x."},
    // pop
    {"x.......x.x.....", "....x.......x...", "", "x.o.x.o.x.o.x.o.", "", ""},
    // drive
    {"x.....x...x.....", "....x.......x...", "", "xoxoxoxoxoxoxoxo", "", ""},
    // four on the floor
    {"x...x...x...x...", "", "....x.......x...", "o.o.o.o.o.o.o.o.", "..x...x...x...x.", ""},
    // breakbeat
    {"x.........x..x..", "....x..o.o..x...", "", "x.xxx.x.x.xxx.x.", "", ""},
    // fast
    {"x...x...x...x.x.", "....x.......x...", "", "xoxoxoxoxoxoxoxo", "..............x.", ""},
    // halftime
    {"x.........x.....", "........x.......", "", "x.o.x.o.x.o.x.o.", "..............x.", "..o...o...o...o."},
    // shuffle
    {"x.......x.x.....", "....x.......x...", "", "x.o.x.o.x.o.x.o.", "", "o.x.o.x.o.x.o.x."},
    // offbeat
    {"x.......x.......", "....x.......x...", "", "o...o...o...o...", "..x...x...x...x.", ""},
    // twostep
    {"x.........x..x..", "....x..o....x.o.", "", "xoxoxoxoxoxoxoxo", "......x.........", ""},
};

struct DrumWriter {
    Song& song;
    Rng& rng;
    float energy;
    void hit(double beat, Drum d, float v) {
        float jitter = 1.f + 0.06f * rng.noise();
        song.drums.push_back({beat, d, std::clamp(v * jitter, 0.f, 1.f)});
    }
    // Steps from..to-1 of the pattern; an empty or short pattern ends early
    // (it is never read past its end).
    void line(const char* pattern, int bar, Drum d, float v, int from = 0, int to = 16) {
        for (int s = 0; s < to && pattern[s]; ++s) {
            if (s < from) continue;
            if (pattern[s] == 'x') hit(bar * 4 + s / 4.0, d, v);
            else if (pattern[s] == 'o') hit(bar * 4 + s / 4.0, d, v * 0.55f);
        }
    }
    void groove(const DrumPattern& g, int bar, float v, bool kick_and_snare, int to = 16) {
        if (kick_and_snare) {
            line(g.kick, bar, Drum::kick, v, 0, to);
            line(g.snare, bar, Drum::snare, v * 0.8f, 0, to);
            line(g.clap, bar, Drum::clap, v * 0.7f, 0, to);
        }
        float hv = v * (0.25f + 0.2f * energy);
        line(g.hat, bar, Drum::hat, hv, 0, to);
        line(g.open_hat, bar, Drum::open_hat, hv * 0.8f, 0, to);
        line(g.shaker, bar, Drum::shaker, hv * 1.2f, 0, to);
    }
    // The second half of the bar becomes a fill leading into the next section.
    void fill(const DrumPattern& g, int bar, float v) {
        groove(g, bar, v, true, 8);
        // The cymbals keep time through the fill, so the bar never drops out.
        float hv = v * (0.25f + 0.2f * energy);
        line(g.hat, bar, Drum::hat, hv, 8, 16);
        line(g.shaker, bar, Drum::shaker, hv * 1.2f, 8, 16);
        if (energy < 0.3f) {
            hit(bar * 4 + 3.5, Drum::snare, v * 0.4f);
        } else if (energy < 0.6f) {
            hit(bar * 4 + 2, Drum::kick, v);
            hit(bar * 4 + 3, Drum::snare, v * 0.7f);
            hit(bar * 4 + 3.5, Drum::tom_high, v * 0.7f);
            hit(bar * 4 + 3.75, Drum::tom_low, v * 0.8f);
        } else {
            hit(bar * 4 + 2, Drum::kick, v);
            hit(bar * 4 + 2, Drum::tom_high, v * 0.8f);
            hit(bar * 4 + 2.5, Drum::tom_high, v * 0.7f);
            hit(bar * 4 + 3, Drum::tom_low, v * 0.85f);
            hit(bar * 4 + 3.25, Drum::tom_low, v * 0.7f);
            hit(bar * 4 + 3.5, Drum::snare, v * 0.75f);
            hit(bar * 4 + 3.75, Drum::snare, v * 0.9f);
        }
    }
};

// ---- bass and chords ------------------------------------------------------

const char* bass_pattern(BassStyle b) {
    switch (b) {
    case BassStyle::long_notes: return "R-------R---5---";
    case BassStyle::pop: return "R-----R-R-----5-";
    case BassStyle::eighths: return "R-R-R-R-R-R-R-O-";
    case BassStyle::octaves: return "R-O-R-O-R-O-R-O-";
    case BassStyle::funk: return "R-.R.-5.R-.RO.5.";
    case BassStyle::tresillo: return "R--R--R-R--R--5-";
    }
    return "R---------------";
}

// The order in which the arpeggio walks its rising chord tones.
std::vector<int> arp_order(const std::vector<int>& rising, ArpStyle style) {
    std::vector<int> out;
    switch (style) {
    case ArpStyle::up: return rising;
    case ArpStyle::down: return {rising.rbegin(), rising.rend()};
    case ArpStyle::updown:
        out = rising;
        for (size_t i = rising.size() - 2; i > 0; --i) out.push_back(rising[i]);
        return out;
    case ArpStyle::broken:
        // Up in thirds of the chord: 1 3 2 4 3 5 ...
        for (size_t i = 0; i + 2 < rising.size(); ++i) {
            out.push_back(rising[i]);
            out.push_back(rising[i + 2]);
        }
        return out;
    }
    return rising;
}

// Chord tones as pitches in one window around `centre`: every chord is
// voiced close to the others, so the inner voices move by small steps.
std::vector<int> voice_chord(const SongPlan& p, int chord, int centre) {
    std::vector<int> out;
    for (int d : chord_degrees(p, chord)) {
        int pitch = scale_pitch(p, p.key, d, chord);
        while (pitch < centre - 6) pitch += 12;
        while (pitch >= centre + 6) pitch -= 12;
        out.push_back(pitch);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int bass_root(const SongPlan& p, int chord) {
    int r = scale_pitch(p, p.key, chord - 1, chord);
    while (r > 47) r -= 12;
    while (r < 35) r += 12;
    return r;
}

}  // namespace

int plan_bars(const SongPlan& p) {
    int bars = 0;
    for (const char* c = p.form; *c; ++c)
        if (std::strchr("IABCDE", *c)) bars += *c == 'E' ? 2 : p.section_bars;
    return bars;
}

Song compose(const SongPlan& p) {
    Song s;
    s.bpm = p.bpm;
    s.swing = p.swing;
    s.seed = p.seed * 7919 + 17;
    s.loop = p.loop;
    s.length_beats = plan_bars(p) * 4.0;
    s.echo_beats = p.bpm > 130 ? 0.75 : 0.5;
    s.drum_gain = 0.55f + 0.2f * p.energy;
    s.lufs = kMusicLufs;

    Rng rng(p.seed);
    const int lead_base = p.key <= 52 ? p.key + 24 : p.key + 12;
    const bool fast = p.bpm >= 140;

    // Tracks: the lead, its bell double, four pad voices, bass, arpeggio,
    // stabs and a second voice under the lead.
    enum { kLeadTrack, kBellTrack, kPadTrack, kBassTrack = kPadTrack + 4, kArpTrack, kStabTrack, kHarmonyTrack, kTrackCount };
    s.tracks.resize(kTrackCount);
    s.tracks[kLeadTrack] = {lead_instrument(p.lead), 0.8f, 0.0f, 0.25f, 0.22f, {}};
    Instrument bell = lead_instrument(Lead::bell);
    s.tracks[kBellTrack] = {bell, 0.3f, 0.25f, 0.35f, 0.3f, {}};
    const float pad_pans[4] = {-0.55f, 0.55f, -0.2f, 0.2f};
    // With stabs alone the pad only carries the breakdown and the close.
    const bool pad_everywhere = p.chords != ChordStyle::stabs;
    float pad_gain = p.chords == ChordStyle::pad ? 0.26f : 0.18f;
    for (int v = 0; v < 4; ++v) s.tracks[kPadTrack + v] = {pad_instrument(p.energy), pad_gain, pad_pans[v], 0.5f, 0.f, {}};
    s.tracks[kBassTrack] = {bass_instrument(p.bass), 0.9f, 0.0f, 0.03f, 0.f, {}};
    s.tracks[kArpTrack] = {arp_instrument(), 0.32f, 0.35f, 0.25f, 0.35f, {}};
    s.tracks[kStabTrack] = {stab_instrument(), 0.3f, -0.3f, 0.2f, 0.1f, {}};
    s.tracks[kHarmonyTrack] = {lead_instrument(p.lead), 0.4f, -0.35f, 0.3f, 0.1f, {}};
    // Energetic pieces double the returning melody a third below; calm ones
    // an octave above with a bell.
    const bool harmony = p.energy >= 0.45f;

    // The two melodies are composed once and come back at every A, B and D.
    auto chords_a = parse_progression(p.prog_a, p.section_bars);
    auto chords_b = parse_progression(p.prog_b, p.section_bars);
    auto melody_a = make_phrase(rng, p, chords_a, 2);
    auto melody_b = make_phrase(rng, p, chords_b, 4);

    const DrumPattern& groove = kGrooves[int(p.groove)];
    DrumWriter drums{s, rng, p.energy};
    const float drum_v = 0.75f + 0.25f * p.energy;

    int bar = 0;
    for (const char* c = p.form; *c; ++c) {
        char section = *c;
        if (!std::strchr("IABCDE", section)) continue;
        const int bars = section == 'E' ? 2 : p.section_bars;
        const auto& chords = section == 'B' ? chords_b : chords_a;

        // Melody. When the next section has a melody too (for a loop, the
        // first section follows the last), the lead leaves its last beat for
        // two pickup notes that climb into the next section's first note.
        auto melodic = [](char c) { return c == 'A' || c == 'B' || c == 'D'; };
        const char* following = c + 1;
        while (*following && !std::strchr("IABCDE", *following)) ++following;
        char next = *following ? *following : p.loop ? p.form[0] : '\0';
        if (melodic(section)) {
            const auto& melody = section == 'B' ? melody_b : melody_a;
            const bool pickup = melodic(next);
            const int pickup_step = bars * 16 - 4;
            for (const MelodyNote& n : melody) {
                if (pickup && n.step >= pickup_step) continue;
                int chord = chords[n.step / 16];
                int pitch = scale_pitch(p, lead_base, n.degree, chord);
                double beat = bar * 4 + n.step / 4.0;
                double len = std::min(n.length, pickup ? pickup_step - n.step : n.length) / 4.0 * 0.92;
                float v = (n.step % 8 == 0 ? 1.0f : 0.85f) + 0.05f * rng.noise();
                s.tracks[kLeadTrack].notes.push_back({beat, len, double(pitch), v});
                if (section == 'D' && harmony)
                    s.tracks[kHarmonyTrack].notes.push_back({beat, len, double(scale_pitch(p, lead_base, n.degree - 2, chord)), v});
                else if (section == 'D')
                    s.tracks[kBellTrack].notes.push_back({beat, len, double(pitch + 12), v});
            }
            if (pickup) {
                const auto& coming = next == 'B' ? melody_b : melody_a;
                int target = coming.empty() ? 0 : coming.front().degree;
                int chord = chords[(bars - 1) % chords.size()];
                for (int k = 0; k < 2; ++k) {
                    int pitch = scale_pitch(p, lead_base, target - 2 + k, chord);
                    s.tracks[kLeadTrack].notes.push_back({bar * 4 + (pickup_step + 2 * k) / 4.0, 0.45, double(pitch), 0.8f + 0.1f * k});
                }
            }
        }
        if (section == 'C') {
            // The breakdown keeps the tune alive: the main melody on the bell.
            for (const MelodyNote& n : melody_a) {
                int pitch = scale_pitch(p, lead_base, n.degree, chords[n.step / 16]);
                s.tracks[kBellTrack].notes.push_back({bar * 4 + n.step / 4.0, n.length / 4.0 * 0.92, double(pitch), 0.9f});
            }
        }
        if (section == 'E') {
            int home = scale_pitch(p, lead_base, 0, 1);
            s.tracks[kLeadTrack].notes.push_back({bar * 4.0, 6.0, double(home), 0.7f});
            // A bell climbs the home chord once more.
            int k = 0;
            for (int d : {0, 2, 4, 7}) s.tracks[kBellTrack].notes.push_back({bar * 4.0 + 0.5 * k++, 4.0, double(scale_pitch(p, lead_base, d, 1)), 0.7f});
        }

        for (int b = 0; b < bars; ++b, ++bar) {
            int chord = section == 'E' ? 1 : chords[b % chords.size()];
            bool last = b == bars - 1;
            auto voicing = voice_chord(p, chord, 63);

            // Pad: held for the bar, or through bars of the same chord.
            if (pad_everywhere || section == 'C' || section == 'E') {
                bool extend = section != 'E' && !last && chords[(b + 1) % chords.size()] == chord;
                bool continued = section != 'E' && b > 0 && chords[(b - 1) % chords.size()] == chord;
                if (!continued) {
                    int span = 1;
                    while (extend && b + span < bars && chords[(b + span) % chords.size()] == chord) ++span;
                    double len = section == 'E' ? 7.0 : span * 4.0 - 0.1;
                    // The pad carries the breakdown and settles softly at the close.
                    float v = section == 'C' ? 1.4f : section == 'E' ? 0.7f : 0.9f;
                    for (size_t k = 0; k < voicing.size() && k < 4; ++k)
                        s.tracks[kPadTrack + k].notes.push_back({bar * 4.0, len, double(voicing[k]), v});
                }
            }
            // Stabs on the off-beats.
            if (p.chords != ChordStyle::pad && section != 'C' && section != 'E' && !(section == 'I' && b < bars / 2)) {
                for (int st = 2; st < 16; st += 4)
                    for (int pitch : voicing) s.tracks[kStabTrack].notes.push_back({bar * 4 + st / 4.0, 0.2, double(pitch + 12), 0.8f});
            }
            // Bass.
            {
                const char* pat = section == 'E' ? "R---------------" : bass_pattern(p.bass);
                if (section == 'C' || (section == 'I' && b < bars / 2)) pat = "R-------R-------";
                int root = bass_root(p, chord);
                for (int st = 0; st < 16; ++st) {
                    char ch = pat[st];
                    if (ch == '-' || ch == '.') continue;
                    int len = 1;
                    while (st + len < 16 && pat[st + len] == '-') ++len;
                    int pitch = root;
                    if (ch == '5') pitch = root + scale_pitch(p, p.key, chord + 3, chord) - scale_pitch(p, p.key, chord - 1, chord);
                    if (ch == 'O') pitch = root + 12;
                    double beats = section == 'E' ? 7.0 : len / 4.0 * 0.9;
                    float v = section == 'E' ? 0.75f : st % 4 == 0 ? 1.0f : 0.8f;
                    s.tracks[kBassTrack].notes.push_back({bar * 4 + st / 4.0, beats, double(pitch), v});
                }
            }
            // Arpeggio: up through the chord over two octaves.
            bool arp_here = p.arp && section != 'E' && !(section == 'I' && b < bars / 2);
            if (arp_here || (section == 'C' && !p.arp)) {
                int step = fast || p.energy < 0.3f ? 2 : 1;
                std::vector<int> tones;
                for (int o = 0; o < 2; ++o)
                    for (int pitch : voicing) tones.push_back(pitch + 12 * o + 12);
                tones = arp_order(tones, p.arp_style);
                int k = 0;
                for (int st = 0; st < 16; st += step, ++k) {
                    float v = st % 4 == 0 ? 0.9f : 0.6f;
                    s.tracks[kArpTrack].notes.push_back({bar * 4 + st / 4.0, step / 4.0 * 0.6, double(tones[k % tones.size()]), v});
                }
            }

            // Drums.
            if (section == 'I') {
                bool full = b >= bars / 2;
                drums.groove(groove, bar, drum_v * (full ? 0.85f : 0.6f), full);
                if (last) drums.fill(groove, bar, drum_v);
            } else if (section == 'C') {
                drums.groove(groove, bar, drum_v * 0.6f, false);
                if (last && p.energy >= 0.3f) {
                    for (int st = 0; st < 16; st += (st < 8 ? 2 : 1))
                        drums.hit(bar * 4 + st / 4.0, Drum::snare, drum_v * (0.3f + 0.5f * st / 16.f));
                }
            } else if (section == 'E') {
                if (b == 0) {
                    drums.hit(bar * 4.0, Drum::kick, drum_v);
                    drums.hit(bar * 4.0, Drum::crash, drum_v * 0.5f);
                }
            } else {
                if (b == 0 && p.groove != Groove::calm) drums.hit(bar * 4.0, Drum::crash, drum_v * 0.55f);
                if (section == 'D' && b == bars / 2 && p.groove != Groove::calm) drums.hit(bar * 4.0, Drum::crash, drum_v * 0.45f);
                if (last) drums.fill(groove, bar, drum_v);
                else drums.groove(groove, bar, drum_v, true);
                // Small changes keep the returning sections apart: an open
                // hat closing every other bar of B, claps doubling the
                // back-beat in an energetic D.
                if (p.groove != Groove::calm && section == 'B' && b % 2 == 1 && !last)
                    drums.hit(bar * 4 + 3.5, Drum::open_hat, drum_v * 0.35f);
                if (section == 'D' && p.energy >= 0.6f && !last) {
                    drums.hit(bar * 4 + 1.0, Drum::clap, drum_v * 0.45f);
                    drums.hit(bar * 4 + 3.0, Drum::clap, drum_v * 0.45f);
                }
            }
        }
    }
    return s;
}

}  // namespace soundgen
