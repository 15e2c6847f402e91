// The synthesiser's arithmetic, generators, filters and finishing.
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace {

// Computes sound one sample at a time, then finishes whole buffers. The generators and filters
// carry phase, noise state or filter memory from one call to the next, so samples must be asked
// for in time order and a separate sound needs its own objects. Envelopes and wave shapes keep no
// state and depend on their arguments alone. SineCycles and Exp are the base the rest stands on:
// pitch, decay, saturation and filter coefficients go through them. FinishEffect comes last, on a
// filled buffer.
constexpr double kLn2 = 0.69314718055994530942;

} // namespace

Pcm::Pcm(int channelCount, double seconds) : channels(channelCount) {
    // Adding 0.5 before the cast rounds to the nearest frame instead of down: 0.01002 s is 441.88
    // frames and gives 442.
    const size_t frames = static_cast<size_t>(seconds * kSoundRate + 0.5);
    data.assign(frames * static_cast<size_t>(channelCount), 0.0f);
}

// ---------------------------------------------------------------- arithmetic

double SineCycles(double cycles) {
    // floor is exact, so the reduction is the same everywhere; a Taylor series does the rest.
    const double r = cycles - std::floor(cycles + 0.5);
    // r lies in -0.5..0.5, so x is within half a turn of zero: 0.75 cycles gives r = -0.25 and x =
    // -pi/2.
    double x = 2.0 * kPi * r;
    // Folds x into -pi/2..pi/2 by sin(pi - x) = sin(x). The short series needs this: at pi/2 the
    // first term left out is about 6e-12, but it grows quickly beyond.
    if (x > 0.5 * kPi)
        x = kPi - x;
    else if (x < -0.5 * kPi)
        x = -kPi - x;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 7; ++n) {
        term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double Exp(double x) {
    // The two limits keep the result finite and the exponent k small enough for the int cast
    // below.
    if (x < -700.0)
        return 0.0;
    if (x > 700.0)
        x = 700.0;
    // Splits x into k ln 2 + r with r within about 0.35 of zero, where the series converges fast.
    // For x = 1, k is 1 and r is 0.307; the series gives 1.359 and ldexp doubles it to 2.718.
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 16; ++n) {
        term = term * r / static_cast<double>(n);
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double Tanh(double x) {
    // Past 20 the true value differs from 1 by less than a double can hold.
    if (x > 20.0)
        return 1.0;
    if (x < -20.0)
        return -1.0;
    const double e = Exp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

double NoteHz(double midiNote) {
    return 440.0 * Exp((midiNote - 69.0) / 12.0 * kLn2);
}

double Pluck(double t, double attack, double decay) {
    if (t < 0.0)
        return 0.0;
    if (t < attack)
        return t / attack;
    // Decay time counts from the end of the attack, so both pieces meet at 1. A zero attack skips
    // the division above and starts here.
    return Exp(-(t - attack) / decay);
}

double Gate(double t, double length, double attack, double release) {
    if (t < 0.0 || t > length)
        return 0.0;
    double g = 1.0;
    if (attack > 0.0 && t < attack)
        g = t / attack;
    // Taking the smaller ramp lets attack and release overlap in a short note without a jump.
    if (release > 0.0 && t > length - release)
        g = std::min(g, (length - t) / release);
    return g;
}

// ---------------------------------------------------------------- generators

double Noise::Next() {
    // An xorshift step: a zero state would stay zero for good, which is why the constructor
    // replaces a zero seed.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<double>(m_state) / 2147483647.5 - 1.0;
}

double Phase::Step(double hz) {
    const double now = m_cycles;
    m_cycles += hz / kSoundRate;
    // Wrapping to one cycle keeps the precision of the phase constant however long the sound runs.
    m_cycles -= std::floor(m_cycles);
    return now;
}

double Triangle(double cycles) {
    const double r = cycles - std::floor(cycles);
    return 4.0 * std::fabs(r - 0.5) - 1.0;
}

double SoftSaw(double cycles, double hz, double maxHz) {
    // Keeps the highest partial at or below maxHz: 3000 Hz under a limit of 16000 gets 5 partials,
    // the top one at 15000. The clamp leaves the fundamental in place even when hz is above maxHz.
    int partials = hz > 0.0 ? static_cast<int>(maxHz / hz) : 1;
    partials = std::clamp(partials, 1, 40);
    double sum = 0.0;
    for (int k = 1; k <= partials; ++k)
        sum += SineCycles(cycles * k) / k;
    return sum * (2.0 / kPi);
}

// ---------------------------------------------------------------- filters

void OnePoleLowPass::SetCutoff(double hz) {
    m_a = 1.0 - Exp(-2.0 * kPi * hz / kSoundRate);
}

double OnePoleLowPass::Run(double x) {
    m_y += m_a * (x - m_y);
    return m_y;
}

double BandPass::Run(double x, double centreHz, double q) {
    const double f = 2.0 * SineCycles(centreHz / (2.0 * kSoundRate));
    const double damp = 1.0 / q;
    // The low state moves first and the high output uses its new value; swapping these updates
    // would change the filter's response and stability.
    m_low += f * m_band;
    const double high = x - m_low - damp * m_band;
    m_band += f * high;
    return m_band;
}

// ---------------------------------------------------------------- finishing

void Normalise(Pcm& pcm, double peak) {
    float largest = 0.0f;
    for (float v : pcm.data)
        largest = std::max(largest, std::fabs(v));
    // A silent or empty buffer has no peak to divide by.
    if (largest <= 0.0f)
        return;
    const double scale = peak / largest;
    for (float& v : pcm.data)
        v = static_cast<float>(v * scale);
}

void FinishEffect(Pcm& pcm, double peak) {
    const size_t frames = pcm.Frames();
    // 44 frames, about 1 ms, against 352 frames, about 8 ms, for the fade out. Both are cut to the
    // buffer's length so a very short sound stays within its data.
    const size_t fadeIn = std::min(frames, static_cast<size_t>(kSoundRate / 1000));
    const size_t fadeOut = std::min(frames, static_cast<size_t>(kSoundRate / 125));
    const size_t ch = static_cast<size_t>(pcm.channels);
    for (size_t f = 0; f < fadeIn; ++f)
        for (size_t c = 0; c < ch; ++c)
            pcm.data[f * ch + c] *= static_cast<float>(f) / static_cast<float>(fadeIn);
    for (size_t f = 0; f < fadeOut; ++f)
        for (size_t c = 0; c < ch; ++c)
            pcm.data[(frames - 1 - f) * ch + c] *= static_cast<float>(f) / static_cast<float>(fadeOut);
    // Scaling follows the fades because they may lower the loudest sample.
    Normalise(pcm, peak);
}
