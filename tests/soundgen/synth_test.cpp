// The sequencer's building blocks that every track relies on: written
// notes, swing timing, the folding of loop tails and the mastering.
#include <gtest/gtest.h>

#include <cmath>

#include "loudness.h"
#include "sequencer.h"
#include "synth.h"

using namespace soundgen;

TEST(SoundgenSynth, FoldLoopWrapsTailsOntoTheStart) {
    // Ten frames folded into a loop of four: frames 4..7 land on 0..3 and
    // frames 8..9 wrap a second time onto 0..1.
    Buffer b(10);
    for (size_t i = 0; i < 10; ++i) b.left[i] = b.right[i] = float(i + 1);
    fold_loop(b, 4);
    ASSERT_EQ(b.frames(), 4u);
    const float expected[4] = {1 + 5 + 9, 2 + 6 + 10, 3 + 7, 4 + 8};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(b.left[i], expected[i]) << i;
        EXPECT_EQ(b.right[i], expected[i]) << i;
    }
}

TEST(SoundgenSynth, ParsesWrittenNotes) {
    std::vector<NoteEvent> notes;
    double end = parse_notes("C4/1 r/0.5 C4+E4+G4/2 F#3/0.25!0.5 Bb5/1 X9/1 C4/0 C4 G4/0.5", 1.0, notes, 2);
    // The malformed tokens (unknown letter, zero length, no length) are skipped
    // without moving the beat.
    EXPECT_DOUBLE_EQ(end, 1.0 + 1 + 0.5 + 2 + 0.25 + 1 + 0.5);
    struct Want { double beat, length, pitch; float velocity; };
    const Want want[] = {
        {1.0, 1, 62, 1}, {2.5, 2, 62, 1}, {2.5, 2, 66, 1}, {2.5, 2, 69, 1},
        {4.5, 0.25, 56, 0.5f}, {4.75, 1, 84, 1}, {5.75, 0.5, 69, 1},
    };
    ASSERT_EQ(notes.size(), std::size(want));
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(notes[i].beat, want[i].beat);
        EXPECT_DOUBLE_EQ(notes[i].length, want[i].length);
        EXPECT_DOUBLE_EQ(notes[i].pitch, want[i].pitch);
        EXPECT_FLOAT_EQ(notes[i].velocity, want[i].velocity);
    }
}

TEST(SoundgenSynth, SwingDelaysTheOffBeatOnly) {
    Song s;
    s.bpm = 120;  // half a second a beat
    s.swing = 0.5;
    EXPECT_DOUBLE_EQ(beat_time(s, 2.0), 1.0);
    EXPECT_DOUBLE_EQ(beat_time(s, 2.5), 1.0 + 0.75 * 0.5);  // the off-beat eighth, half an eighth late
    EXPECT_DOUBLE_EQ(beat_time(s, 3.0), 1.5);
    s.swing = 0;
    EXPECT_DOUBLE_EQ(beat_time(s, 2.5), 1.25);
}

TEST(SoundgenLoudness, MasteringMeetsTheLoudnessUnderTheCeiling) {
    // A quiet tone with loud bursts, one of them across the end and the
    // start: the limiter must catch every burst, the first frame's
    // included, and the gain must meet itself at a loop's seam.
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "piece");
        const size_t n = seconds_to_frames(8.0), burst = seconds_to_frames(0.05);
        Buffer b(n);
        for (size_t i = 0; i < n; ++i) {
            bool loud = i < burst || i >= n - burst || (i >= n / 2 && i < n / 2 + burst);
            float v = float((loud ? 0.9 : 0.05) * std::sin(2 * M_PI * 441.0 * double(i) / kRate));
            b.left[i] = v;
            b.right[i] = -v;
        }
        master(b, -16.0, -2.0, loop);
        LoudnessFigures f = measure_loudness(b);
        EXPECT_NEAR(f.integrated, -16.0, 0.5);
        EXPECT_LT(f.true_peak, -1.95);
        EXPECT_LT(20 * std::log10(estimate_true_peak(b)), -1.95);
        if (loop) {
            // 441 Hz has exactly 100 samples a period: the seam continues the
            // wave, so its step is no larger than a step inside the burst.
            EXPECT_LT(std::fabs(b.left[0] - b.left[n - 1]), 1.05f * std::fabs(b.left[1] - b.left[0]) + 1e-4f);
        }
    }
}
