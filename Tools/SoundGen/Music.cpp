// The music loop "BGM_Main": sixteen bars in A minor at 96 beats a minute, 40 seconds that
// join end to start without a seam. Bars 1-4 are pad and bass; the arpeggio and a soft beat
// come in at bar 5, the melody and the snare at bar 9; bar 16 ends on E, which leads back to
// the A minor of bar 1. Every note is written at its place modulo the loop's length, so the
// tails of the last notes sound under the first bar, and the echo runs round the loop twice.
#include "SoundSet.h"

#include <cmath>

namespace {

constexpr double kBeat = 60.0 / 96.0;
constexpr double kBar = 4.0 * kBeat;
constexpr int kBars = 16;
constexpr double kLength = kBars * kBar;

struct Chord {
    double bass;      // MIDI note of the root, in the bass octave
    double tones[3];  // the pad's voicing, around middle C
};

// Am F C G | Am F C E | F G Em Am | Dm Am F E
const Chord kChords[kBars] = {
    {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}},
    {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {40, {56, 59, 64}},
    {41, {57, 60, 65}}, {43, {55, 59, 62}}, {40, {55, 59, 64}}, {45, {57, 60, 64}},
    {38, {57, 62, 65}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {40, {56, 59, 64}},
};

struct MelodyNote {
    int bar;       // 0-based
    double beat;   // within the bar
    double beats;  // length
    double note;   // MIDI
};

const MelodyNote kMelody[] = {
    {8, 0, 1.5, 72}, {8, 1.5, 0.5, 69}, {8, 2, 1, 72}, {8, 3, 1, 74},      // C A C D
    {9, 0, 1.5, 74}, {9, 1.5, 0.5, 71}, {9, 2, 2, 67},                     // D B G
    {10, 0, 1, 67}, {10, 1, 1, 71}, {10, 2, 1, 74}, {10, 3, 1, 76},        // G B D E
    {11, 0, 3, 76}, {11, 3, 1, 72},                                        // E C
    {12, 0, 1.5, 74}, {12, 1.5, 0.5, 77}, {12, 2, 1, 76}, {12, 3, 1, 74},  // D F E D
    {13, 0, 1.5, 72}, {13, 1.5, 0.5, 76}, {13, 2, 2, 69},                  // C E A
    {14, 0, 1, 72}, {14, 1, 1, 69}, {14, 2, 1, 65}, {14, 3, 1, 69},        // C A F A
    {15, 0, 2, 68}, {15, 2, 1, 71}, {15, 3, 1, 64},                        // G# B E
};

struct Stereo {
    std::vector<double> left;
    std::vector<double> right;
    explicit Stereo(size_t frames) : left(frames, 0.0), right(frames, 0.0) {}
    size_t Frames() const { return left.size(); }
};

size_t FrameOf(double seconds) {
    return static_cast<size_t>(seconds * kSoundRate + 0.5);
}

double BarStart(int bar) {
    return bar * kBar;
}

// Adds level * voice(age) for seconds from start, panned (-1 left .. 1 right), wrapping
// round the loop's end.
template <typename Voice>
void AddVoice(Stereo& out, double start, double seconds, double pan, double level, Voice&& voice) {
    const size_t frames = out.Frames();
    const size_t first = FrameOf(start);
    const size_t count = FrameOf(seconds);
    const double gainLeft = std::sqrt(0.5 * (1.0 - pan));
    const double gainRight = std::sqrt(0.5 * (1.0 + pan));
    for (size_t i = 0; i < count; ++i) {
        const double v = level * voice(static_cast<double>(i) / kSoundRate);
        const size_t at = (first + i) % frames;
        out.left[at] += v * gainLeft;
        out.right[at] += v * gainRight;
    }
}

void Mix(Stereo& into, const Stereo& part) {
    for (size_t i = 0; i < into.Frames(); ++i) {
        into.left[i] += part.left[i];
        into.right[i] += part.right[i];
    }
}

// A one-pole low-pass run twice round the loop, so its state at the start is the one the end
// leaves.
void LoopLowPass(std::vector<double>& samples, double hz) {
    const double a = 1.0 - Exp(-2.0 * kPi * hz / kSoundRate);
    double y = 0.0;
    for (double x : samples)
        y += a * (x - y);
    for (double& x : samples) {
        y += a * (x - y);
        x = y;
    }
}

// A ping-pong echo run twice round the loop for the same reason.
void LoopEcho(Stereo& part, double delaySeconds, double feedback, double wet) {
    const size_t delay = FrameOf(delaySeconds);
    std::vector<double> left(delay, 0.0);
    std::vector<double> right(delay, 0.0);
    size_t k = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < part.Frames(); ++i) {
            const double echoLeft = left[k];
            const double echoRight = right[k];
            const double dry = 0.5 * (part.left[i] + part.right[i]);
            left[k] = dry + echoRight * feedback;
            right[k] = echoLeft * feedback;
            k = (k + 1) % delay;
            if (pass == 1) {
                part.left[i] += wet * echoLeft;
                part.right[i] += wet * echoRight;
            }
        }
    }
}

// ---------------------------------------------------------------- instruments

void AddPad(Stereo& out) {
    Stereo pad(out.Frames());
    const double pans[3] = {-0.35, 0.0, 0.35};
    for (int bar = 0; bar < kBars; ++bar) {
        for (int i = 0; i < 3; ++i) {
            const double hz = NoteHz(kChords[bar].tones[i]);
            const double length = kBar + 0.45;  // overlaps the next chord a little
            Phase a;
            Phase b;
            AddVoice(pad, BarStart(bar), length, pans[i], 0.07, [&](double age) {
                const double tone = Triangle(a.Step(hz * 1.0023)) + Triangle(b.Step(hz * 0.9977));
                return tone * Gate(age, length, 0.4, 0.7);
            });
        }
    }
    LoopLowPass(pad.left, 2400.0);
    LoopLowPass(pad.right, 2400.0);
    Mix(out, pad);
}

