/*
 * Makes a clip's samples from nothing but its name and length. RecipeFor picks a recipe from words
 * in the name and SeedFor derives a seed; Synthesize then runs the matching generator and hands
 * its floats to ToSamples with the recipe's peak and loop flag. Each effect adds short sounds into
 * a Buffer through lambdas of time, and several then filter the whole. Random draws come in a
 * fixed order from the Rng that Synthesize seeds, so adding or moving one draw changes what
 * follows it. The lambdas hold local oscillators and filters by reference, so they rely on
 * Buffer::Add running them before it returns.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>

#include "platform/audio/AudioClips.h"
#include "platform/audio/ClipSynthesizer.h"
#include "platform/audio/SynthDsp.h"
#include "platform/audio/SynthMusic.h"

namespace vt {

using namespace synth;

namespace {

// ---------------------------------------------------------------------------------------------
// Engine loops. A diesel's sound is its firings: each one a short thump that rings the exhaust and
// the body. The firings are laid out over the loop with their tails wrapping round, every steady
// tone runs a whole number of cycles, and the noise is filtered round the loop, so the clip goes
// round without a seam whatever pitch the bus plays it at.

struct EngineVoice {
    double firingHz;  // at pitch 1: a six-cylinder at about 800 rpm
    double punch;     // level of a firing
    // Taus are decay times in seconds: after one tau a part is down to 37% of its level.
    double bodyHz, bodyTau;
    double barkHz, barkLevel;  // the exhaust's resonance
    double noiseLevel, noiseTau;
    double lumpiness;            // how unequal the cylinders are
    double jitter;               // how unsteady the firings are, as a share of their spacing
    double halfOrder;            // the crank's once-per-two-firings wobble
    double brightHz;             // the tone: low for idle and overrun, open under load
    double roarLevel, roarHz;    // intake roar, pulsing with the firings
    double whineLevel, whineHz;  // turbo or gearbox
    double popChance;            // overrun crackle
    // Not used by EngineLoop; PeakFor passes it on to ToSamples.
    double peak;
};

// The three engine voices share one firing rate and one whine pitch, so loops of equal length have
// the same number of firings and differ in tone alone.
constexpr EngineVoice kOnLoad{.firingHz = 40.0, .punch = 1.0,
                              .bodyHz = 120.0, .bodyTau = 0.010,
                              .barkHz = 520.0, .barkLevel = 0.60,
                              .noiseLevel = 0.35, .noiseTau = 0.006,
                              .lumpiness = 0.15, .jitter = 0.02,
                              .halfOrder = 0.15, .brightHz = 2400.0,
                              .roarLevel = 0.30, .roarHz = 900.0,
                              .whineLevel = 0.035, .whineHz = 1480.0,
                              .popChance = 0.0, .peak = 0.85};
// The one voice with pops: at 0.10 a firing, a one-second loop of 40 firings gets about four.
constexpr EngineVoice kOffLoad{.firingHz = 40.0, .punch = 0.55,
                               .bodyHz = 100.0, .bodyTau = 0.013,
                               .barkHz = 380.0, .barkLevel = 0.25,
                               .noiseLevel = 0.15, .noiseTau = 0.004,
                               .lumpiness = 0.25, .jitter = 0.03,
                               .halfOrder = 0.25, .brightHz = 1100.0,
                               .roarLevel = 0.08, .roarHz = 600.0,
                               .whineLevel = 0.05, .whineHz = 1480.0,
                               .popChance = 0.10, .peak = 0.55};
// The most uneven cylinders and firings of the three, the darkest tone, and no whine.
constexpr EngineVoice kIdle{.firingHz = 40.0, .punch = 0.80,
                            .bodyHz = 90.0, .bodyTau = 0.015,
                            .barkHz = 300.0, .barkLevel = 0.30,
                            .noiseLevel = 0.20, .noiseTau = 0.005,
                            .lumpiness = 0.40, .jitter = 0.05,
                            .halfOrder = 0.35, .brightHz = 800.0,
                            .roarLevel = 0.05, .roarHz = 500.0,
                            .whineLevel = 0.0, .whineHz = 1480.0,
                            .popChance = 0.0, .peak = 0.60};

// Works in a fixed order: the firings, then the steady tones and roar on top, then the tone
// filters over the sum. Each stage has to join up at the loop point by itself: the firings by
// wrapping, the tones by whole cycles and the noise by FilterLoop.
std::vector<float> EngineLoop(const EngineVoice& v, std::size_t n, Rng& rng) {
    Buffer b(n, true);
    const double length = b.Seconds();
    // A whole number of firings, so the spacing across the loop point equals the rest: 1.01 s at
    // 40 Hz is 40.4, rounded to 40. At least one, as the spacing is divided by it.
    const long firings = std::max(1L, std::lround(v.firingHz * length));
    const double period = length / static_cast<double>(firings);
    std::array<double, 6> cylinder{};
    for (double& c : cylinder) c = 1.0 - v.lumpiness * rng.Uniform();

    for (long k = 0; k < firings; ++k) {
        // The jitter moves a firing about its even place and does not add up from one to the next.
        // The first may fall just before time zero, which the wrapping buffer has to take.
        const double at = static_cast<double>(k) * period + v.jitter * period * rng.Signed();
        // Each cylinder's level comes back every sixth firing, which is heard as a rhythm; the
        // extra 0.1 varies single firings around it.
        const double level = v.punch * cylinder[static_cast<std::size_t>(k % 6)] * (1.0 + 0.1 * rng.Signed());
        // A generator of its own takes one draw from the shared one, so the number of samples in a
        // burst does not shift the timing of later firings.
        Rng noise(rng.Next());
        // At 0.09 s even the slowest body decay, 0.015 s, is down to exp(-6), about 0.25%, so
        // cutting it there leaves no click.
        b.Add(at, 0.09, [&](double t) {
            const double body = std::exp(-t / v.bodyTau) * std::sin(kTau * v.bodyHz * t);
            const double bark = v.barkLevel * std::exp(-t / (v.bodyTau * 0.6)) * std::sin(kTau * v.barkHz * t);
            const double hiss = v.noiseLevel * std::exp(-t / v.noiseTau) * noise.Signed();
            return level * (body + bark + hiss);
        });
        // With popChance at zero the test stops before drawing, so turning pops on for a voice
        // also changes its later random values.
        if (v.popChance > 0.0 && rng.Uniform() < v.popChance) {
            const double popLevel = 0.5 * v.punch * (0.5 + rng.Uniform());
            b.Add(at + period * rng.Range(0.2, 0.6), 0.012,
                  [&](double t) { return popLevel * std::exp(-t / 0.0025) * noise.Signed(); });
        }
    }

    // Steady tones at whole numbers of cycles per loop.
    const double firingHz = static_cast<double>(firings) / length;
    // Rounded down to whole cycles: 41 firings in one second give 20 Hz, not 20.5. A single firing
    // gives 0 Hz, which leaves the wobble out.
    const double halfHz = std::floor(static_cast<double>(firings) / 2.0) / length;
    // The nearest pitch that fits whole cycles: over 1.0003 s, 1480 Hz would be 1480.4 cycles, so
    // 1480 are used at about 1479.6 Hz.
    const double whineHz = std::round(v.whineHz * length) / length;
    Osc half, whine;
    std::vector<float> roar(n);
    for (float& r : roar) r = static_cast<float>(rng.Signed());
    Svf roarBand;
    roarBand.Set(v.roarHz, 0.8);
    // Filtered on its own before it is mixed in, as the pulse below has to shape the finished band
    // of noise.
    FilterLoop(roar, [&](double x) { return roarBand.Band(x); });
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Peaks at the firings' even places, as both use the same rate, and repeats a whole number
        // of times per loop. Squaring it narrows the peaks: half way up, 0.5 becomes 0.25.
        const double pulse = 0.5 + 0.5 * std::cos(kTau * firingHz * t);
        b[i] += static_cast<float>(v.halfOrder * std::sin(kTau * half.Step(halfHz)) +
                                   v.whineLevel * std::sin(kTau * whine.Step(whineHz)) +
                                   v.roarLevel * pulse * pulse * roar[i]);
    }

    // Applied to the whole mix, so firings, whine and roar darken together from one voice to
    // another.
    Svf tone;
    tone.Set(v.brightHz, 0.707);
    FilterLoop(b.Data(), [&](double x) { return tone.Low(x); });
    OnePole rumble(30.0);
    // Takes out any offset and slow drift, which would use up level without being heard.
    FilterLoop(b.Data(), [&](double x) { return rumble.High(x); });
    // The move matters: Data() is not a local variable, so a plain return would copy the samples.
    return std::move(b.Data());
}

// ---------------------------------------------------------------------------------------------
// Horns: two reedy tones a third apart through the horn's bell. The numbered traffic horns are
// a car, a lorry and a small car that beeps twice.

std::vector<float> Horn(std::size_t n, std::uint32_t seed) {
    struct Tuning {
        double low, high;
        bool twice;
    };
    // In each pair the upper tone is 1.26 times the lower, a major third: 415.3 × 1.26 = 523.3.
    constexpr std::array<Tuning, 3> kTunings{{{415.3, 523.3, false}, {311.1, 392.0, false}, {493.9, 622.3, true}}};
    // The seed is a trailing number less one, so a name ending in 1 gets the first tuning, 3 the
    // double beep, and 4 the first again. Names without a number land on one by their hash.
    const Tuning& tune = kTunings[seed % kTunings.size()];
    Buffer b(n, false);
    const double length = b.Seconds();
    auto blast = [&](double at, double seconds) {
        for (double hz : {tune.low, tune.high}) {
            Osc osc;
            b.Add(at, seconds, [&, hz](double t) {
                // Each tone starts 3% sharp and settles within about a tenth of a second: 415.3 Hz
                // begins near 427.8.
                const double f = hz * (1.0 + 0.03 * std::exp(-t / 0.03));
                const double p = osc.Step(f);
                // How far the phase moves in one sample, which the wave shapes take along with the
                // phase.
                const double dt = f / kRate;
                const double wave = 0.7 * Square(p, dt, 0.42) + 0.3 * Saw(p, dt);
                return 0.5 * wave * Attack(t, 0.012) * Release(t, seconds, 0.05);
            });
        }
    };
    if (tune.twice) {
        // For a one-second clip the beeps run from 0 to 0.42 s and from 0.52 s to the end, a gap
        // of 0.1 s.
        blast(0.0, length * 0.42);
        blast(length * 0.52, length * 0.48);
    } else {
        blast(0.0, length);
    }
    Svf bell, body;
    bell.Set(1800.0, 1.2);
    body.Set(3500.0, 0.707);
    // Both filters hear the same input side by side: the bell's resonance gives the honk and the
    // low pass keeps some of the fundamental under it.
    FilterOnce(b.Data(), [&](double x) { return 0.6 * bell.Band(x) + 0.4 * body.Low(x); });
    return std::move(b.Data());
}

// ---------------------------------------------------------------------------------------------
// One-shot effects.

std::vector<float> Explosion(std::size_t n, Rng& rng) {
    Buffer b(n, false);
    const double length = b.Seconds();
    Svf sweep;
    OnePole rumbleTone(120.0);
    Osc thump;
    b.Add(0.0, length, [&](double t) {
        // One noise value feeds crack, body and rumble. It is drawn from the shared generator once
        // a sample, so a different clip length also lays the debris out differently.
        const double noise = rng.Signed();
        const double crack = noise * std::exp(-t / 0.05);
        const double body = 0.7 * noise * std::exp(-t / 0.7) * Attack(t, 0.01);
        // The blast dulls as it spreads: the cutoff starts at 7300 Hz, is near 2900 Hz after 0.25
        // s and settles at 300 Hz.
        sweep.Set(300.0 + 7000.0 * std::exp(-t / 0.25), 0.9);
        const double blast = sweep.Low(crack + body);
        // The oscillator adds up phase, so the pitch can slide from 90 to 30 Hz smoothly.
        // Multiplying a changing frequency by t would bend the pitch wrongly.
        const double boom = 1.2 * std::sin(kTau * thump.Step(30.0 + 60.0 * std::exp(-t / 0.15))) * std::exp(-t / 0.4);
        // The high factor makes up for the level a 120 Hz low pass takes out of white noise.
        const double rumble = 2.5 * rumbleTone.Low(noise) * std::exp(-t / 1.0);
        return blast + boom + rumble;
    });
    // Debris falling back, sparser as it settles.
    for (int i = 0; i < 40; ++i) {
        // Multiplying two draws crowds the pieces towards the start: the average is a quarter of
        // the span, not a half. In clips of half a second or less they all fall at 0.15 s.
        const double at = 0.15 + rng.Uniform() * rng.Uniform() * std::max(0.0, length - 0.5);
        // Later pieces are quieter too: 0.35 × exp(-0.8 / 0.8) is about 0.13 for one landing at
        // 0.8 s.
        const double level = 0.35 * std::exp(-at / 0.8);
        Rng grit(rng.Next());
        b.Add(at, 0.01, [&](double t) { return level * std::exp(-t / 0.002) * grit.Signed(); });
    }
    OnePole subsonic(25.0);
    FilterOnce(b.Data(), [&](double x) { return subsonic.High(x); });
    return std::move(b.Data());
}

// Each rocket is a whistle, a bang where the whistle's time ends, and a crackle spread over what
// is left of the clip.
std::vector<float> Fireworks(std::size_t n, Rng& rng) {
    Buffer b(n, false);
    const double length = b.Seconds();
    // A three-second clip gets 3 / 1.2 = 2.5, cut to 2 rockets, launched near 0 and 0.9 s.
    // Launches keep to about the first 60% so the bursts have time to sound.
    const int rockets = std::clamp(static_cast<int>(length / 1.2), 1, 4);
    for (int r = 0; r < rockets; ++r) {
        const double launch = r * (length * 0.6) / rockets + rng.Range(0.0, 0.15);
        const double rise = rng.Range(0.5, 0.7);
        const double from = rng.Range(700.0, 1000.0);
        const double to = from * rng.Range(2.0, 2.6);
        Osc whistle;
        Rng hiss(rng.Next());
        b.Add(launch, rise, [&](double t) {
            const double u = t / rise;
            // Raising the ratio to the power u makes the pitch climb evenly to the ear: from 800
            // to 1600 Hz it passes 1131 half way, not 1200.
            const double tone = std::sin(kTau * whistle.Step(from * std::pow(to / from, u)));
            // The whistle swells and is gone by u = 1 / 1.2, about 0.83 of the rise, leaving only
            // the growing hiss just before the bang.
            return 0.25 * std::sin(kPi * std::min(u * 1.2, 1.0)) * tone + 0.08 * u * hiss.Signed();
        });
        const double burst = launch + rise;
        OnePole bang(2500.0);
        Osc low;
        Rng flash(rng.Next());
        b.Add(burst, 0.6, [&](double t) {
            const double crack = bang.Low(flash.Signed()) * std::exp(-t / 0.07) * 2.0;
            const double thud =
                0.6 * std::sin(kTau * low.Step(35.0 + 25.0 * std::exp(-t / 0.05))) * std::exp(-t / 0.12);
            return crack + thud;
        });
        // The crackle never lasts beyond 1.4 s and shrinks to fit: a burst at 1.5 s in a
        // three-second clip leaves 1.35 s. Zero puts all the sparks at one moment.
        const double spread = std::clamp(length - burst - 0.15, 0.0, 1.4);
        for (int c = 0; c < 60; ++c) {
            // The power below one pushes sparks later: a draw of 0.5 becomes 0.62. Their level
            // falls with u at the same time.
            const double u = std::pow(rng.Uniform(), 0.7);
            const double at = burst + 0.05 + u * spread;
            const double level = 0.25 * (1.0 - 0.7 * u);
            Rng spark(rng.Next());
            double last = 0.0;
            b.Add(at, 0.006, [&](double t) {
                const double x = spark.Signed();
                const double edge = x - last;  // crackle is all treble
                last = x;
                return level * std::exp(-t / 0.0012) * edge;
            });
        }
    }
    return std::move(b.Data());
}

// Fanfare and crowd are both timed from the clip's length, so a short clip gets a quicker fanfare
// rather than a cut one.
std::vector<float> Celebration(std::size_t n, Rng& rng) {
    Buffer b(n, false);
    const double length = b.Seconds();
    // Tempo scale: 1 for a three-second clip, held between 0.35 and 2 so very short or long clips
    // keep a playable pace.
    const double s = std::clamp(length / 3.0, 0.35, 2.0);
    // A brass fanfare: a quick rising arpeggio, then the chord held.
    auto brass = [&](double at, double seconds, int midi, double level) {
        const double hz = MidiToHz(midi);
        Osc osc;
        Svf lip;
        // The extra 0.15 s is the release, so notes of the arpeggio overlap instead of stopping
        // dead.
        b.Add(at, seconds + 0.15, [&, hz, seconds, level](double t) {
            const double swell = Attack(t, 0.04);
            // The cutoff follows the note: it starts at 1.5 times its pitch, jumps to about 6.6
            // times when the attack is over and sinks towards 3, which gives the brassy bite at
            // the front.
            lip.Set(hz * (1.5 + 4.0 * swell * std::exp(-t / 0.4) + 1.5 * swell), 0.9);
            // The vibrato grows over 0.3 s, so the quick notes stay almost straight and the held
            // chord sings.
            const double vib = 1.0 + 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3);
            const double f = hz * vib;
            return level * lip.Low(Saw(osc.Step(f), f / kRate)) * swell * Release(t, seconds + 0.15, 0.15);
        });
    };
    // MIDI notes C, E, G and the C above.
    const std::array<int, 4> arpeggio{72, 76, 79, 84};
    for (std::size_t i = 0; i < arpeggio.size(); ++i)
        brass(0.12 * s * static_cast<double>(i), 0.11 * s, arpeggio[i], 0.5);
    // In a three-second clip the chord starts at 0.5 s and is held for 2.25 - 0.5 = 1.75 s.
    const double held = std::max(0.1, length * 0.75 - 0.5 * s);
    for (int midi : {60, 72, 76, 79, 84}) brass(0.5 * s, held, midi, 0.3);

    // The crowd: bands of noise breathing at their own slow rates, rising and dying away.
    std::vector<float> crowd(n, 0.0f);
    // Each band draws its own noise, so the three do not move as one sound.
    for (const double hz : {600.0, 1300.0, 2600.0}) {
        Svf band;
        band.Set(hz, 2.0);
        const double rate = rng.Range(3.0, 7.0);
        // A random starting point keeps the bands from swelling together.
        const double phase = rng.Uniform() * kTau;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            crowd[i] += static_cast<float>(band.Band(rng.Signed()) * (0.6 + 0.4 * std::sin(kTau * rate * t + phase)));
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The cheer breaks out just after the fanfare's first notes.
        const double shape =
            std::clamp((t - 0.2 * s) / 0.3, 0.0, 1.0) * std::min(1.0, (length - t) / std::max(0.05, length * 0.4));
        // The crowd comes in over 0.3 s and fades through the last 40%: for three seconds, from
        // 1.8 s on.
        b[i] += static_cast<float>(0.35 * crowd[i] * shape);
    }
    return std::move(b.Data());
}

// Holds three equal beeps and a longer one an octave up. The timing assumes 3.6 spacings: three
// between the beeps, and 0.6 for the last with a little room.
std::vector<float> Countdown(std::size_t n) {
    Buffer b(n, false);
    const double length = b.Seconds();
    auto beep = [&](double at, double seconds, double hz) {
        b.Add(at, seconds, [=](double t) {
            const double w = kTau * hz * t;
            const double tone = std::sin(w) + 0.25 * std::sin(3.0 * w) + 0.1 * std::sin(5.0 * w);
            return 0.6 * tone * Attack(t, 0.004) * Release(t, seconds, 0.03);
        });
    };
    // Too short for four beeps to be told apart, so a single one stands for the count.
    if (length < 0.5) {
        beep(0.0, length * 0.8, 880.0);
    } else {
        // Three, two, one — go: a second apart when the clip has room, squeezed when it has not.
        const double spacing = length >= 3.6 ? 1.0 : length / 3.6;
        // A 1.8 s clip has a spacing of 0.5: beeps at 0, 0.5 and 1 s, each 0.16 s long, then the
        // last from 1.5 to 1.75 s. The cap of half a spacing keeps squeezed beeps apart.
        for (int i = 0; i < 3; ++i) beep(i * spacing, std::min(0.16, 0.5 * spacing), 880.0);
        beep(3.0 * spacing, 0.5 * spacing, 1760.0);
    }
    return std::move(b.Data());
}

std::vector<float> Coin(std::size_t n) {
    Buffer b(n, false);
    const double length = b.Seconds();
    // One for a half-second clip; it stretches the first note and the second one's decay.
    const double s = std::clamp(length / 0.5, 0.4, 2.0);
    const double first = 0.07 * s;
    // The second note takes the rest of the clip less 0.01 s, and never less than 0.02 s.
    const double second = std::max(0.02, length - first - 0.01);
    auto note = [&](double at, double seconds, double hz, double tau) {
        Osc osc;
        b.Add(at, seconds, [&, hz, seconds, tau](double t) {
            const double p = osc.Step(hz);
            const double tone = 0.6 * Square(p, hz / kRate) + 0.3 * std::sin(kTau * 2.0 * hz * t);
            return tone * std::exp(-t / tau) * Attack(t, 0.002) * Release(t, seconds, 0.01);
        });
    };
    // A tau of one second hardly fades in 0.07 s, so the first note stays level and then gives way
    // to the second.
    note(0.0, first, MidiToHz(83), 1.0);          // B5
    note(first, second, MidiToHz(88), 0.15 * s);  // E6, ringing out
    OnePole soften(6000.0);
    FilterOnce(b.Data(), [&](double x) { return soften.Low(x); });
    return std::move(b.Data());
}

// Passengers screaming: a few voices, each a buzzing throat shaped into an "ah" by three
// formants, wavering, rising in fright and falling away, not quite together.
std::vector<float> Scream(std::size_t n, Rng& rng) {
    Buffer b(n, false);
    const double length = b.Seconds();
    for (int v = 0; v < 4; ++v) {
        // The last of the four voices is the low one; the others share a higher range.
        const bool deep = v == 3;
        const double base = deep ? rng.Range(300.0, 450.0) : rng.Range(560.0, 1050.0);
        const double start = rng.Range(0.0, 0.25) * length;
        // Cut to what remains after the late start, so the release still falls inside the clip and
        // the voice does not stop abruptly.
        const double seconds = std::max(0.05, std::min(length - start, length * rng.Range(0.6, 0.95)));
        // Formants move far less than pitch, as a throat's size does: a 400 Hz voice has them at
        // 0.81 of their place, not 0.5.
        const double scale = std::pow(base / 800.0, 0.3);
        std::array<Svf, 3> formant;
        formant[0].Set(850.0 * scale, 7.0);
        formant[1].Set(1300.0 * scale, 9.0);
        formant[2].Set(2900.0 * scale, 12.0);
        const double vibHz = rng.Range(5.5, 7.5);
        Osc throat;
        Rng breath(rng.Next());
        double wander = 0.0;
        b.Add(start, seconds, [&, base, seconds, vibHz](double t) {
            // Noise leaking through a slow average, so the pitch drifts instead of buzzing from
            // sample to sample.
            wander = 0.999 * wander + 0.02 * breath.Signed();
            // A share of the base pitch: 0.8 at the start, 1.15 at 0.2 s, then down to 0.9 at the
            // end. Voices shorter than 0.4 s stop before the fall is complete.
            const double contour =
                0.8 + 0.35 * std::min(1.0, t / 0.2) - 0.25 * std::max(0.0, (t - 0.2) / std::max(0.2, seconds - 0.2));
            const double f = base * contour * (1.0 + 0.025 * std::sin(kTau * vibHz * t) + 0.015 * wander);
            // The breath noise joins before the formants, so it takes on the same vowel as the
            // buzz.
            const double source = Saw(throat.Step(f), f / kRate) + 0.2 * breath.Signed();
            const double voiced =
                formant[0].Band(source) + 0.6 * formant[1].Band(source) + 0.35 * formant[2].Band(source);
            const double tremble = 1.0 + 0.1 * std::sin(kTau * 11.0 * t);
            return 0.5 * voiced * tremble * Attack(t, 0.05) * Release(t, seconds, 0.25);
        });
    }
    return std::move(b.Data());
}

// Keys on a hard keyboard, a little unevenly: each a click of bright noise with a knock
// under it, for the messages that type themselves out.
std::vector<float> Typing(std::size_t n, Rng& rng) {
    Buffer b(n, false);
    const double length = b.Seconds();
    double at = 0.0;
    // No key starts in the last 20 ms, where it would be cut off; a clip no longer than that gets
    // none.
    while (at < length - 0.02) {
        const double knockHz = rng.Range(180.0, 260.0);
        const double level = rng.Range(0.6, 1.0);
        Svf click;
        click.Set(rng.Range(3500.0, 5500.0), 1.5);
        // Separate noise for the click, so its samples do not disturb the rhythm drawn from the
        // shared generator.
        Rng noise(rng.Next());
        b.Add(at, 0.04, [&, knockHz, level](double t) {
            const double snap = click.Band(noise.Signed()) * std::exp(-t / 0.004);
            const double knock = std::sin(kTau * knockHz * t) * std::exp(-t / 0.012);
            return level * (1.4 * snap + 0.5 * knock) * Attack(t, 0.0005);
        });
        // Steps of 0.07 to 0.14 s make roughly 7 to 14 keys a second.
        at += rng.Range(0.07, 0.14);
    }
    return std::move(b.Data());
}

// A score counting up: quick wooden ticks that climb a little in pitch as they go.
std::vector<float> Counter(std::size_t n) {
    Buffer b(n, false);
    const double length = b.Seconds();
    constexpr double kSpacing = 0.06;
    // One second gives 0.97 / 0.06 = 16.2, so 16 ticks; the last starts at 0.9 s and its 0.035 s
    // fit. A clip too short for any still gets one.
    const int ticks = std::max(1, static_cast<int>((length - 0.03) / kSpacing));
    for (int i = 0; i < ticks; ++i) {
        // Climbs from 1200 to 1800 Hz over any length of clip. The lower bound on the divisor
        // covers a single tick, which would divide by zero.
        const double hz = 1200.0 + 600.0 * static_cast<double>(i) / std::max(1, ticks - 1);
        b.Add(i * kSpacing, 0.035, [=](double t) {
            // The second partial at 2.7 times is no whole multiple, which makes the tick sound
            // like struck wood rather than a note.
            const double tone = std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * 2.7 * hz * t);
            return 0.7 * tone * std::exp(-t / 0.008) * Attack(t, 0.0008);
        });
    }
    return std::move(b.Data());
}

// A checkpoint passed: two bell strokes a fifth apart, the second left to ring.
std::vector<float> Checkpoint(std::size_t n) {
    Buffer b(n, false);
    const double length = b.Seconds();
    auto bell = [&](double at, double hz, double seconds) {
        b.Add(at, seconds, [=](double t) {
            // The partials are not whole multiples of the note, as in a real bell, and the higher
            // ones die sooner, so the stroke starts bright and mellows.
            const double ring = std::sin(kTau * hz * t) * std::exp(-t / 0.35) +
                                0.4 * std::sin(kTau * 2.76 * hz * t) * std::exp(-t / 0.12) +
                                0.2 * std::sin(kTau * 5.4 * hz * t) * std::exp(-t / 0.05);
            return 0.7 * ring * Attack(t, 0.002) * Release(t, seconds, 0.04);
        });
    };
    const double gap = std::min(0.12, length * 0.3);
    // Rings on 0.1 s into the second stroke, so the two blend.
    bell(0.0, MidiToHz(79), gap + 0.1);
    bell(gap, MidiToHz(86), std::max(0.05, length - gap));
    return std::move(b.Data());
}

// The rival knocked out of the race: a brassy "wah-wah-waaah" falling by semitones, the last
// note sagging as it fades.
std::vector<float> OpponentOut(std::size_t n) {
    Buffer b(n, false);
    const double length = b.Seconds();
    // The first two notes take a quarter each and the last takes half: in two seconds they start
    // at 0, 0.5 and 1 s.
    const double note = length / 4.0;
    const std::array<int, 3> falls{62, 61, 60};
    for (std::size_t i = 0; i < falls.size(); ++i) {
        const bool last = i + 1 == falls.size();
        const double seconds = last ? length - note * static_cast<double>(i) : note * 0.9;
        const double hz = MidiToHz(falls[i]);
        Osc osc;
        Svf mute;
        b.Add(note * static_cast<double>(i), seconds, [&, hz, seconds, last](double t) {
            // Down 6% by the end of the last note, about a semitone.
            const double sag = last ? 1.0 - 0.06 * t / seconds : 1.0;
            const double f = hz * sag * (1.0 + 0.012 * std::sin(kTau * 5.0 * t));
            // The mute opening and closing is the "wah".
            const double open = 0.5 - 0.5 * std::cos(kTau * std::min(1.0, t / std::min(seconds, 0.45)) * 0.5);
            // The cutoff rises from 400 to 2200 Hz over the note's first 0.45 s, or over all of a
            // shorter note.
            mute.Set(400.0 + 1800.0 * open, 3.0);
            return 0.9 * mute.Low(Saw(osc.Step(f), f / kRate)) * Attack(t, 0.01) * Release(t, seconds, 0.08);
        });
    }
    return std::move(b.Data());
}

// A soft bell: what a clip sounds like when no recipe knows its name.
std::vector<float> Neutral(std::size_t n) {
    Buffer b(n, false);
    // The bell lasts 1.2 s at most; nothing is added to a longer clip after that.
    const double seconds = std::min(b.Seconds(), 1.2);
    b.Add(0.0, seconds, [=](double t) {
        const double ring = std::sin(kTau * 660.0 * t) * std::exp(-t / 0.25) +
                            0.5 * std::sin(kTau * 990.0 * t) * std::exp(-t / 0.18) +
                            0.25 * std::sin(kTau * 1320.0 * t) * std::exp(-t / 0.1);
        return ring * Attack(t, 0.005) * Release(t, seconds, 0.05);
    });
    return std::move(b.Data());
}

// Keeps only letters and digits, in lower case, so "Engine_Off-Load" becomes "engineoffload" and
// one spelling of each word is enough. The casts are needed because the ctype functions are
// undefined for negative chars.
std::string Squeezed(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool HasAny(const std::string& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.find(w) != std::string::npos; });
}

// The peak level ToSamples is given for each recipe, which sets how loud the kinds are beside each
// other. Without a default, compilers can warn when a new recipe has no case here; the last return
// covers values outside the enum.
double PeakFor(SoundRecipe recipe) {
    switch (recipe) {
    case SoundRecipe::EngineOnLoad: return kOnLoad.peak;
    case SoundRecipe::EngineOffLoad: return kOffLoad.peak;
    case SoundRecipe::EngineIdle: return kIdle.peak;
    case SoundRecipe::Horn: return 0.75;
    case SoundRecipe::Explosion: return 0.95;
    case SoundRecipe::Fireworks: return 0.85;
    case SoundRecipe::Celebration: return 0.8;
    case SoundRecipe::Countdown: return 0.7;
    case SoundRecipe::Coin: return 0.6;
    case SoundRecipe::Scream: return 0.8;
    case SoundRecipe::Typing: return 0.5;
    case SoundRecipe::Counter: return 0.5;
    case SoundRecipe::Checkpoint: return 0.65;
    case SoundRecipe::OpponentOut: return 0.7;
    case SoundRecipe::Neutral: return 0.5;
    case SoundRecipe::MusicClassic:
    case SoundRecipe::MusicHighway:
    case SoundRecipe::MusicMultiplayer: return 0.85;
    }
    return 0.5;
}

}  // namespace

// The first match wins, so the order of the tests is part of the rules. Words are found anywhere
// in the squeezed name, even inside another word: "trace" holds "race". Check a new word against
// the tests below it before adding it.
SoundRecipe RecipeFor(std::string_view clipName) {
    const std::string name = Squeezed(clipName);
    if (name.find("engine") != std::string::npos) {
        if (name.find("idle") != std::string::npos) return SoundRecipe::EngineIdle;
        if (name.find("off") != std::string::npos) return SoundRecipe::EngineOffLoad;
        // An engine clip that says neither idle nor off counts as under load.
        return SoundRecipe::EngineOnLoad;
    }
    if (name.find("horn") != std::string::npos) return SoundRecipe::Horn;
    if (name.find("firework") != std::string::npos) return SoundRecipe::Fireworks;
    // Before the coin's words: "CheckpointCollected" is no coin.
    if (HasAny(name, {"checkpoint", "chkpoint"})) return SoundRecipe::Checkpoint;
    // A stem, to catch both "eliminated" and "elimination".
    if (HasAny(name, {"eliminat", "opponentout", "knockout"})) return SoundRecipe::OpponentOut;
    if (HasAny(name, {"typing", "keyboard"})) return SoundRecipe::Typing;
    if (HasAny(name, {"explo", "blast", "bomb"})) return SoundRecipe::Explosion;
    if (HasAny(name, {"countdown", "beep"})) return SoundRecipe::Countdown;
    // Ahead of the coin's words, so "CoinCounter" ticks instead of chiming.
    if (HasAny(name, {"counter", "tick"})) return SoundRecipe::Counter;
    if (HasAny(name, {"coin", "cash", "pickup", "collect", "money"})) return SoundRecipe::Coin;
    if (HasAny(name, {"scream", "panic", "yell", "shout"})) return SoundRecipe::Scream;
    // Ahead of the music's words, so "RaceComplete" is a cheer and not a race track.
    if (HasAny(name, {"celebrat", "cheer", "applause", "victory", "fanfare", "complete", "success"}))
        return SoundRecipe::Celebration;
    if (HasAny(name, {"racing", "race", "multiplayer"})) return SoundRecipe::MusicMultiplayer;
    // "NewGameplaySound" also holds "gameplaysound", so it has to be caught here before the
    // Classic test.
    if (HasAny(name, {"highway", "newgameplay"})) return SoundRecipe::MusicHighway;
    if (HasAny(name, {"oldgameplay", "classic", "music", "gameplaysound"})) return SoundRecipe::MusicClassic;
    return SoundRecipe::Neutral;
}

// Returns string literals, so the pointer stays valid and the caller frees nothing.
const char* RecipeName(SoundRecipe recipe) {
    switch (recipe) {
    case SoundRecipe::EngineOnLoad: return "engine under load";
    case SoundRecipe::EngineOffLoad: return "engine off load";
    case SoundRecipe::EngineIdle: return "engine idle";
    case SoundRecipe::Horn: return "horn";
    case SoundRecipe::Explosion: return "explosion";
    case SoundRecipe::Fireworks: return "fireworks";
    case SoundRecipe::Celebration: return "celebration";
    case SoundRecipe::Countdown: return "countdown";
    case SoundRecipe::Coin: return "coin";
    case SoundRecipe::Scream: return "screams";
    case SoundRecipe::Typing: return "typing";
    case SoundRecipe::Counter: return "counter";
    case SoundRecipe::Checkpoint: return "checkpoint";
    case SoundRecipe::OpponentOut: return "opponent eliminated";
    case SoundRecipe::MusicClassic: return "Classic music";
    case SoundRecipe::MusicHighway: return "Highway music";
    case SoundRecipe::MusicMultiplayer: return "Multiplayer music";
    case SoundRecipe::Neutral: return "chime";
    }
    return "chime";
}

// Decides how ToSamples treats the clip. The default is one-shot, so a new looping recipe must be
// listed here; the compiler will not point out that it is absent.
bool IsLoopRecipe(SoundRecipe recipe) {
    switch (recipe) {
    case SoundRecipe::EngineOnLoad:
    case SoundRecipe::EngineOffLoad:
    case SoundRecipe::EngineIdle:
    case SoundRecipe::MusicClassic:
    case SoundRecipe::MusicHighway:
    case SoundRecipe::MusicMultiplayer: return true;
    default: return false;
    }
}

// A trailing number counts from one, so "horn_02" gives seed 1; 0 and 1 both give 0. Names without
// a number get a hash, which stays the same from run to run.
std::uint32_t SeedFor(std::string_view clipName) {
    std::size_t digits = 0;
    // Nine digits at most, as 999999999 fits 32 bits and stoul cannot overflow. Of a longer number
    // only the last nine digits count.
    while (digits < clipName.size() && digits < 9 &&
           std::isdigit(static_cast<unsigned char>(clipName[clipName.size() - 1 - digits])))
        ++digits;
    if (digits > 0) {
        const std::uint32_t number =
            static_cast<std::uint32_t>(std::stoul(std::string(clipName.substr(clipName.size() - digits))));
        return number > 0 ? number - 1 : 0;
    }
    std::uint32_t hash = 2166136261u;  // FNV-1a
    // Hashes the name as written, so "Coin" and "coin" share a recipe but not a seed. Unsigned
    // arithmetic wraps at 32 bits, as the hash needs.
    for (char c : clipName) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// An unusable length, be it zero, negative or not finite, or one that rounds to no samples, gives
// an empty result, so the generators can count on at least one sample.
std::vector<std::int16_t> Synthesize(SoundRecipe recipe, double seconds, std::uint32_t seed) {
    const std::size_t n =
        std::isfinite(seconds) && seconds > 0.0 ? static_cast<std::size_t>(std::lround(seconds * kRate)) : 0;
    if (n == 0) return {};
    Rng rng(seed);
    std::vector<float> x;
    switch (recipe) {
    case SoundRecipe::EngineOnLoad: x = EngineLoop(kOnLoad, n, rng); break;
    case SoundRecipe::EngineOffLoad: x = EngineLoop(kOffLoad, n, rng); break;
    case SoundRecipe::EngineIdle: x = EngineLoop(kIdle, n, rng); break;
    // Takes the seed itself and not the generator, as it picks a tuning by number and uses no
    // noise.
    case SoundRecipe::Horn: x = Horn(n, seed); break;
    case SoundRecipe::Explosion: x = Explosion(n, rng); break;
    case SoundRecipe::Fireworks: x = Fireworks(n, rng); break;
    case SoundRecipe::Celebration: x = Celebration(n, rng); break;
    case SoundRecipe::Countdown: x = Countdown(n); break;
    case SoundRecipe::Coin: x = Coin(n); break;
    case SoundRecipe::Scream: x = Scream(n, rng); break;
    case SoundRecipe::Typing: x = Typing(n, rng); break;
    case SoundRecipe::Counter: x = Counter(n); break;
    case SoundRecipe::Checkpoint: x = Checkpoint(n); break;
    case SoundRecipe::OpponentOut: x = OpponentOut(n); break;
    case SoundRecipe::MusicClassic: x = Music(MusicMode::Classic, n, rng); break;
    case SoundRecipe::MusicHighway: x = Music(MusicMode::Highway, n, rng); break;
    case SoundRecipe::MusicMultiplayer: x = Music(MusicMode::Multiplayer, n, rng); break;
    case SoundRecipe::Neutral: x = Neutral(n); break;
    }
    // Peak and loop flag are looked up from the same recipe that chose the generator, so a new
    // recipe needs its entry in all three places.
    return ToSamples(x, PeakFor(recipe), IsLoopRecipe(recipe));
}

std::vector<std::string> SynthesizeClips(AudioClips& clips) {
    // hardware_concurrency may return 0 when the count is unknown, hence at least one thread.
    ClipSynthesizer synthesizer(clips, std::max(1u, std::thread::hardware_concurrency()));
    synthesizer.Finish();
    // Read only after Finish has returned, and before the synthesizer goes out of scope.
    return synthesizer.Notes();
}

}  // namespace vt
