#pragma once

// The synthesizer's building blocks: oscillators, filters, envelopes and the buffer the recipes
// draw into. Header-only so the inner loops inline into each recipe.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/audio/Synth.h"

namespace vt::synth {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTau = 2.0 * std::numbers::pi;
inline constexpr double kRate = kSynthSampleRate;

// splitmix64: the same numbers on every platform and library, unlike the standard
// distributions, so a clip is the same sound everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Signed() { return 2.0 * Uniform() - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int count) { return static_cast<int>(Next() % static_cast<std::uint64_t>(std::max(1, count))); }

private:
    std::uint64_t state_;
};

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Band-limits the jump of a saw or square so high notes do not fold back as whistles.
inline double PolyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A phase that runs at a frequency that may change every sample (glides, vibrato).
struct Osc {
    double phase = 0.0;
    // The phase before the step, in [0, 1).
    double Step(double hz) {
        const double p = phase;
        phase += hz / kRate;
        phase -= std::floor(phase);
        return p;
    }
};

inline double Saw(double p, double dt) { return 2.0 * p - 1.0 - PolyBlep(p, dt); }
inline double Square(double p, double dt, double width = 0.5) {
    double v = p < width ? 1.0 : -1.0;
    v += PolyBlep(p, dt);
    double q = p + (1.0 - width);
    q -= std::floor(q);
    return v - PolyBlep(q, dt);
}
inline double Triangle(double p) { return 4.0 * std::abs(p - 0.5) - 1.0; }

