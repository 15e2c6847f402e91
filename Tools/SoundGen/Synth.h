// A small synthesiser for the game's sounds: PCM buffers, oscillators, envelopes, noise and
// filters. Every function uses only IEEE arithmetic of our own (no libm transcendental
// calls), so a sound comes out bit-identical from every build of the tool, and so does its
// encoded file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kSoundRate = 44100;

// Interleaved float frames, -1..1.
struct Pcm {
    int rate = kSoundRate;
    int channels = 1;
    std::vector<float> data;

    Pcm() = default;
    Pcm(int channelCount, double seconds);
    size_t Frames() const { return channels > 0 ? data.size() / static_cast<size_t>(channels) : 0; }
};

// ---------------------------------------------------------------- arithmetic

constexpr double kPi = 3.14159265358979323846;
// sin(2 pi cycles), for any number of cycles.
double SineCycles(double cycles);
double Exp(double x);
// tanh, for soft clipping.
double Tanh(double x);
// The frequency of a MIDI note (69 = A4 = 440 Hz).
double NoteHz(double midiNote);
// 1 before the attack ends, then e^(-(t - attack) / decay); rises linearly during the attack.
double Pluck(double t, double attack, double decay);
// 0 outside 0..length, linear attack and release, 1 between.
double Gate(double t, double length, double attack, double release);

// ---------------------------------------------------------------- generators

// Repeatable white noise, -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1u) {}
    double Next();

private:
    uint32_t m_state;
};

// A phase in cycles that advances by a frequency each sample, so pitch sweeps stay smooth.
class Phase {
public:
    // Advances by hz at the sound rate and returns the phase before the step, 0..1.
    double Step(double hz);

private:
    double m_cycles = 0.0;
};

// Band-limited shapes from a phase in cycles: the partials stop below maxHz.
double Triangle(double cycles);
double SoftSaw(double cycles, double hz, double maxHz);

// ---------------------------------------------------------------- filters

class OnePoleLowPass {
public:
    void SetCutoff(double hz);
    double Run(double x);

private:
    double m_a = 1.0;
    double m_y = 0.0;
};

// A state-variable filter; the band-pass output, whose centre may move every sample.
class BandPass {
public:
    // q above 0.5; centre below a sixth of the sound rate.
    double Run(double x, double centreHz, double q);

private:
    double m_low = 0.0;
    double m_band = 0.0;
};

// ---------------------------------------------------------------- finishing

// Short fades at both ends so nothing clicks, then scaling to the given peak.
void FinishEffect(Pcm& pcm, double peak);
// Scales every sample so the largest magnitude is peak (a silent buffer stays silent).
void Normalise(Pcm& pcm, double peak);
