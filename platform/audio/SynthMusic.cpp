/*
 * Composes and renders a looping piece of background music, n samples long, in one of three
 * styles. Music sets up a Song, an arrangement function walks its bars and places notes in three
 * wrapping buffers (drums, tonal, lead), and Music then ducks, sums and limits them into one. Song
 * turns bars, beats and scale degrees into times and pitches, and renders each distinct note once,
 * mixing the stored copy wherever it recurs. The caller's Rng is drawn from only while melodies
 * are written, so the order of the Melody calls decides the tunes; drum noise uses fixed seeds of
 * its own.
 */
#include "platform/audio/SynthMusic.h"

#include <array>
#include <compare>
#include <map>

namespace vt::synth {

namespace {

// Semitones above the tonic for scale degrees 0 to 6; Degree adds the octaves.
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

// The fixed character of a piece. The tempo is a target: Song stretches or squeezes it so that
// whole bars fill the clip. Progression entries count from 0, so 4 is the chord on the fifth note
// of the scale.
struct Style {
    double bpm;
    int tonic;  // MIDI note of the key's tonic in the bass
    bool minor;
    std::array<int, 8> progression;  // the scale degree of each bar's chord
    double swing;                    // how late the off-beat eighths fall, as a share of an eighth
};

// F major, laid back and swung; A minor, driving and straight; E minor, fast.
constexpr Style kClassic{100.0, 41, false, {0, 4, 5, 3, 0, 3, 1, 4}, 0.12};
constexpr Style kHighway{128.0, 45, true, {0, 5, 2, 6, 0, 5, 3, 4}, 0.0};
constexpr Style kMultiplayer{156.0, 40, true, {0, 6, 5, 6, 0, 6, 5, 4}, 0.0};

const Style& StyleOf(MusicMode mode) {
    switch (mode) {
    case MusicMode::Classic: return kClassic;
    case MusicMode::Highway: return kHighway;
    case MusicMode::Multiplayer: return kMultiplayer;
    }
    // Reached if the mode holds a value outside the enumerators, so a valid style comes back even
    // then.
    return kClassic;
}

// The bar count is a multiple of eight, and at least eight, so the progression and the melodies
// finish exactly where the loop restarts. Classic at 100 bpm has 2.4 s bars: a 60 s clip would
// hold 25, which rounds to 24, and each bar then lasts 2.5 s, an actual tempo of 96 bpm.
int BarsFor(const Style& style, std::size_t n) {
    const double seconds = static_cast<double>(n) / kRate;
    const double bar = 240.0 / style.bpm;
    return std::max(8, static_cast<int>(std::lround(seconds / bar / 8.0)) * 8);
}

// Drums are played through Song::Drum and pitched instruments through Song::Tone. Each of those
// switches has a default, Tom in one and Lead in the other, so a new instrument without a case of
// its own would sound as one of these.
enum class Instrument {
    Kick,
    Snare,
    Clap,
    Hat,
    OpenHat,
    Crash,
    Tom,
    Bass,
    SawBass,
    SquareBass,
    Keys,
    Pad,
    Pluck,
    Flute,
    SquareLead,
    SawLead,
    Power
};

// Identifies a rendered note in Song's cache. Whatever changes the sound of a render has to be
// part of it, or two different notes would share one recording; gain and position stay out because
// they are applied when mixing.
struct NoteKey {
    Instrument instrument;
    int pitch;  // MIDI note, or the variation of a drum
    // Length as a whole number of samples, which compares exactly where seconds in floating point
    // might not. Drums have fixed lengths and use 0.
    long samples;
    auto operator<=>(const NoteKey&) const = default;
};

// ---------------------------------------------------------------------------------------------
// The instruments. Each renders one note on its own; the song mixes it in wherever it plays.
// Every one rises over a millisecond or more: a note that starts on a step clicks, and on the
// loop's first downbeat that click would be its seam.

std::vector<float> Kick() {
    // The pitch drops from 158 Hz towards 48 Hz with a 35 ms time constant. The oscillator
    // accumulates phase, so the glide is smooth; computing the sine from the current frequency
    // times t would bend the pitch wrongly.
    Osc o;
    Decay body(0.22);
    return Render(0.35, [&](double t) {
        const double f = 48.0 + 110.0 * std::exp(-t / 0.035);
        const double click = t < 0.003 ? 0.3 * std::sin(kPi * t / 0.003) : 0.0;  // the beater, without a step
        return (std::sin(kTau * o.Step(f)) * body.Next() + click) * Release(t, 0.35, 0.05);
    });
}

std::vector<float> Snare(int variant) {
    // The variant seeds the noise, so a given variant renders the same samples each time, while
    // different variants keep repeated hits from sounding identical. The added constant differs
    // between the noise drums, so their equal variants do not share a noise sequence.
    Rng r(static_cast<std::uint64_t>(variant) + 101);
    Svf band;
    band.Set(1800.0, 0.8);
    Osc o;
    return Render(0.25, [&](double t) {
        const double rattle = 1.6 * band.Band(r.Signed()) * std::exp(-t / 0.07);
        const double skin = 0.6 * std::sin(kTau * o.Step(190.0 - 30.0 * std::min(1.0, t / 0.05))) * std::exp(-t / 0.04);
        return (rattle + skin) * Attack(t, 0.001) * Release(t, 0.25, 0.03);
    });
}

std::vector<float> Clap(int variant) {
    Rng r(static_cast<std::uint64_t>(variant) + 202);
    Svf band;
    band.Set(1200.0, 1.2);
    return Render(0.3, [&](double t) {
        double env = std::exp(-t / 0.06);
        // Three 10 ms bursts, 11 ms apart, stand above the common tail like several hands landing
        // almost together. At 11 ms the tail has fallen to about 0.83 and the second burst lifts
        // it back to 1; at 22 ms the third lifts it from about 0.69.
        for (double at : {0.0, 0.011, 0.022})
            if (t >= at && t < at + 0.01) env = std::max(env, 1.0 - (t - at) / 0.01);
        return 2.0 * band.Band(r.Signed()) * env * Attack(t, 0.001) * Release(t, 0.3, 0.03);
    });
}

std::vector<float> Hat(int variant, bool open) {
    Rng r(static_cast<std::uint64_t>(variant) + (open ? 404 : 303));
    // Two one-pole high-passes in series cut the lows twice as steeply as one would. Each carries
    // its own state, so one filter cannot be used for both passes.
    OnePole a(7000.0), b(7000.0);
    const double seconds = open ? 0.3 : 0.06;
    const double tau = open ? 0.12 : 0.02;
    return Render(seconds, [&](double t) {
        return b.High(a.High(r.Signed())) * std::exp(-t / tau) * Attack(t, 0.001) * Release(t, seconds, 0.01);
    });
}

// Noise alone hisses; a few clashing high partials under it make it ring like metal.
std::vector<float> Crash(int variant) {
    Rng r(static_cast<std::uint64_t>(variant) + 505);
    OnePole a(5000.0), b(5000.0);
    Decay ring(0.45);
    std::array<Osc, 4> partial;
    constexpr std::array<double, 4> kHz{3127.0, 4513.0, 5871.0, 7349.0};
    return Render(1.2, [&](double t) {
        double metal = 0.0;
        for (std::size_t i = 0; i < partial.size(); ++i) metal += std::sin(kTau * partial[i].Step(kHz[i]));
        return (b.High(a.High(r.Signed())) + 0.05 * metal) * ring.Next() * Attack(t, 0.001) * Release(t, 1.2, 0.1);
    });
}

std::vector<float> Tom(int midi) {
    // Here the drum variant is a MIDI note. The pitch starts half as high again and settles on
    // that note with a 30 ms time constant.
    const double hz = MidiToHz(midi);
    Osc o;
    return Render(0.3, [&](double t) {
        return std::sin(kTau * o.Step(hz * (1.0 + 0.5 * std::exp(-t / 0.03)))) * std::exp(-t / 0.18) *
               Release(t, 0.3, 0.03);
    });
}

std::vector<float> Bass(Instrument kind, int midi, double held) {
    const double hz = MidiToHz(midi);
    const double total = held + 0.05;
    // How far the filter opens at the start of the note, in multiples of its pitch. For a SawBass
    // at 110 Hz the cutoff starts at 110 * (1.5 + 6) + 80 = 905 Hz and closes towards 245 Hz.
    const double bright = kind == Instrument::Bass ? 2.0 : kind == Instrument::SawBass ? 6.0 : 4.0;
    Osc o;
    Svf lp;
    Decay pluck(0.09);
    long count = 0;
    return Render(total, [&](double t) {
        const double p = o.Step(hz);
        const double dt = hz / kRate;
        double raw = 0.0;
        switch (kind) {
        case Instrument::SawBass: raw = Saw(p, dt); break;
        case Instrument::SquareBass: raw = Square(p, dt); break;
        default: raw = 0.75 * std::sin(kTau * p) + 0.25 * Saw(p, dt); break;
        }
        const double opening = pluck.Next();
        // Setting the cutoff needs a tangent, so it is done every 16 samples, about 0.36 ms apart.
        // The count starts at 0, so the filter is set before its first sample; the envelope above
        // still advances on every sample, or it would decay 16 times too slowly.
        if (count++ % 16 == 0) lp.Set(hz * (1.5 + bright * opening) + 80.0, 1.1);
        return lp.Low(raw) * Attack(t, 0.004) * Gate(t, held, 0.02) * Release(t, total, 0.01);
    });
}

// A two-operator FM electric piano: bright as the hammer strikes, mellow as it rings.
std::vector<float> Keys(int midi, double held) {
    const double hz = MidiToHz(midi);
    const double total = held + 0.3;
    Osc carrier, modulator;
    Decay strike(0.25), ring(0.9);
    return Render(total, [&](double t) {
        // Modulator and carrier run at the same frequency, so the overtones are harmonics of the
        // note. The modulation index falls from 2.1 towards 0.3, which thins them out as the note
        // rings.
        const double index = 1.8 * strike.Next() + 0.3;
        const double v = std::sin(kTau * carrier.Step(hz) + index * std::sin(kTau * modulator.Step(hz)));
        return v * ring.Next() * Attack(t, 0.003) * Gate(t, held, 0.08) * Release(t, total, 0.02);
    });
}

std::vector<float> Pad(int midi, double held) {
    const double hz = MidiToHz(midi);
    const double total = held + 0.4;
    Osc a, b, sub;
    Svf lp;
    lp.Set(1400.0, 0.7);
    // The two saws lie 6 cents above and below the note and beat slowly against each other: at 220
    // Hz they are about 1.5 Hz apart. The sub oscillator sounds an octave below.
    const double up = hz * std::pow(2.0, 6.0 / 1200.0);
    const double down = hz * std::pow(2.0, -6.0 / 1200.0);
    return Render(total, [&](double t) {
        const double v = 0.5 * Saw(a.Step(up), up / kRate) + 0.5 * Saw(b.Step(down), down / kRate) +
                         0.3 * std::sin(kTau * sub.Step(hz / 2.0));
        // The slow rise and the long tail let a chord held for a full bar blend into the next one,
        // and the last chord of a loop into the first, because the buffer wraps.
        return lp.Low(v) * Attack(t, 0.25) * Gate(t, held, 0.12) * Release(t, total, 0.02);
    });
}

std::vector<float> Pluck(int midi, double held) {
    const double hz = MidiToHz(midi);
    // There is no key-release envelope here: the note dies away on its own decay, and the held
    // time sets just its length, up to 0.4 s.
    const double total = std::min(held, 0.4) + 0.05;
    Osc o;
    Svf lp;
    Decay open(0.06), ring(0.18);
    long count = 0;
    return Render(total, [&](double t) {
        const double opening = open.Next();
        if (count++ % 16 == 0) lp.Set(hz * (1.0 + 8.0 * opening), 0.9);
        return lp.Low(Square(o.Step(hz), hz / kRate, 0.3)) * ring.Next() * Attack(t, 0.002) * Release(t, total, 0.02);
    });
}

std::vector<float> Lead(Instrument kind, int midi, double held) {
    const double hz = MidiToHz(midi);
    const double total = held + 0.1;
    Osc o, twin;
    OnePole soft(kind == Instrument::Flute ? 2500.0 : 4000.0);
    return Render(total, [&](double t) {
        // Vibrato waits 0.15 s and reaches its full depth of 0.6 percent at 0.35 s, so short notes
        // stay steady and long ones come alive. The changed frequency is also used for the
        // waveform's band-limiting, which depends on the phase step.
        const double vibrato = 1.0 + 0.006 * std::sin(kTau * 5.5 * t) * std::clamp((t - 0.15) / 0.2, 0.0, 1.0);
        const double f = hz * vibrato;
        const double p = o.Step(f);
        double v = 0.0;
        switch (kind) {
        case Instrument::SquareLead: v = 0.8 * Square(p, f / kRate, 0.35); break;
        case Instrument::SawLead: {
            const double f2 = f * 1.004;
            v = 0.5 * Saw(p, f / kRate) + 0.5 * Saw(twin.Step(f2), f2 / kRate);
            break;
        }
        default: v = Triangle(p) + 0.05 * std::sin(kTau * 2.0 * p); break;
        }
        return soft.Low(v) * Attack(t, 0.012) * Gate(t, held, 0.05) * Release(t, total, 0.02);
    });
}

// Root, fifth and octave of detuned saws, driven into a little grit.
std::vector<float> Power(int midi, double held) {
    const double total = held + 0.06;
    std::array<Osc, 3> o;
    const std::array<double, 3> hz{MidiToHz(midi) * 1.002, MidiToHz(midi + 7) * 0.998, MidiToHz(midi + 12)};
    Svf lp;
    lp.Set(2200.0, 0.8);
    return Render(total, [&](double t) {
        double v = 0.0;
        for (std::size_t i = 0; i < 3; ++i) v += Saw(o[i].Step(hz[i]), hz[i] / kRate);
        // The filter comes before the tanh, so the highest partials are softened before the
        // distortion makes new ones from what is left.
        return std::tanh(1.5 * lp.Low(v / 2.0)) * Attack(t, 0.003) * Gate(t, held, 0.03) * Release(t, total, 0.01);
    });
}

// ---------------------------------------------------------------------------------------------

struct Note {
    double beat;   // from the start of the phrase
    double beats;  // how long it is held
    int midi;
};

// Holds the time grid, the harmony, the note cache and the three tracks of one piece. The bar
// length comes from the clip length divided by the bar count, so the grid ends exactly at the
// buffer's end. It keeps a reference to the style, which must outlive it. The members are
// initialized in declaration order, so the bar count has to stay declared before the bar length.
class Song {
public:
    Song(const Style& style, std::size_t n)
        : style_(style),
          bars_(BarsFor(style, n)),
          bar_(static_cast<double>(n) / kRate / bars_),
          drums(n, true),
          tonal(n, true),
          lead(n, true) {}