// State-variable filter in its trapezoidal form: it stays stable while its cutoff sweeps.
class Svf {
public:
    void Set(double hz, double q) {
        const double g = std::tan(kPi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    double Low(double x) {
        Tick(x);
        return low_;
    }
    double Band(double x) {
        Tick(x);
        return band_;
    }
    double High(double x) {
        Tick(x);
        return x - k_ * band_ - low_;
    }

private:
    void Tick(double x) {
        const double v3 = x - s2_;
        const double v1 = a1_ * s1_ + a2_ * v3;
        const double v2 = s2_ + a2_ * s1_ + a3_ * v3;
        s1_ = 2.0 * v1 - s1_;
        s2_ = 2.0 * v2 - s2_;
        band_ = v1;
        low_ = v2;
    }
    double k_ = 1.0, a1_ = 1.0, a2_ = 0.0, a3_ = 0.0;
    double s1_ = 0.0, s2_ = 0.0, band_ = 0.0, low_ = 0.0;
};

struct OnePole {
    explicit OnePole(double hz) : a(1.0 - std::exp(-kTau * hz / kRate)) {}
    double Low(double x) { return y += a * (x - y); }
    double High(double x) { return x - Low(x); }
    double a;
    double y = 0.0;
};

// Rises from 0 to 1 over `seconds`.
inline double Attack(double t, double seconds) { return t < seconds ? t / seconds : 1.0; }
// Falls from 1 to 0 over the last `seconds` of `total`.
inline double Release(double t, double total, double seconds) {
    return t > total - seconds ? std::max(0.0, (total - t) / seconds) : 1.0;
}

// Float samples being built. A loop's buffer wraps: whatever rings on past its end sounds at
// its start, just as it will when the clip goes round, so a loop needs no crossfade to be
// seamless.
class Buffer {
public:
    Buffer(std::size_t n, bool wrap) : x_(n, 0.0f), wrap_(wrap) {}
    std::size_t Size() const { return x_.size(); }
    double Seconds() const { return static_cast<double>(x_.size()) / kRate; }
    float& operator[](std::size_t i) { return x_[i]; }
    std::vector<float>& Data() { return x_; }

    // Adds `seconds` of f(t) from `at` on (t counts from 0 at `at`); f is called once per sample
    // in order, also for samples that fall outside a buffer that does not wrap, so a sound's own
    // state stays in step.
    template <class F>
    void Add(double at, double seconds, F&& f) {
        const long n = static_cast<long>(x_.size());
        if (n == 0) return;
        const long start = std::lround(at * kRate);
        const long count = std::lround(seconds * kRate);
        for (long i = 0; i < count; ++i) {
            const double value = f(static_cast<double>(i) / kRate);
            long j = start + i;
            if (wrap_) {
                j %= n;
                if (j < 0) j += n;
            } else if (j < 0) {
                continue;
            } else if (j >= n) {
                break;
            }
            x_[static_cast<std::size_t>(j)] += static_cast<float>(value);
        }
    }

    // Adds a sound made before, from `at` on.
    void Mix(double at, const std::vector<float>& sound, double gain) {
        const long n = static_cast<long>(x_.size());
        if (n == 0) return;
        long j = std::lround(at * kRate);
        if (wrap_) {
            j %= n;
            if (j < 0) j += n;
        }
        const float g = static_cast<float>(gain);
        for (float v : sound) {
            if (j >= n) {
                if (!wrap_) break;
                j = 0;
            }
            if (j >= 0) x_[static_cast<std::size_t>(j)] += v * g;
            ++j;
        }
    }

private:
    std::vector<float> x_;
    bool wrap_;
};

// `seconds` of f(t), t from 0.
template <class F>
std::vector<float> Render(double seconds, F&& f) {
    std::vector<float> out(static_cast<std::size_t>(std::max(0L, std::lround(seconds * kRate))));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(f(static_cast<double>(i) / kRate));
    return out;
}

// exp(-t / tau) one sample at a time, without an exp per sample.
class Decay {
public:
    explicit Decay(double tau) : k_(std::exp(-1.0 / (std::max(tau, 1e-6) * kRate))) {}
    double Next() {
        const double v = v_;
        v_ *= k_;
        return v;
    }

private:
    double k_;
    double v_ = 1.0;
};

// 1 while a key is held (t < held), then dying away with `tau`.
inline double Gate(double t, double held, double tau) { return t < held ? 1.0 : std::exp(-(t - held) / tau); }

// Runs a filter over a loop twice and keeps the second pass: the filter meets the loop's start
// in the state its end left it in, as it will when the clip goes round.
template <class F>
void FilterLoop(std::vector<float>& x, F&& tick) {
    for (float v : x) tick(v);
    for (float& v : x) v = static_cast<float>(tick(v));
}

template <class F>
void FilterOnce(std::vector<float>& x, F&& tick) {
    for (float& v : x) v = static_cast<float>(tick(v));
}

// Scales to `peak` (of full scale) and rounds to 16 bits. A one-shot gets a few milliseconds'
// fade at each end so it never starts or stops on a click; a loop loses its offset instead,
// which keeps it seamless.
inline std::vector<std::int16_t> ToSamples(std::vector<float>& x, double peak, bool loop) {
    const std::size_t n = x.size();
    if (loop) {
        double mean = 0.0;
        for (float v : x) mean += v;
        mean /= static_cast<double>(std::max<std::size_t>(n, 1));
        for (float& v : x) v = static_cast<float>(v - mean);
    } else {
        const std::size_t in = std::min(n, static_cast<std::size_t>(0.002 * kRate));
        const std::size_t out = std::min(n, static_cast<std::size_t>(0.015 * kRate));
        for (std::size_t i = 0; i < in; ++i)
            x[i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(in));
        for (std::size_t i = 0; i < out; ++i)
            x[n - 1 - i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(out));
    }
    float top = 0.0f;
    for (float v : x) top = std::max(top, std::abs(v));
    std::vector<std::int16_t> samples(n, 0);
    if (!(top > 1e-9f)) return samples;
    const double scale = peak / static_cast<double>(top);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(static_cast<double>(x[i]) * scale, -1.0, 1.0) * 32767.0));
    return samples;
}

}  // namespace vt::synth
