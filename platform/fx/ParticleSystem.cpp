/*
 * Gives off, moves and shades the particles of a named effect. Play looks the name up, takes the
 * preset's recipe and resets the clock, the per-layer emission state and the random generator;
 * Update then passes frame time to Simulate, which cuts it into short steps. Each step first moves
 * and removes the particles in the air, then lets the recipe's layers give off new ones through
 * Emit. Layers and their states are paired by index, which is why Play replaces both together. All
 * draws come from one generator, so adding or reordering a draw changes what a seed looks like.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace vt {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// splitmix64: small, fast, and the same on every machine, so a seed is the same effect anywhere.
std::uint64_t Mix(std::uint64_t& state) {
    // The state only steps by a fixed odd amount; the shifts and multiplications below scramble a
    // copy of it. Uniform keeps the top 24 bits of the result, as many as a float holds exactly,
    // so its largest value is 16777215/16777216 and never 1.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

glm::vec4 Rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

}  // namespace

glm::vec4 Particle::Shade() const {
    // Share of its life already spent, 0 to 1. A life of zero or less counts as fully spent, which
    // also avoids dividing by it.
    const float t = life > 0.0f ? std::clamp(age / life, 0.0f, 1.0f) : 1.0f;
    if (glow) {
        // Bright at first, dimming faster towards the end; additive, so dim is see-through.
        const float k = (1.0f - t) * (1.0f - t);
        // Halfway through its life k is 0.5 * 0.5 = 0.25. The colour itself must shrink, not just
        // alpha, because added light fades by getting darker.
        return {color.r * k, color.g * k, color.b * k, color.a * k};
    }
    // Paper and smoke stay solid most of their life and fade over its last third.
    const float fade = t < 0.66f ? 1.0f : std::max(0.0f, (1.0f - t) / 0.34f);
    // At t = 0.83 the fade is 0.17 / 0.34 = 0.5. It starts from exactly 1 at t = 0.66, so there is
    // no visible jump.
    return {color.r, color.g, color.b, color.a * fade};
}

glm::vec2 Particle::Extent() const {
    // Held at zero because a negative growth could otherwise turn the quad inside out.
    const float s = std::max(0.0f, size + growth * age);
    // A scrap turning about its vertical axis narrows to an edge and opens again.
    const float w = spinRate != 0.0f ? s * (0.15f + 0.85f * std::abs(std::cos(spin))) : s;
    // Only the width follows the tumble: at a quarter turn the cosine is 0 and the scrap is 15% of
    // its full width, never quite vanishing.
    return {w, s};
}

// Builds a fresh recipe on every call, starting from the EmitterLayer defaults, so a case sets
// only what differs from them. A value matching no case yields a recipe without layers, which
// gives off nothing.
EffectRecipe RecipeOf(ParticlePreset preset) {
    EffectRecipe r;
    switch (preset) {
    case ParticlePreset::Confetti: {
        // Paper scraps let go over a wide patch above the view, drifting down for seconds.
        r.duration = 3.0;
        EmitterLayer paper;
        paper.rate = 160.0f;
        paper.boxHalf = {7.0f, 0.5f, 2.5f};
        paper.direction = {0.0f, -1.0f, 0.0f};
        // A cosine, not an angle: 0.6 lets scraps leave up to about 53 degrees off straight down.
        paper.cone = 0.6f;
        paper.speedMin = 0.5f;
        paper.speedMax = 2.0f;
        paper.lifeMin = 3.0f;
        paper.lifeMax = 4.5f;
        paper.sizeMin = 0.12f;
        paper.sizeMax = 0.2f;
        // Drag balances gravity near 2.0 / 1.2, about 1.7 metres per second, which is what makes
        // the fall a drift.
        paper.gravity = 2.0f;
        paper.drag = 1.2f;
        paper.flutter = 0.8f;
        paper.spinMax = 9.0f;
        paper.palette = {Rgb(0.95f, 0.2f, 0.25f), Rgb(0.2f, 0.6f, 0.95f), Rgb(0.98f, 0.85f, 0.15f),
                         Rgb(0.3f, 0.85f, 0.35f), Rgb(0.9f, 0.4f, 0.9f), Rgb(1.0f, 0.6f, 0.15f)};
        r.layers = {paper};
        break;
    }
    case ParticlePreset::Fireworks: {
        // A shell bursts every half second somewhere over the emitter: a sphere of sparks of one
        // colour falling away under gravity.
        r.duration = 4.0;
        r.looping = true;
        EmitterLayer shell;
        shell.burst = 90;
        // With lives of at most 1.7 seconds, no more than four shells overlap: 4 * 90 = 360
        // sparks, well under the default limit of 800.
        shell.burstEvery = 0.55;
        shell.burstSpread = {14.0f, 4.0f, 6.0f};
        shell.speedMin = 6.0f;
        shell.speedMax = 9.0f;
        shell.lifeMin = 1.1f;
        shell.lifeMax = 1.7f;
        shell.sizeMin = 0.45f;
        shell.sizeMax = 0.7f;
        shell.gravity = 4.0f;
        shell.drag = 0.9f;
        shell.glow = true;
        shell.burstColorShared = true;
        shell.palette = {Rgb(1.0f, 0.35f, 0.3f), Rgb(0.35f, 0.7f, 1.0f), Rgb(1.0f, 0.85f, 0.3f),
                         Rgb(0.5f, 1.0f, 0.45f), Rgb(1.0f, 0.45f, 0.95f), Rgb(1.0f, 1.0f, 0.9f)};
        r.layers = {shell};
        break;
    }
    case ParticlePreset::Explosion: {
        // A fireball thrown up and out, then dark smoke rising and swelling over it.
        r.duration = 0.4;
        EmitterLayer fire;
        fire.burst = 140;
        fire.boxHalf = {0.8f, 0.4f, 0.8f};
        fire.direction = {0.0f, 1.0f, 0.0f};
        // A negative cosine opens the cap past the horizontal, to about 102 degrees off straight
        // up, so some of the fire also spreads slightly downwards.
        fire.cone = -0.2f;
        fire.speedMin = 3.0f;
        fire.speedMax = 11.0f;
        fire.lifeMin = 0.5f;
        fire.lifeMax = 1.2f;
        fire.sizeMin = 0.6f;
        fire.sizeMax = 1.3f;
        fire.growth = 1.2f;
        fire.gravity = 3.0f;
        fire.drag = 2.2f;
        fire.glow = true;
        // Each spark's light is modest: a hundred of them add up to a white-hot core, not a white disc.
        fire.palette = {Rgb(0.6f, 0.42f, 0.15f), Rgb(0.6f, 0.28f, 0.07f), Rgb(0.55f, 0.16f, 0.03f)};
        EmitterLayer smoke;
        // Over the 0.4 seconds of the effect this comes to 14 puffs, which outlive the fire
        // because their lives are longer.
        smoke.rate = 35.0f;
        smoke.boxHalf = {1.0f, 0.5f, 1.0f};
        smoke.direction = {0.0f, 1.0f, 0.0f};
        smoke.cone = 0.5f;
        smoke.speedMin = 1.0f;
        smoke.speedMax = 3.0f;
        smoke.lifeMin = 1.6f;
        smoke.lifeMax = 2.6f;
        smoke.sizeMin = 1.0f;
        smoke.sizeMax = 1.6f;
        smoke.growth = 1.0f;
        // Negative gravity lifts the smoke instead of pulling it down.
        smoke.gravity = -1.5f;
        smoke.drag = 0.8f;
        smoke.soft = true;
        smoke.palette = {Rgb(0.16f, 0.15f, 0.14f, 0.45f), Rgb(0.28f, 0.26f, 0.24f, 0.4f)};
        r.layers = {fire, smoke};
        break;
    }
    case ParticlePreset::Flare: {
        // A road flare: a steady spit of red sparks and a soft glow round the stick.
        r.duration = 1.0;
        r.looping = true;
        EmitterLayer sparks;
        sparks.rate = 45.0f;
        sparks.direction = {0.0f, 1.0f, 0.0f};
        sparks.cone = 0.7f;
        sparks.speedMin = 1.0f;
        sparks.speedMax = 2.5f;
        sparks.lifeMin = 0.3f;
        sparks.lifeMax = 0.7f;
        sparks.sizeMin = 0.08f;
        sparks.sizeMax = 0.14f;
        sparks.gravity = 3.0f;
        sparks.glow = true;
        sparks.palette = {Rgb(1.0f, 0.3f, 0.2f), Rgb(1.0f, 0.55f, 0.3f)};
        EmitterLayer halo;
        // With no speed or gravity these stay where they are given off. Lives of 0.3 to 0.45
        // seconds at 12 a second keep about four or five overlapping, which reads as a steady
        // glow.
        halo.rate = 12.0f;
        halo.lifeMin = 0.3f;
        halo.lifeMax = 0.45f;
        halo.sizeMin = 0.8f;
        halo.sizeMax = 1.1f;
        halo.glow = true;
        halo.palette = {Rgb(0.9f, 0.15f, 0.1f, 0.5f)};
        r.layers = {sparks, halo};
        break;
    }
    case ParticlePreset::MineBlast: {
        // Earth and stones thrown up in a column with a white flash at its foot.
        r.duration = 0.3;
        EmitterLayer flash;
        flash.burst = 12;
        flash.boxHalf = {0.5f, 0.2f, 0.5f};
        flash.lifeMin = 0.15f;
        flash.lifeMax = 0.3f;
        flash.sizeMin = 2.5f;
        flash.sizeMax = 3.5f;
        // Swells by 0.9 to 1.8 metres within its short life.
        flash.growth = 6.0f;
        flash.glow = true;
        flash.palette = {Rgb(1.0f, 0.95f, 0.8f)};
        EmitterLayer dirt;
        dirt.burst = 160;
        dirt.boxHalf = {0.6f, 0.1f, 0.6f};
        dirt.direction = {0.0f, 1.0f, 0.0f};
        dirt.cone = 0.75f;
        dirt.speedMin = 5.0f;
        dirt.speedMax = 14.0f;
        dirt.lifeMin = 1.0f;
        dirt.lifeMax = 1.8f;
        dirt.sizeMin = 0.2f;
        dirt.sizeMax = 0.5f;
        dirt.gravity = 9.8f;
        dirt.drag = 0.3f;
        dirt.palette = {Rgb(0.35f, 0.26f, 0.18f), Rgb(0.25f, 0.2f, 0.15f), Rgb(0.45f, 0.4f, 0.35f)};
        r.layers = {flash, dirt};
        break;
    }
    }
    return r;
}

namespace {
// The one table behind both lookups below. A new preset needs a row here as well as a case in
// RecipeOf, or scenes cannot name it.
constexpr std::pair<ParticlePreset, const char*> kNames[] = {
    {ParticlePreset::Confetti, "Confetti"},   {ParticlePreset::Fireworks, "Fireworks"},
    {ParticlePreset::Explosion, "Explosion"}, {ParticlePreset::Flare, "Flare"},
    {ParticlePreset::MineBlast, "MineBlast"},
};
}  // namespace

// Matches the exact spelling, case included, and leaves `preset` untouched when there is no match.
bool PresetFromName(std::string_view name, ParticlePreset& preset) {
    for (const auto& [p, n] : kNames)
        if (name == n) {
            preset = p;
            return true;
        }
    return false;
}

const char* PresetName(ParticlePreset preset) {
    for (const auto& [p, n] : kNames)
        if (p == preset) return n;
    // Reached only by a value that has no row in the table.
    return "Confetti";
}

// ---------------------------------------------------------------- the effect

float ParticleSystem::Uniform() { return static_cast<float>(Mix(rng_) >> 40) * (1.0f / 16777216.0f); }

glm::vec3 ParticleSystem::Direction(const EmitterLayer& layer) {
    // Uniform on the sphere, or on the cap round `direction` down to the cone's cosine.
    const float lowest = glm::length(layer.direction) > 0.0f ? std::clamp(layer.cone, -1.0f, 1.0f) : -1.0f;
    // Equal bands of height on a sphere have equal area, so a uniform z spreads directions evenly
    // over the cap. Drawing the angle uniformly instead would crowd them round the axis.
    const float z = Between(lowest, 1.0f);
    const float a = Uniform() * kTau;
    // Rounding can push 1 - z * z just below zero, and the square root would then be NaN.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const glm::vec3 local(r * std::cos(a), r * std::sin(a), z);
    // Without a direction the draw covered the whole sphere, so no turning is needed.
    if (glm::length(layer.direction) <= 0.0f) return local;
    const glm::vec3 w = glm::normalize(layer.direction);
    // The helper must not be nearly parallel to w, or the cross product shrinks towards zero and
    // cannot be normalized. Confetti points straight down, so it takes the x axis.
    const glm::vec3 helper = std::abs(w.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, w));
    const glm::vec3 v = glm::cross(w, u);
    // u, v and w are perpendicular unit vectors, so this turns the cap from round the z axis to
    // round w and keeps the length at 1.
    return u * local.x + v * local.y + w * local.z;
}

void ParticleSystem::Play() {
    ParticlePreset preset = ParticlePreset::Confetti;
    // An unknown name stops the effect but leaves the old recipe and clock alone. The log line is
    // written once per component, however often Play is called.
    if (!PresetFromName(effect, preset)) {
        if (!toldUnknown_)
            GetEngine().GetLog().Write(Owner().Name() + ": no particle effect \"" + effect + "\"");
        toldUnknown_ = true;
        playing_ = false;
        return;
    }
    recipe_ = RecipeOf(preset);
    // One zeroed state per layer: nothing owed, and a first burst due at time 0.
    layers_.assign(recipe_.layers.size(), LayerState{});
    // `seed` and `effect` are read here, so changing either shows only at the next Play. The
    // multiplier is odd, which keeps different seeds on different states, and the 1 gives seed 0 a
    // non-zero start.
    rng_ = static_cast<std::uint64_t>(seed) * 0x2545F4914F6CDD1Dull + 1;
    playing_ = true;
    elapsed_ = 0.0;
    emitted_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::OnEnable() {
    GetEngine().Registry<ParticleSystem>().Add(*this, listed_);
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    listed_.Leave();
    // A hidden effect is gone, not held in the air for when it is shown again.
    Stop();
    // Stop alone would leave the particles already in the air.
    Clear();
}

void ParticleSystem::Update() {
    const double dt = unscaledTime ? GetTime().UnscaledDeltaTime() : GetTime().DeltaTime();
    Simulate(dt);
}

void ParticleSystem::Simulate(double seconds) {
    // Written as a negated comparison so that NaN is refused too; an infinite time would never
    // finish the loop below.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    if (!playing_ && particles_.empty()) return;
    // A frame of 0.05 seconds runs as one step of 1/30 and one of about 0.0167. The small
    // threshold drops the crumb that repeated subtraction can leave behind.
    while (seconds > 1e-9) {
        const double dt = std::min(seconds, kLongestStep);
        Step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::Emit(const EmitterLayer& layer, int count, const glm::vec3& middle,
                          const glm::vec4* sharedColor) {
    // Scale multiplies lengths, speeds, growth, flutter and gravity, but not life, drag or spin.
    // At scale 2 a particle therefore flies the same path twice as large in the same time.
    const float s = std::isfinite(scale) ? std::clamp(scale, 0.01f, 100.0f) : 1.0f;
    const int most = std::clamp(maxParticles, 0, kMostParticles);
    // At the limit the rest of the count is dropped, not saved for later, since the caller has
    // already marked it as given off.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < most; ++i) {
        Particle p;
        p.position = middle + s * glm::vec3(Between(-1, 1) * layer.boxHalf.x, Between(-1, 1) * layer.boxHalf.y,
                                            Between(-1, 1) * layer.boxHalf.z);
        p.velocity = Direction(layer) * (s * Between(layer.speedMin, layer.speedMax));
        // Needs a palette of at least one colour. The draw is made even when a shared colour
        // replaces it, so both kinds of burst use the same number of draws per particle.
        const std::size_t pick =
            std::min(layer.palette.size() - 1, static_cast<std::size_t>(Uniform() * static_cast<float>(layer.palette.size())));
        p.color = sharedColor ? *sharedColor : layer.palette[pick];
        p.size = s * Between(layer.sizeMin, layer.sizeMax);
        p.growth = s * layer.growth;
        p.life = Between(layer.lifeMin, layer.lifeMax);
        p.spin = Uniform() * kTau;
        p.spinRate = layer.spinMax > 0.0f ? Between(-layer.spinMax, layer.spinMax) : 0.0f;
        p.flutter = s * layer.flutter;
        p.drag = layer.drag;
        p.gravity = s * layer.gravity;
        p.glow = layer.glow;
        p.soft = layer.soft;
        particles_.push_back(p);
        ++emitted_;
    }
}

void ParticleSystem::Step(double dt) {
    const float fdt = static_cast<float>(dt);
    // Those in the air first, so the newly given off start where they are given off.
    for (Particle& p : particles_) {
        p.age += fdt;
        // Velocity changes before position, so the new speed already counts in this step.
        p.velocity.y -= p.gravity * fdt;
        // Confetti's drag of 1.2 over a step of 1/30 keeps 96% of the speed. The floor at zero
        // lets a very large drag stop a particle but not throw it backwards.
        p.velocity *= std::max(0.0f, 1.0f - p.drag * fdt);
        p.spin += p.spinRate * fdt;
        // Paper sways across the way it falls, with its tumble.
        const glm::vec3 sway = p.flutter * glm::vec3(std::cos(p.spin * 0.5f), 0.0f, std::sin(p.spin * 0.5f));
        // Sway moves the position without entering the velocity, so drag does not wear it down and
        // it does not build up.
        p.position += (p.velocity + sway) * fdt;
    }
    // Done before emission so that the dead make room under maxParticles for new ones.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (!playing_) return;
    const double length = std::max(0.0, recipe_.duration);
    const double from = elapsed_;
    double to = elapsed_ + dt;
    bool ends = false;
    // The last step is cut at the recipe's end. With smoke at 0.39 of 0.4 seconds, a step of 1/30
    // pays for 0.01 seconds, 0.35 of a puff instead of 1.17. A looping recipe never gets here and
    // its clock runs on.
    if (!recipe_.looping && to >= length) {
        to = length;
        ends = true;
    }
    const float s = std::isfinite(scale) ? std::clamp(scale, 0.01f, 100.0f) : 1.0f;
    const glm::vec3 origin = Owner().Position();
    for (std::size_t k = 0; k < recipe_.layers.size(); ++k) {
        const EmitterLayer& layer = recipe_.layers[k];
        LayerState& state = layers_[k];
        if (layer.rate > 0.0f) {
            // At 160 a second a step of 1/30 owes 5.33: five are given off and 0.33 is carried, so
            // three steps make 16. The tiny addition before the floor keeps a sum like
            // 15.9999999999 from losing one.
            state.owed += (to - from) * layer.rate;
            const int whole = static_cast<int>(std::floor(state.owed + 1e-9));
            state.owed -= whole;
            Emit(layer, whole, origin, nullptr);
        }
        // A burst falling exactly on the end of a step waits for the next one, unless the effect
        // ends here and there is no next one. A negative nextBurst means the layer has no more
        // bursts.
        while (layer.burst > 0 && state.nextBurst >= 0.0 && state.nextBurst <= to + 1e-9 &&
               (state.nextBurst < to || ends || state.nextBurst == from)) {
            const glm::vec3 middle = origin + s * glm::vec3(Between(-1, 1) * layer.burstSpread.x,
                                                            Between(-1, 1) * layer.burstSpread.y,
                                                            Between(-1, 1) * layer.burstSpread.z);
            glm::vec4 shared(1.0f);
            if (layer.burstColorShared)
                shared = layer.palette[std::min(layer.palette.size() - 1,
                                                static_cast<std::size_t>(Uniform() * static_cast<float>(layer.palette.size())))];
            Emit(layer, layer.burst, middle, layer.burstColorShared ? &shared : nullptr);
            // Counted from the due time, not from now, so bursts keep their spacing whatever the
            // step length.
            state.nextBurst = layer.burstEvery > 0.0 ? state.nextBurst + layer.burstEvery : -1.0;
        }
    }
    elapsed_ = to;
    if (ends) playing_ = false;
}

// Tells the type registry which fields, properties and operations of a ParticleSystem it can reach
// by name. The seed passes through a signed int, so the upper half of its range appears negative:
// -1 stands for 4294967295 and converts back unchanged. Setting isPlaying to true calls Play,
// which restarts an effect that is already running.
void RegisterFxTypes(TypeRegistry& types) {
    types.Add<ParticleSystem>("ParticleSystem")
        .Field("effect", &ParticleSystem::effect)
        .Property(
            "seed", [](const ParticleSystem& p) { return static_cast<int>(p.seed); },
            [](ParticleSystem& p, int seed) { p.seed = static_cast<std::uint32_t>(seed); })
        .Field("playOnEnable", &ParticleSystem::playOnEnable)
        .Field("unscaledTime", &ParticleSystem::unscaledTime)
        // Past a hundred times its size an effect would fill the city; below a hundredth it is gone.
        .Field("scale", &ParticleSystem::scale).Range(0.01, 100)
        .Field("maxParticles", &ParticleSystem::maxParticles).Range(0, ParticleSystem::kMostParticles)
        .Property("isPlaying", &ParticleSystem::IsPlaying,
                  [](ParticleSystem& p, bool play) { play ? p.Play() : p.Stop(); })
        .ReadOnly("particleCount", [](const ParticleSystem& p) { return static_cast<int>(p.Particles().size()); })
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear)
        .Validate([](const ParticleSystem& p) {
            // Only receives the lookup's result. The check is the same one Play makes, so the two
            // agree on which names exist.
            ParticlePreset preset;
            std::vector<std::string> problems;
            if (!PresetFromName(p.effect, preset)) problems.push_back("no particle effect \"" + p.effect + "\"");
            return problems;
        });
}

}  // namespace vt
