// The eighteen effects: short mono sounds made from pitch sweeps, plucked tones, bells and
// filtered noise, each scaled to its own peak.
#include "SoundSet.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// A mono buffer of that length from a function of time, called once per sample in order.
Pcm Mono(double seconds, const std::function<double(double)>& sample) {
    Pcm pcm(1, seconds);
    for (size_t i = 0; i < pcm.data.size(); ++i)
        pcm.data[i] = static_cast<float>(sample(static_cast<double>(i) / kSoundRate));
    return pcm;
}

// A soft, slightly hollow tone: the first three partials.
double Bell(double cycles) {
    return SineCycles(cycles) + 0.3 * SineCycles(2.0 * cycles) + 0.12 * SineCycles(3.0 * cycles);
}

// ---------------------------------------------------------------- combat

Pcm Hit1() {  // a low punch
    Phase body;
    Noise noise(11);
    OnePoleLowPass crack;
    crack.SetCutoff(1800.0);
    return Mono(0.18, [&](double t) {
        const double hz = 55.0 + 120.0 * Exp(-t / 0.025);
        return SineCycles(body.Step(hz)) * Pluck(t, 0.002, 0.06) + 1.5 * crack.Run(noise.Next()) * Pluck(t, 0.001, 0.012);
    });
}

Pcm Hit2() {  // a bright slap
    Phase tone;
    Noise noise(22);
    BandPass band;
    return Mono(0.15, [&](double t) {
        const double slap = 2.5 * band.Run(noise.Next(), 2600.0, 2.5) * Pluck(t, 0.001, 0.03);
        return slap + 0.6 * Triangle(tone.Step(340.0 - 930.0 * t)) * Pluck(t, 0.002, 0.045);
    });
}

Pcm Hit3() {  // a metal clang: inharmonic partials that die fast, the high ones first
    struct Partial {
        double hz, level, decay;
    };
    const Partial partials[] = {{523.0, 1.0, 0.14}, {1307.0, 0.55, 0.09}, {2011.0, 0.4, 0.06},
                                {2940.0, 0.25, 0.035}, {3810.0, 0.15, 0.02}};
    Phase phases[5];
    Noise noise(33);
    OnePoleLowPass low;
    low.SetCutoff(3000.0);
    return Mono(0.4, [&](double t) {
        double sum = 0.0;
        for (int i = 0; i < 5; ++i)
            sum += partials[i].level * SineCycles(phases[i].Step(partials[i].hz)) * Pluck(t, 0.0008, partials[i].decay);
        const double n = noise.Next();
        return sum + 1.2 * (n - low.Run(n)) * Pluck(t, 0.0005, 0.004);
    });
}

Pcm Fireball() {  // a rising and falling whoosh over a rumble, with crackle
    Noise air(44);
    Noise sparks(45);
    BandPass band;
    Phase rumble;
    OnePoleLowPass crackle;
    crackle.SetCutoff(2500.0);
    return Mono(0.75, [&](double t) {
        const double centre = 350.0 + 1900.0 * SineCycles(t / 1.5);
        const double body = Gate(t, 0.75, 0.06, 0.35);
        const double whoosh = 1.8 * band.Run(air.Next(), centre, 1.2);
        const double roar = 0.35 * SineCycles(rumble.Step(70.0 + 20.0 * SineCycles(t * 3.0)));
        const double spark = sparks.Next() > 0.985 ? sparks.Next() : 0.0;
        return (whoosh + roar + 0.8 * crackle.Run(spark)) * body;
    });
}

Pcm EnemyDeath() {  // a falling growl with a breath of noise
    Phase voice;
    OnePoleLowPass throat;
    throat.SetCutoff(1400.0);
    Noise noise(55);
    BandPass breath;
    return Mono(0.85, [&](double t) {
        const double hz = (50.0 + 150.0 * Exp(-t / 0.25)) * (1.0 + 0.06 * SineCycles(t * 9.0));
        const double growl = throat.Run(SoftSaw(voice.Step(hz), hz, 4000.0)) * Gate(t, 0.85, 0.02, 0.45);
        return growl + 0.5 * breath.Run(noise.Next(), 600.0, 1.5) * Gate(t, 0.85, 0.05, 0.6);
    });
}

