// The music: the boot jingle, the looping tracks of every screen and stage
// group, and the ending piece. Each track is a plan for the composer: its
// own key, mode, tempo, progressions and instruments. The stage groups
// climb in tempo and energy from Sound05 to Sound14.
#include <cstdio>

#include "catalogue.h"
#include "composer.h"
#include "sequencer.h"

namespace soundgen {

namespace {

// SE02: the boot jingle (about four seconds): a bell run up the home chord
// that opens into a wide chord and rings out.
Buffer boot_jingle() {
    Song s;
    s.bpm = 120;
    s.loop = false;
    s.length_beats = 8;   // 4 s
    s.tail_seconds = 1.6;
    s.seed = 2;
    s.echo_beats = 0.5;

    Instrument bell;
    bell.wave = Wave::sine; bell.wave2 = Wave::triangle; bell.mix2 = 0.3f; bell.detune = 24.f;
    bell.cutoff = 9000; bell.env = {0.002f, 0.6f, 0.f, 0.8f};
    Track run{bell, 0.6f, 0.2f, 0.5f, 0.35f, {}};
    parse_notes("C5/0.25 E5/0.25 G5/0.25 C6/0.25 E6/0.25 G6/0.25 C7/4", 0, run.notes);

    Instrument pad;
    pad.wave = Wave::saw; pad.wave2 = Wave::saw; pad.mix2 = 0.8f; pad.detune = 0.12f;
    pad.cutoff = 1500; pad.cutoff_env = 1500; pad.cutoff_decay = 0.8f;
    pad.env = {0.08f, 1.5f, 0.7f, 1.0f};
    Track chord{pad, 0.3f, -0.2f, 0.6f, 0.f, {}};
    parse_notes("r/1.5 C4+E4+G4+D5/5", 0, chord.notes);

    Instrument brass;
    brass.wave = Wave::saw; brass.wave2 = Wave::saw; brass.mix2 = 0.7f; brass.detune = 0.1f;
    brass.cutoff = 1000; brass.cutoff_env = 2500; brass.cutoff_decay = 0.3f;
    brass.env = {0.03f, 0.6f, 0.7f, 0.6f};
    brass.vibrato = 0.12f; brass.vibrato_delay = 0.5f;
    Track lead{brass, 0.45f, 0.f, 0.4f, 0.2f, {}};
    parse_notes("r/1.5 G5/0.5 C6/4", 0, lead.notes);

    Instrument sub;
    sub.wave = Wave::triangle; sub.wave2 = Wave::sine; sub.mix2 = 0.8f; sub.detune = -12.f;
    sub.cutoff = 800; sub.env = {0.01f, 1.0f, 0.6f, 0.8f};
    Track bass{sub, 0.8f, 0.f, 0.f, 0.f, {}};
    parse_notes("r/1.5 C3/5", 0, bass.notes);

    s.tracks = {run, chord, lead, bass};
    s.drums.push_back({1.5, Drum::kick, 0.9f});
    s.drums.push_back({1.5, Drum::crash, 0.55f});
    s.drum_gain = 0.7f;
    s.lufs = kMusicLufs;
    return render_song(s);
}

SongPlan plan(uint64_t seed, double bpm, int key, Mode mode, const char* a, const char* b, const char* form,
              Groove g, BassStyle bass, ChordStyle chords, Lead lead, float energy) {
    SongPlan p;
    p.seed = seed;
    p.bpm = bpm;
    p.key = key;
    p.mode = mode;
    p.prog_a = a;
    p.prog_b = b;
    p.form = form;
    p.groove = g;
    p.bass = bass;
    p.chords = chords;
    p.lead = lead;
    p.energy = energy;
    return p;
}

// A plan with its arpeggio, swing and section length set too.
SongPlan with(SongPlan p, ArpStyle arp, double swing = 0, int section_bars = 8) {
    p.arp_style = arp;
    p.swing = swing;
    p.section_bars = section_bars;
    return p;
}

// Every loop starts on its main melody with the whole band and ends on a
// full section whose last beat leads back into that melody, so the file
// plays round without a restart.
std::vector<std::pair<const char*, SongPlan>> track_plans() {
    using M = Mode;
    using G = Groove;
    using B = BassStyle;
    using C = ChordStyle;
    using L = Lead;
    using A = ArpStyle;
    std::vector<std::pair<const char*, SongPlan>> t;

    // Title: bright and welcoming, D major.
    t.push_back({"Sound01", plan(11, 112, 50, M::major, "1 5 6 4", "4 5 3 6", "ABAD", G::pop, B::pop, C::pad, L::brass, 0.5f)});
    // Main menu: relaxed, swung, F major with sevenths.
    {
        SongPlan p = plan(12, 100, 53, M::major, "1 6 2 5", "4 3 2 5", "ABD", G::calm, B::pop, C::pad_and_stabs, L::pluck, 0.35f);
        p.swing = 0.25;
        p.sevenths = true;
        t.push_back({"Sound02", p});
    }
    // Stage select: expectant, A minor.
    t.push_back({"Sound03", plan(13, 120, 45, M::minor, "1 6 3 7", "4 5 1 1", "ABAD", G::drive, B::eighths, C::pad, L::square, 0.55f)});
    // Editor: calm and unhurried, G major, swung.
    {
        SongPlan p = plan(14, 88, 55, M::major, "1 4 6 5", "2 5 3 6", "ABD", G::calm, B::long_notes, C::pad, L::bell, 0.2f);
        p.swing = 0.3;
        p.sevenths = true;
        t.push_back({"Sound04", p});
    }
    // The ten stage groups, each its own tempo, key and mode, groove, lead
    // and form, rising in tempo, density and drive from the first to the last.
    // 1: sunny pop, C major, a plucked lead over a plain pad.
    t.push_back({"Sound05", with(plan(15, 112, 48, M::major, "1 4 6 5", "4 1 2 5", "ABAD", G::pop, B::pop, C::pad, L::pluck, 0.3f), A::up)});
    // 2: a swung shuffle in E dorian, an organ over funky bass.
    t.push_back({"Sound06", with(plan(16, 118, 52, M::dorian, "1 4 1 7", "3 4 5 4", "AABA", G::shuffle, B::funk, C::pad_and_stabs, L::organ, 0.38f), A::broken, 0.33)});
    // 3: off-beat skank in G mixolydian, a chiptune lead, short phrases.
    t.push_back({"Sound07", with(plan(17, 122, 55, M::mixolydian, "1 7 4 1", "4 5 7 1", "AABBCABD", G::offbeat, B::octaves, C::stabs, L::chip, 0.45f), A::updown, 0, 4)});
    // 4: heavy half-time in A minor, a wide saw lead, falling arpeggio.
    t.push_back({"Sound08", with(plan(18, 126, 45, M::minor, "1 7 6 7", "4 6 5 5", "ABDA", G::halftime, B::long_notes, C::pad, L::saw, 0.52f), A::down)});
    // 5: four on the floor in D major, octave bass, square lead; the breakdown comes early.
    t.push_back({"Sound09", with(plan(19, 130, 50, M::major, "1 5 6 3", "4 1 4 5", "ACBD", G::four, B::octaves, C::pad_and_stabs, L::square, 0.6f), A::up)});
    // 6: breakbeat in B minor, brass stabs and lead.
    t.push_back({"Sound10", with(plan(20, 134, 47, M::minor, "1 6 4 5", "6 7 1 1", "ABDCB", G::breakbeat, B::funk, C::stabs, L::brass, 0.66f), A::broken)});
    // 7: a broken two-step in F lydian, tresillo bass, chiptune lead, short phrases.
    t.push_back({"Sound11", with(plan(21, 138, 53, M::lydian, "1 2 1 2", "6 5 4 5", "AABDCABD", G::twostep, B::tresillo, C::pad_and_stabs, L::chip, 0.72f), A::updown, 0, 4)});
    // 8: dark drive in C-sharp phrygian, driving eighths, saw lead.
    t.push_back({"Sound12", with(plan(22, 142, 49, M::phrygian, "1 2 1 7", "6 7 1 2", "ABCD", G::drive, B::eighths, C::stabs, L::saw, 0.8f), A::down)});
    // 9: fast E-flat dorian with an organ lead and octave bass.
    t.push_back({"Sound13", with(plan(23, 146, 51, M::dorian, "1 7 6 7", "4 4 1 1", "ABDAB", G::fast, B::octaves, C::pad_and_stabs, L::organ, 0.88f), A::broken)});
    // 10: the last group, B-flat minor at full speed: brass, funk bass, everything on.
    t.push_back({"Sound14", with(plan(24, 152, 46, M::minor, "1 6 7 5", "4 6 7 1", "ABCAD", G::fast, B::funk, C::stabs, L::brass, 0.95f), A::updown)});
    // User stages, random runs and the target game: playful A-flat
    // mixolydian, a flute over a lightly swung pop beat, short phrases.
    t.push_back({"Sound15", with(plan(25, 128, 56, M::mixolydian, "1 7 4 1", "2 5 1 6", "ABACABAD", G::pop, B::funk, C::pad_and_stabs, L::flute, 0.55f), A::broken, 0.2, 4)});
    // Extra mode select: arcade bounce, E minor.
    t.push_back({"SoundA_1", plan(26, 130, 52, M::minor, "1 7 6 5", "4 5 6 7", "ABAD", G::four, B::octaves, C::stabs, L::pluck, 0.6f)});
    return t;
}

// End: a calm piece that states its theme, wanders, brings the theme back
// and comes home to C major and stops: 14 bars at
// 70 beats a minute are exactly 48 seconds.
SongPlan ending_plan() {
    SongPlan p = plan(27, 70, 48, Mode::major, "1 6 4 5", "4 1 4 5", "ABAE", Groove::calm, BassStyle::long_notes,
                      ChordStyle::pad, Lead::flute, 0.2f);
    p.section_bars = 4;
    p.loop = false;
    return p;
}

}  // namespace

void add_songs(std::vector<SoundFile>& out) {
    out.push_back({"image/SE/SE02.mp3", boot_jingle, true, 128});
    for (const auto& [name, p] : track_plans()) {
        SongPlan copy = p;
        out.push_back({std::string("image/Sound/") + name + ".mp3", [copy] { return render_song(compose(copy)); }, true, 128});
    }
    out.push_back({"image/Sound/End.mp3",
                   [] {
                       Song s = compose(ending_plan());
                       s.tail_seconds = 5.0;
                       return render_song(s);
                   },
                   true, 128});
}

}  // namespace soundgen