void AddBass(Stereo& out) {
    struct Step {
        double beat, beats, interval;
    };
    const Step steps[] = {{0, 1.4, 0}, {1.5, 0.45, 0}, {2, 0.9, 7}, {3, 0.45, 12}, {3.5, 0.45, 7}};
    for (int bar = 0; bar < kBars; ++bar) {
        for (const Step& step : steps) {
            const double hz = NoteHz(kChords[bar].bass + step.interval);
            const double length = step.beats * kBeat;
            Phase phase;
            AddVoice(out, BarStart(bar) + step.beat * kBeat, length, 0.0, 0.13, [&](double age) {
                const double p = phase.Step(hz);
                const double tone = SineCycles(p) + 0.35 * SineCycles(2.0 * p) + 0.1 * SineCycles(3.0 * p);
                const double body = 0.6 + 0.4 * Exp(-age / 0.15);
                return tone * body * Gate(age, length, 0.005, 0.06);
            });
        }
    }
}

void AddArpeggio(Stereo& out) {
    Stereo arp(out.Frames());
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 4; bar < kBars; ++bar) {
        const Chord& chord = kChords[bar];
        for (int n = 0; n < 8; ++n) {
            const int index = pattern[n];
            const double note = index < 3 ? chord.tones[index] + 12.0 : chord.tones[0] + 24.0;
            const double hz = NoteHz(note);
            const double length = 0.35;
            Phase phase;
            AddVoice(arp, BarStart(bar) + n * 0.5 * kBeat, length, n % 2 == 0 ? -0.4 : 0.4, 0.09, [&](double age) {
                const double p = phase.Step(hz);
                const double tone = 0.7 * Triangle(p) + 0.3 * SoftSaw(p, hz, 6000.0);
                return tone * Pluck(age, 0.003, 0.13) * Gate(age, length, 0.0, 0.05);
            });
        }
    }
    LoopEcho(arp, 0.75 * kBeat, 0.35, 0.5);
    Mix(out, arp);
}

void AddMelody(Stereo& out) {
    Stereo lead(out.Frames());
    for (const MelodyNote& m : kMelody) {
        const double hz = NoteHz(m.note);
        const double length = m.beats * kBeat;
        Phase phase;
        AddVoice(lead, BarStart(m.bar) + m.beat * kBeat, length + 0.12, 0.1, 0.17, [&](double age) {
            const double depth = age > 0.15 ? 0.004 * std::fmin(1.0, (age - 0.15) / 0.3) : 0.0;
            const double p = phase.Step(hz * (1.0 + depth * SineCycles(age * 5.0)));
            const double tone = SineCycles(p) + 0.2 * SineCycles(2.0 * p) + 0.08 * SineCycles(3.0 * p);
            return tone * (0.75 + 0.25 * Exp(-age / 0.3)) * Gate(age, length + 0.12, 0.03, 0.14);
        });
    }
    LoopEcho(lead, 0.75 * kBeat, 0.25, 0.3);
    Mix(out, lead);
}

void AddDrums(Stereo& out) {
    Noise noise(2024);
    for (int bar = 4; bar < kBars; ++bar) {
        for (int beat = 0; beat < 4; beat += 2) {
            Phase phase;
            AddVoice(out, BarStart(bar) + beat * kBeat, 0.35, 0.0, 0.2, [&](double age) {
                return SineCycles(phase.Step(45.0 + 70.0 * Exp(-age / 0.03))) * Pluck(age, 0.002, 0.12);
            });
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            // Noise between 5 and 9 kHz: a soft tick, not a hiss.
            OnePoleLowPass low;
            low.SetCutoff(5000.0);
            OnePoleLowPass top;
            top.SetCutoff(9000.0);
            const double level = eighth % 2 == 0 ? 0.12 : 0.17;
            AddVoice(out, BarStart(bar) + eighth * 0.5 * kBeat, 0.06, 0.25, level, [&](double age) {
                const double n = noise.Next();
                return top.Run(n - low.Run(n)) * Pluck(age, 0.001, 0.02);
            });
        }
        if (bar < 8)
            continue;
        for (int beat = 1; beat < 4; beat += 2) {
            BandPass band;
            Phase tone;
            AddVoice(out, BarStart(bar) + beat * kBeat, 0.25, -0.1, 0.12, [&](double age) {
                return band.Run(noise.Next(), 1800.0, 1.0) * Pluck(age, 0.001, 0.07) +
                       0.5 * SineCycles(tone.Step(190.0)) * Pluck(age, 0.001, 0.05);
            });
        }
    }
}

} // namespace

Pcm BuildMusic() {
    Stereo mix(FrameOf(kLength));
    AddPad(mix);
    AddBass(mix);
    AddArpeggio(mix);
    AddMelody(mix);
    AddDrums(mix);
    Pcm pcm;
    pcm.channels = 2;
    pcm.data.resize(mix.Frames() * 2);
    for (size_t i = 0; i < mix.Frames(); ++i) {
        // Gentle saturation keeps the rare peaks round; the level is set afterwards.
        pcm.data[2 * i] = static_cast<float>(Tanh(mix.left[i]));
        pcm.data[2 * i + 1] = static_cast<float>(Tanh(mix.right[i]));
    }
    Normalise(pcm, 0.7);
    return pcm;
}