    int Bars() const { return bars_; }
    double BeatSeconds() const { return bar_ / 4.0; }
    double Bpm() const { return 240.0 / bar_; }

    // When a beat of a bar falls; an off-beat eighth comes late by the swing.
    double Time(int bar, double beat) const {
        double t = bar * bar_ + beat * BeatSeconds();
        const double eighth = beat * 2.0;
        // Picks out odd eighths (0.5, 1.5, 2.5, 3.5) with a tolerance for rounding; whole beats
        // and sixteenths such as 3.25 stay put. With Classic's swing of 0.12 and a 0.6 s beat, an
        // off-beat falls 36 ms late.
        if (std::abs(eighth - std::round(eighth)) < 1e-6 && static_cast<long>(std::round(eighth)) % 2 == 1)
            t += style_.swing * BeatSeconds() * 0.5;
        return t;
    }
    double Beats(double beats) const { return beats * BeatSeconds(); }

    // A degree of the key (any integer: 7 is the tonic an octave up) as a MIDI note.
    int Degree(int degree, int octave) const {
        // Division that rounds down, also below zero, so that step stays within 0 to 6 for the
        // table lookup: degree -1 gives up = -1 and step = 6. In Classic, degree 9 at octave 2
        // gives up = 1 and step = 2, so 41 + 36 + 4 = 81.
        const int up = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
        const int step = degree - 7 * up;
        const auto& scale = style_.minor ? kMinor : kMajor;
        return style_.tonic + 12 * (octave + up) + scale[static_cast<std::size_t>(step)];
    }
    // The double modulo accepts any bar, negative or past the end. Asking for the bar after the
    // last one gives the first chord, which is what the loop plays next.
    int ChordDegree(int bar) const { return style_.progression[static_cast<std::size_t>(((bar % 8) + 8) % 8)]; }
    // Stacks every other note of the scale, so major or minor follows from the degree. In Highway,
    // degree 5 at octave 1 gives 65, 69 and 72, an F major chord.
    std::array<int, 3> Chord(int bar, int octave) const {
        const int d = ChordDegree(bar);
        return {Degree(d, octave), Degree(d + 2, octave), Degree(d + 4, octave)};
    }
    int Root(int bar) const { return Degree(ChordDegree(bar), 0); }