Pcm Wall() {  // a bolt knocking on stone: a short hollow thock
    Phase body;
    Phase knock;
    Phase ring;
    Noise noise(66);
    BandPass grit;
    return Mono(0.12, [&](double t) {
        const double hz = 110.0 + 60.0 * Exp(-t / 0.015);
        return 0.7 * SineCycles(body.Step(hz)) * Pluck(t, 0.001, 0.025) +
               0.6 * SineCycles(knock.Step(430.0)) * Pluck(t, 0.0005, 0.02) +
               0.3 * SineCycles(ring.Step(910.0)) * Pluck(t, 0.0005, 0.012) +
               2.0 * grit.Run(noise.Next(), 1200.0, 1.2) * Pluck(t, 0.0005, 0.006);
    });
}

Pcm PortalClose() {  // a falling, trembling chirp that ends in a soft thump
    Phase low;
    Phase fifth;
    Phase thump;
    return Mono(0.9, [&](double t) {
        const double hz = 180.0 + 1300.0 * Exp(-t / 0.22);
        const double tremble = 0.65 + 0.35 * SineCycles(t * 14.0);
        const double chirp = (SineCycles(low.Step(hz)) + 0.45 * SineCycles(fifth.Step(hz * 1.5))) * tremble;
        const double end = t > 0.72 ? 0.8 * SineCycles(thump.Step(60.0)) * Pluck(t - 0.72, 0.003, 0.06) : 0.0;
        return chirp * Gate(t, 0.9, 0.02, 0.4) + end;
    });
}

Pcm Stun() {  // a dizzy warble
    Phase a;
    Phase b;
    return Mono(0.6, [&](double t) {
        const double hzA = 1000.0 + 260.0 * SineCycles(t * 11.0);
        const double hzB = 1500.0 + 200.0 * SineCycles(t * 11.0 + 0.25);
        return (0.7 * SineCycles(a.Step(hzA)) + 0.35 * SineCycles(b.Step(hzB))) * Gate(t, 0.6, 0.02, 0.2);
    });
}

// ---------------------------------------------------------------- pick-ups

Pcm Coin() {  // two quick bell notes, B5 then a ringing E6
    Phase first;
    Phase second;
    const double b5 = NoteHz(83.0);
    const double e6 = NoteHz(88.0);
    return Mono(0.42, [&](double t) {
        const double one = t < 0.08 ? Bell(first.Step(b5)) * Gate(t, 0.08, 0.002, 0.01) : 0.0;
        const double two = t >= 0.075 ? Bell(second.Step(e6)) * Pluck(t - 0.075, 0.002, 0.12) : 0.0;
        return one + two;
    });
}

// Plucked triangle notes; the last one rings longer. Each note may bend by bend semitones
// per second.
Pcm Arpeggio(double seconds, const std::vector<double>& notes, double spacing, double bend) {
    std::vector<Phase> phases(notes.size());
    return Mono(seconds, [&](double t) {
        double sum = 0.0;
        for (size_t i = 0; i < notes.size(); ++i) {
            const double start = spacing * static_cast<double>(i);
            if (t < start)
                continue;
            const double age = t - start;
            const bool last = i + 1 == notes.size();
            const double hz = NoteHz(notes[i] + bend * age) * (1.0 + 0.004 * SineCycles(age * 6.0));
            sum += Triangle(phases[i].Step(hz)) * Pluck(age, 0.004, last ? 0.16 : 0.07);
        }
        return sum;
    });
}

Pcm Powerup() {  // C major rising: C5 E5 G5 C6
    return Arpeggio(0.6, {72.0, 76.0, 79.0, 84.0}, 0.08, 0.0);
}

Pcm PowerupDown() {  // C minor falling and sagging: G5 Eb5 C5 G4
    return Arpeggio(0.6, {79.0, 75.0, 72.0, 67.0}, 0.09, -1.5);
}

Pcm Interact() {  // a click and an upward blip
    Phase blip;
    Noise noise(77);
    return Mono(0.16, [&](double t) {
        const double hz = 660.0 + 330.0 * std::min(1.0, t / 0.06);
        const double click = t < 0.003 ? 0.8 * noise.Next() : 0.0;
        return click + SineCycles(blip.Step(hz)) * Pluck(t, 0.003, 0.045);
    });
}

Pcm PlayerDeath() {  // a sad fall, G4 D4 B-flat3, the last note sinking away
    Phase tone[3];
    Phase sub[3];
    const double notes[3] = {67.0, 62.0, 58.0};
    const double starts[3] = {0.0, 0.3, 0.6};
    OnePoleLowPass soft;
    soft.SetCutoff(2200.0);
    return Mono(1.4, [&](double t) {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            if (t < starts[i])
                continue;
            const double age = t - starts[i];
            const double sink = i == 2 && age > 0.3 ? -1.2 * (age - 0.3) : 0.0;
            const double hz = NoteHz(notes[i] + sink);
            const double env = i == 2 ? Pluck(age, 0.01, 0.35) : Pluck(age, 0.01, 0.12);
            sum += (Triangle(tone[i].Step(hz)) + 0.5 * SineCycles(sub[i].Step(hz * 0.5))) * env;
        }
        return soft.Run(sum);
    });
}

// ---------------------------------------------------------------- menus and world

Pcm ChangeButton() {  // a tiny tick
    Phase tick;
    Noise noise(88);
    return Mono(0.05, [&](double t) {
        return SineCycles(tick.Step(1800.0)) * Pluck(t, 0.0005, 0.008) + 0.3 * noise.Next() * Pluck(t, 0.0, 0.0015);
    });
}

Pcm SelectButton() {  // a confirming fifth, A5 then E6
    Phase low;
    Phase high;
    return Mono(0.2, [&](double t) {
        double sum = 0.0;
        if (t < 0.07) {
            const double p = low.Step(880.0);
            sum += (SineCycles(p) + 0.25 * SineCycles(2.0 * p)) * Pluck(t, 0.002, 0.03);
        }
        if (t >= 0.06) {
            const double p = high.Step(1320.0);
            sum += (SineCycles(p) + 0.25 * SineCycles(2.0 * p)) * Pluck(t - 0.06, 0.002, 0.05);
        }
        return sum;
    });
}

Pcm OpenMenu() {  // an upward swoosh into a soft open fifth
    Noise noise(99);
    BandPass band;
    Phase a;
    Phase e;
    return Mono(0.35, [&](double t) {
        const double centre = 400.0 * Exp(std::min(t, 0.3) / 0.3 * 2.0);
        const double swoosh = 1.5 * band.Run(noise.Next(), centre, 3.0) * Gate(t, 0.3, 0.05, 0.15);
        const double chord = 0.35 * (SineCycles(a.Step(NoteHz(69.0))) + SineCycles(e.Step(NoteHz(76.0))));
        return swoosh + chord * Gate(t, 0.35, 0.12, 0.15);
    });
}

Pcm GateClose() {  // a heavy gate grinding along on its ratchet, then the thud as it stops
    Phase grind;
    Phase thud;
    Noise jitter(101);
    Noise grit(102);
    OnePoleLowPass dark;
    dark.SetCutoff(500.0);
    BandPass scrape;
    return Mono(1.1, [&](double t) {
        const double hz = 55.0 + 3.0 * jitter.Next();
        const double ratchet = 0.5 + Pluck(std::fmod(t, 1.0 / 14.0), 0.002, 0.02);
        const double moving = Gate(t, 0.9, 0.05, 0.1);
        const double body = dark.Run(SoftSaw(grind.Step(hz), hz, 2000.0)) * ratchet * moving;
        const double scraping = 0.6 * scrape.Run(grit.Next(), 350.0, 2.0) * ratchet * moving;
        const double stop = t > 0.92 ? 1.2 * SineCycles(thud.Step(40.0 + 20.0 * Exp(-(t - 0.92) / 0.03))) *
                                           Pluck(t - 0.92, 0.003, 0.09)
                                     : 0.0;
        return body + scraping + stop;
    });
}