    // Plays a note into a track; a note played before (same instrument, pitch and length) is
    // mixed from the one already made, so a loop of repeating bars costs little to make.
    template <class Make>
    void Play(Buffer& track, double at, double gain, NoteKey key, Make&& make) {
        // The maker runs just on a miss, so it must depend on nothing that the key leaves out.
        auto it = cache_.find(key);
        if (it == cache_.end()) it = cache_.emplace(key, make()).first;
        track.Mix(at, it->second, gain);
    }
    void Drum(Buffer& track, Instrument kind, double at, double gain, int variant = 0) {
        // The variant takes the pitch's place in the key; for a Tom it really is the pitch.
        Play(track, at, gain, {kind, variant, 0}, [&] {
            switch (kind) {
            case Instrument::Kick: return Kick();
            case Instrument::Snare: return Snare(variant);
            case Instrument::Clap: return Clap(variant);
            case Instrument::Hat: return Hat(variant, false);
            case Instrument::OpenHat: return Hat(variant, true);
            case Instrument::Crash: return Crash(variant);
            default: return Tom(variant);
            }
        });
    }
    void Tone(Buffer& track, Instrument kind, double at, double seconds, int midi, double gain) {
        // Lengths that round to the same number of samples share one render, made with the seconds
        // of whichever came first.
        const long samples = std::lround(seconds * kRate);
        Play(track, at, gain, {kind, midi, samples}, [&] {
            switch (kind) {
            case Instrument::Bass:
            case Instrument::SawBass:
            case Instrument::SquareBass: return Bass(kind, midi, seconds);
            case Instrument::Keys: return Keys(midi, seconds);
            case Instrument::Pad: return Pad(midi, seconds);
            case Instrument::Pluck: return Pluck(midi, seconds);
            case Instrument::Power: return Power(midi, seconds);
            default: return Lead(kind, midi, seconds);
            }
        });
    }
    // An eight-bar melody starting at `bar`.
    void Phrase(Buffer& track, Instrument kind, int bar, const std::vector<Note>& notes, double gain) {
        for (const Note& n : notes) {
            // Splits a beat of the phrase into a bar and a beat within it: beat 13.5 becomes the
            // fourth bar, beat 1.5.
            const int at = bar + static_cast<int>(n.beat / 4.0);
            Tone(track, kind, Time(at, std::fmod(n.beat, 4.0)), Beats(n.beats), n.midi, gain);
        }
    }