Pcm Cheer() {  // a brass fanfare, C5 E5 G5 and a held C6 over E5 and G5, with applause
    struct Note {
        double note, start, length;
    };
    const Note notes[] = {{72.0, 0.0, 0.13}, {76.0, 0.12, 0.13}, {79.0, 0.24, 0.13}, {84.0, 0.36, 1.2},
                          {76.0, 0.36, 1.2}, {79.0, 0.36, 1.2}};
    Phase phases[6];
    OnePoleLowPass brass;
    brass.SetCutoff(2500.0);
    Noise crowd(103);
    BandPass clap;
    double clapLevel = 0.0;
    return Mono(1.7, [&](double t) {
        double horns = 0.0;
        for (int i = 0; i < 6; ++i) {
            const double age = t - notes[i].start;
            if (age < 0.0 || age > notes[i].length)
                continue;
            const double vibrato = age > 0.2 ? 1.0 + 0.005 * SineCycles(age * 5.5) : 1.0;
            const double hz = NoteHz(notes[i].note) * vibrato;
            const double level = i < 4 ? 1.0 : 0.45;
            horns += level * SoftSaw(phases[i].Step(hz), hz, 5000.0) * Gate(age, notes[i].length, 0.015, 0.25);
        }
        // A clap starts at random moments, about 180 a second, and dies in 10 ms.
        if (crowd.Next() > 0.992)
            clapLevel = 1.0;
        clapLevel *= 0.9977;
        const double applause = 0.9 * clap.Run(crowd.Next() * clapLevel, 2100.0, 1.5) * Gate(t, 1.7, 0.3, 0.6);
        return 0.7 * brass.Run(horns) + applause;
    });
}

struct EffectDef {
    Pcm (*build)();
    double peak;  // menu sounds sit under the game's
};

const std::map<std::string, EffectDef>& Effects() {
    static const std::map<std::string, EffectDef> s_effects = {
        {"SFX_Hit1.ogg", {Hit1, 0.8}},
        {"SFX_Hit2.ogg", {Hit2, 0.75}},
        {"SFX_Hit3.ogg", {Hit3, 0.7}},
        {"SFX_Fireball.ogg", {Fireball, 0.75}},
        {"SFX_EnemyDeath.ogg", {EnemyDeath, 0.8}},
        {"SFX_Wall.ogg", {Wall, 0.7}},
        {"SFX_PortalClose.ogg", {PortalClose, 0.7}},
        {"SFX_Stun.ogg", {Stun, 0.6}},
        {"SFX_CoinPickup.ogg", {Coin, 0.6}},
        {"SFX_Powerup.ogg", {Powerup, 0.7}},
        {"SFX_PowerupDown.ogg", {PowerupDown, 0.7}},
        {"SFX_Interact.ogg", {Interact, 0.6}},
        {"SFX_PlayerDeath.ogg", {PlayerDeath, 0.8}},
        {"SFX_MenuChangeButton.ogg", {ChangeButton, 0.45}},
        {"SFX_MenuSelectButton.ogg", {SelectButton, 0.5}},
        {"SFX_MenuOpen.ogg", {OpenMenu, 0.5}},
        {"SFX_Gate.ogg", {GateClose, 0.8}},
        {"SFX_Cheer.ogg", {Cheer, 0.75}},
    };
    return s_effects;
}

} // namespace

Pcm BuildEffect(const std::string& fileName) {
    const auto it = Effects().find(fileName);
    if (it == Effects().end())
        return Pcm();
    Pcm pcm = it->second.build();
    FinishEffect(pcm, it->second.peak);
    return pcm;
}