    // An eight-bar tune over the progression: a rhythm of two-bar cells (the first cell comes
    // back in bars 5–6, so it sounds like a tune, not a string of notes), chord tones on the
    // beats and steps between them, home to the chord's root at the end.
    std::vector<Note> Melody(Rng& rng, double density, int octave, bool pentatonic) const {
        // Each cell is 16 eighths, two bars. Slot 0 is always filled, so no cell is empty and the
        // tune starts each cell on its downbeat; off-beat slots are half as likely as the others.
        std::array<std::array<bool, 16>, 3> cells{};
        for (auto& cell : cells)
            for (std::size_t slot = 0; slot < cell.size(); ++slot)
                cell[slot] = slot == 0 || rng.Uniform() < density * (slot % 2 == 0 ? 1.0 : 0.5);
        const std::array<int, 4> order{0, 1, 0, 2};
        std::vector<int> pool;  // the notes the tune may use, low to high
        // Fifteen degrees span two octaves and the tonic above. The pentatonic form drops the
        // second and sixth of a minor scale, or the fourth and seventh of a major one, leaving 11
        // notes.
        for (int d = 0; d < 15; ++d) {
            const int step = d % 7;
            if (pentatonic && (style_.minor ? (step == 1 || step == 5) : (step == 3 || step == 6))) continue;
            pool.push_back(Degree(d, octave));
        }
        std::vector<double> onsets;
        for (int c = 0; c < 4; ++c)
            for (std::size_t slot = 0; slot < 16; ++slot)
                if (cells[static_cast<std::size_t>(order[static_cast<std::size_t>(c)])][slot])
                    onsets.push_back(c * 8.0 + static_cast<double>(slot) * 0.5);
        std::vector<Note> notes;
        // An index into the pool, not a pitch; the tune starts a third of the way up to have room
        // to move both ways.
        int at = static_cast<int>(pool.size()) / 3;
        for (std::size_t i = 0; i < onsets.size(); ++i) {
            const double beat = onsets[i];
            const double next = i + 1 < onsets.size() ? onsets[i + 1] : 32.0;
            const int bar = static_cast<int>(beat / 4.0);
            const bool last = i + 1 == onsets.size();
            if (last || std::fmod(beat, 1.0) == 0.0) {
                // Nearest chord tone (or the root, to end on) to where the tune is.
                const auto chord = Chord(bar, octave);
                // Starts at the current note, so the tune stays there if no pool note fits, as can
                // happen when the pentatonic pool lacks the root wanted for the last note.
                int best = at, bestDistance = 1000;
                for (std::size_t p = 0; p < pool.size(); ++p) {
                    const int pc = pool[p] % 12;
                    const bool fits =
                        last ? pc == chord[0] % 12
                             : std::any_of(chord.begin(), chord.end(), [&](int c) { return c % 12 == pc; });
                    // A random extra step of 1 now and then upsets the order, so the tune does not
                    // always settle on the same neighbour; on a tie the lower note wins. The draw
                    // is made for notes that do not fit as well, and moving it behind the test
                    // would change every later random choice.
                    const int distance = std::abs(static_cast<int>(p) - at) + (rng.Uniform() < 0.3 ? 1 : 0);
                    if (fits && distance < bestDistance) {
                        best = static_cast<int>(p);
                        bestDistance = distance;
                    }
                }
                at = best;
            } else {
                // There is no step of 0, so a passing note moves unless the clamp holds it at an
                // end of the pool.
                constexpr std::array<int, 4> kSteps{-2, -1, 1, 2};
                at = std::clamp(at + kSteps[static_cast<std::size_t>(rng.Below(4))], 0,
                                static_cast<int>(pool.size()) - 1);
            }
            // Held for 90 percent of the gap to the next onset, with the gap capped at two beats:
            // a gap of 0.5 gives 0.45 beats, a gap of 3 gives 1.8. The last note's gap runs to
            // beat 32, the end of the phrase.
            notes.push_back({beat, std::min(next - beat, 2.0) * 0.9, pool[static_cast<std::size_t>(at)]});
        }
        return notes;
    }

private:
    const Style& style_;
    int bars_;
    double bar_;  // seconds
    std::map<NoteKey, std::vector<float>> cache_;

public:
    // Separate tracks let Music duck the tonal part without touching the drums or the lead.
    Buffer drums, tonal, lead;
};

// Sections of eight bars take turns: (0) the band, (1) the tune, (2) its answer, (3) a turn of
// its own — so the loop has shape, and every section's last bar fills into the next.
void Classic(Song& s, Rng& rng) {
    const auto tune = s.Melody(rng, 0.55, 2, true);
    const auto answer = s.Melody(rng, 0.7, 2, true);
    for (int bar = 0; bar < s.Bars(); ++bar) {
        // A clip of fewer than 32 bars ends before all four sections have played; one of 8 bars
        // has just the first.
        const int kind = (bar / 8) % 4;
        const bool fill = bar % 8 == 7;
        const int section = bar - bar % 8;
        if (bar % 8 == 0) s.Drum(s.drums, Instrument::Crash, s.Time(bar, 0), 0.12);
        s.Drum(s.drums, Instrument::Kick, s.Time(bar, 0), 0.8);
        s.Drum(s.drums, Instrument::Kick, s.Time(bar, 2), 0.7);
        if (bar % 2 == 1) s.Drum(s.drums, Instrument::Kick, s.Time(bar, 2.5), 0.45);
        s.Drum(s.drums, Instrument::Snare, s.Time(bar, 1), kind == 3 ? 0.3 : 0.45, bar % 4);
        // The fill puts four rising sixteenths in place of the snare on beat 3, rather than on top
        // of it.
        if (!fill)
            s.Drum(s.drums, Instrument::Snare, s.Time(bar, 3), 0.45, (bar + 1) % 4);
        else
            for (int i = 0; i < 4; ++i)
                s.Drum(s.drums, Instrument::Snare, s.Time(bar, 3 + 0.25 * i), 0.3 + 0.08 * i, i);
        for (int e = 0; e < 8; ++e) s.Drum(s.drums, Instrument::Hat, s.Time(bar, e * 0.5), e % 2 ? 0.12 : 0.18, e % 4);

        const int root = s.Root(bar);
        s.Tone(s.tonal, Instrument::Bass, s.Time(bar, 0), s.Beats(1.4), root, 0.5);
        s.Tone(s.tonal, Instrument::Bass, s.Time(bar, 2), s.Beats(0.9), root + 7, 0.45);
        // A semitone below the next bar's root, leading into it; in the last bar it leads into the
        // first chord of the loop.
        s.Tone(s.tonal, Instrument::Bass, s.Time(bar, 3.5), s.Beats(0.45), s.Root(bar + 1) - 1, 0.4);
        for (int note : s.Chord(bar, 2)) {
            s.Tone(s.tonal, Instrument::Keys, s.Time(bar, 0), s.Beats(1.5), note, 0.16);
            s.Tone(s.tonal, Instrument::Keys, s.Time(bar, 1.5), s.Beats(0.35), note, 0.1);
            s.Tone(s.tonal, Instrument::Keys, s.Time(bar, 3.5), s.Beats(0.35), note, 0.1);
        }
        if (bar % 8 == 0 && kind == 1) s.Phrase(s.lead, Instrument::Flute, section, tune, 0.3);
        if (bar % 8 == 0 && kind == 2) s.Phrase(s.lead, Instrument::Flute, section, answer, 0.3);
        if (kind == 3) {
            // The index (e * 2) % 3 runs 0, 2, 1, 0, 2, 1, 0, 2, a three-note pattern that shifts
            // against the four beats.
            const auto chord = s.Chord(bar, 3);
            for (int e = 0; e < 8; ++e)
                s.Tone(s.lead, Instrument::Pluck, s.Time(bar, e * 0.5), s.Beats(0.5),
                       chord[static_cast<std::size_t>((e * 2) % 3)], 0.12);
        }
    }
}

void Highway(Song& s, Rng& rng) {
    const auto tune = s.Melody(rng, 0.3, 2, false);
    for (int bar = 0; bar < s.Bars(); ++bar) {
        const int kind = (bar / 8) % 4;
        const int inSection = bar % 8;
        // The breakdown takes six bars, dropping the kick and thinning the bass; the kick returns
        // for the last two, under the snare roll.
        const bool breakdown = kind == 3 && inSection < 6;
        if (inSection == 0) s.Drum(s.drums, Instrument::Crash, s.Time(bar, 0), 0.12);
        if (!breakdown)
            for (int beat = 0; beat < 4; ++beat) s.Drum(s.drums, Instrument::Kick, s.Time(bar, beat), 0.9);
        if (kind == 3 && inSection >= 6) {
            // Eighths in the first bar of the roll, sixteenths in the second. The gain climbs from
            // 0.15 towards 0.5 within each bar and starts over in the second.
            const int hits = inSection == 6 ? 8 : 16;
            for (int i = 0; i < hits; ++i)
                s.Drum(s.drums, Instrument::Snare, s.Time(bar, 4.0 * i / hits), 0.15 + 0.35 * i / hits, i % 4);
        } else {
            for (int beat : {1, 3}) s.Drum(s.drums, Instrument::Clap, s.Time(bar, beat), 0.5, (bar + beat) % 4);
        }
        for (int beat = 0; beat < 4; ++beat)
            s.Drum(s.drums, Instrument::OpenHat, s.Time(bar, beat + 0.5), breakdown ? 0.08 : 0.16, beat);
        if (kind != 0 && !breakdown)
            for (int i = 0; i < 16; ++i) s.Drum(s.drums, Instrument::Hat, s.Time(bar, 0.25 * i), 0.07, i % 4);

        const int root = s.Root(bar);
        if (breakdown) {
            s.Tone(s.tonal, Instrument::Bass, s.Time(bar, 0), s.Beats(3.8), root, 0.45);
        } else {
            for (int e = 0; e < 8; ++e)
                s.Tone(s.tonal, Instrument::SawBass, s.Time(bar, e * 0.5), s.Beats(0.45), e % 2 ? root + 12 : root,
                       0.28);
        }
        for (int note : s.Chord(bar, 1)) s.Tone(s.tonal, Instrument::Pad, s.Time(bar, 0), s.Beats(4.0), note, 0.12);
        if (kind == 1 || kind == 2) {
            const auto chord = s.Chord(bar, 2);
            // Steps past 2 wrap to the chord's start an octave up. Over A minor (69, 72, 76) the
            // walk is 69, 72, 76, 81, 76, 72, 81, 84.
            constexpr std::array<int, 8> kWalk{0, 1, 2, 3, 2, 1, 3, 4};
            for (int i = 0; i < 16; ++i) {
                const int step = kWalk[static_cast<std::size_t>(i % 8)];
                const int midi = chord[static_cast<std::size_t>(step % 3)] + 12 * (step / 3);
                s.Tone(s.lead, Instrument::Pluck, s.Time(bar, 0.25 * i), s.Beats(0.25), midi, 0.09);
            }
        }
        if (inSection == 0 && kind == 2) s.Phrase(s.lead, Instrument::SquareLead, bar, tune, 0.2);
    }
}

void Multiplayer(Song& s, Rng& rng) {
    const auto riff = s.Melody(rng, 0.8, 2, true);
    const auto answer = s.Melody(rng, 0.8, 2, true);
    for (int bar = 0; bar < s.Bars(); ++bar) {
        const int kind = (bar / 8) % 4;
        const int inSection = bar % 8;
        const bool halfTime = kind == 3;
        const bool fill = inSection == 7;
        if (inSection == 0) s.Drum(s.drums, Instrument::Crash, s.Time(bar, 0), 0.14);
        if (halfTime) {
            s.Drum(s.drums, Instrument::Kick, s.Time(bar, 0), 0.9);
            s.Drum(s.drums, Instrument::Snare, s.Time(bar, 2), 0.6, bar % 4);
        } else {
            s.Drum(s.drums, Instrument::Kick, s.Time(bar, 0), 0.9);
            s.Drum(s.drums, Instrument::Kick, s.Time(bar, 1.5), 0.7);
            // In a fill bar this kick and the snare on beat 3 step aside for the toms and the
            // snare run.
            if (!fill) s.Drum(s.drums, Instrument::Kick, s.Time(bar, 2.5), 0.6);
            s.Drum(s.drums, Instrument::Snare, s.Time(bar, 1), 0.6, bar % 4);
            if (!fill) s.Drum(s.drums, Instrument::Snare, s.Time(bar, 3), 0.6, (bar + 2) % 4);
        }
        if (fill) {
            // MIDI notes from high to low, handed to Drum as the variant.
            constexpr std::array<int, 4> kToms{57, 53, 48, 43};
            for (int i = 0; i < 4; ++i)
                s.Drum(s.drums, Instrument::Tom, s.Time(bar, 2 + 0.5 * i), 0.6, kToms[static_cast<std::size_t>(i)]);
            for (int i = 0; i < 4; ++i)
                s.Drum(s.drums, Instrument::Snare, s.Time(bar, 3 + 0.25 * i), 0.35 + 0.08 * i, i);
        }
        for (int e = 0; e < 8; ++e) s.Drum(s.drums, Instrument::Hat, s.Time(bar, e * 0.5), e % 2 ? 0.1 : 0.16, e % 4);

        const int root = s.Root(bar);
        // Semitones above the chord's root: 12 is the octave and 10 the minor seventh.
        constexpr std::array<int, 8> kBass{0, 0, 12, 0, 0, 12, 0, 10};
        for (int e = 0; e < 8; ++e)
            s.Tone(s.tonal, Instrument::SquareBass, s.Time(bar, e * 0.5), s.Beats(0.42),
                   root + kBass[static_cast<std::size_t>(e)], 0.22);
        // Three, three, two: the stabs push against the beat.
        for (const auto& [beat, held] : {std::pair{0.0, 1.3}, std::pair{1.5, 1.3}, std::pair{3.0, 0.8}})
            s.Tone(s.tonal, Instrument::Power, s.Time(bar, beat), s.Beats(held), root + 12, halfTime ? 0.08 : 0.13);
        if (inSection == 0 && kind == 1) s.Phrase(s.lead, Instrument::SawLead, bar, riff, 0.17);
        if (inSection == 0 && kind == 2) s.Phrase(s.lead, Instrument::SawLead, bar, answer, 0.17);
    }
}

}  // namespace

// The tempo actually heard after fitting whole bars to n samples. It uses the same BarsFor as
// Song, so the two agree; an empty clip returns the style's own tempo and avoids a division by
// zero.
double MusicTempo(MusicMode mode, std::size_t n) {
    const Style& style = StyleOf(mode);
    return n == 0 ? style.bpm : 240.0 * BarsFor(style, n) / (static_cast<double>(n) / kRate);
}

std::vector<float> Music(MusicMode mode, std::size_t n, Rng& rng) {
    Song song(StyleOf(mode), n);
    switch (mode) {
    case MusicMode::Classic: Classic(song, rng); break;
    case MusicMode::Highway: Highway(song, rng); break;
    case MusicMode::Multiplayer: Multiplayer(song, rng); break;
    }
    // The band ducks under the Highway kick, the pumping that makes it cruise.
    std::vector<float>& out = song.drums.Data();
    const std::vector<float>& tonal = song.tonal.Data();
    const std::vector<float>& lead = song.lead.Data();
    const double beatSamples = song.BeatSeconds() * kRate;
    for (std::size_t i = 0; i < n; ++i) {
        double duck = 1.0;
        if (mode == MusicMode::Highway) {
            // A beat is rarely a whole number of samples, so the position is taken from the sample
            // index each time and no error builds up. The dip follows the beat grid rather than
            // the kick notes, so it carries on through the breakdown. The gain reaches about 0.52
            // after 5 ms and is back to about 0.82 after 110 ms.
            const double sinceBeat = std::fmod(static_cast<double>(i), beatSamples) / kRate;
            // Down over 5 ms rather than at once: a gain that jumps clicks on every beat.
            duck = 1.0 - 0.5 * std::min(1.0, sinceBeat / 0.005) * std::exp(-sinceBeat / 0.11);
        }
        out[i] += static_cast<float>(tonal[i] * duck + lead[i]);
    }
    // Gently limited, louder between the hits; memoryless, so the loop stays seamless.
    float top = 0.0f;
    for (float v : out) top = std::max(top, std::abs(v));
    // Scaled by the peak, so the loudest sample comes out at full scale and one at half the peak
    // at about 0.72. The test skips silence, where the division would fail.
    if (top > 0.0f)
        for (float& v : out) v = static_cast<float>(std::tanh(1.6 * v / top) / std::tanh(1.6));
    // The name refers to a buffer inside the song, so a plain return would copy it; the move hands
    // over its storage, and the song is not used again.
    return std::move(out);
}

}  // namespace vt::synth
