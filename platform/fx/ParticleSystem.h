#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRegistry.h"

namespace vt {

class TypeRegistry;

// One particle of an effect, in world space: it leaves its emitter where it was given off, so a
// moving emitter leaves a trail.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};  // as given off; the fade over its life is applied by Shade
    float size = 0.1f;      // metres across
    float growth = 0.0f;    // metres per second it swells by
    float age = 0.0f;
    float life = 1.0f;
    float spin = 0.0f;      // radians: a tumbling scrap shows its edge at a quarter turn
    float spinRate = 0.0f;  // radians per second
    float flutter = 0.0f;   // metres per second of side-to-side drift (paper in the air)
    float drag = 0.0f;      // share of its speed lost per second
    float gravity = 0.0f;   // metres per second squared, downwards
    bool glow = false;      // drawn adding its light (sparks, fire), not covering (paper, smoke)
    bool soft = false;      // a covering puff with a round, soft edge (smoke), not a scrap (paper)

    // The colour to draw it in now: glowing ones dim as they die, the others fade out.
    glm::vec4 Shade() const;
    // Width and height of its quad now.
    glm::vec2 Extent() const;
};

// How one layer of an effect gives off its particles.
struct EmitterLayer {
    float rate = 0.0f;              // per second while the effect plays
    int burst = 0;                  // given off at once, at each burst
    double burstEvery = 0.0;        // seconds between bursts; 0: one burst at the start only
    glm::vec3 burstSpread{0.0f};    // a burst's middle lies this far off the emitter at most, per axis
    glm::vec3 boxHalf{0.0f};        // particles start anywhere in this box about the middle
    glm::vec3 direction{0.0f};      // 0: every way; else about this way, within `cone`
    float cone = 1.0f;              // cosine of the widest angle off `direction`
    float speedMin = 0.0f, speedMax = 0.0f;
    float lifeMin = 1.0f, lifeMax = 1.0f;
    float sizeMin = 0.1f, sizeMax = 0.1f;
    float growth = 0.0f;
    float gravity = 0.0f;
    float drag = 0.0f;
    float flutter = 0.0f;
    float spinMax = 0.0f;           // radians per second, either way
    bool glow = false;
    bool soft = false;
    bool burstColorShared = false;  // every particle of a burst takes the same colour (a firework shell)
    std::vector<glm::vec4> palette{glm::vec4(1.0f)};
};

// The kinds of effect the scenes place, each made of a few layers.
enum class ParticlePreset : std::uint8_t { Confetti, Fireworks, Explosion, Flare, MineBlast };
struct EffectRecipe {
    double duration = 1.0;
    bool looping = false;
    std::vector<EmitterLayer> layers;
};
EffectRecipe RecipeOf(ParticlePreset preset);
// By the names scene files use ("Confetti", "Fireworks", "Explosion", "Flare", "MineBlast"); false
// for a name there is no such effect of.
bool PresetFromName(std::string_view name, ParticlePreset& preset);
const char* PresetName(ParticlePreset preset);

// A particle effect: confetti over the level-complete screen, fireworks, a bus's explosion, a
// road flare's sparks, a mine going off. Simulated here, headless, the same way for the same seed
// and steps; a window draws the particles (platform/render) as camera-facing quads.
//
// It plays from each time it is enabled (playOnEnable) or Play is called, gives off particles for
// its recipe's duration (for ever if it loops), and lets those in the air live out their lives
// after it stops giving off. Game time by default, so the pause screen holds it in the air.
class ParticleSystem : public Component {
public:
    // The kind of effect, by its name (PresetFromName). A name with no effect plays nothing, with
    // a log line; `vantrell check` names the scene that writes one.
    std::string effect = "Confetti";
    std::uint32_t seed = 1;
    bool playOnEnable = true;
    bool unscaledTime = false;  // real time: effects over a screen that slows game time
    float scale = 1.0f;         // the effect's size: spread, speeds and particles together
    int maxParticles = 800;     // beyond this none is given off until some die

    static constexpr int kMostParticles = 5000;
    // A long frame is simulated in steps no longer than this, so a stall does not fling
    // particles through the ground in one step.
    static constexpr double kLongestStep = 1.0 / 30.0;

    // Starts from the beginning with the seed's draws; what is in the air stays.
    void Play();
    // No more particles are given off; those in the air live on.
    void Stop();
    // Every particle gone at once.
    void Clear();
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    double ElapsedTime() const { return elapsed_; }
    std::uint64_t EmittedCount() const { return emitted_; }
    const std::vector<Particle>& Particles() const { return particles_; }

    // Moves the effect on by `seconds` (the window's frames do it through Update).
    void Simulate(double seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct LayerState {
        double owed = 0.0;       // the part of a particle not yet given off
        double nextBurst = 0.0;  // seconds since the start
    };
    void Step(double dt);
    void Emit(const EmitterLayer& layer, int count, const glm::vec3& middle, const glm::vec4* sharedColor);
    float Uniform();  // [0, 1)
    float Between(float a, float b) { return a + (b - a) * Uniform(); }
    glm::vec3 Direction(const EmitterLayer& layer);

    EffectRecipe recipe_;
    bool toldUnknown_ = false;
    std::vector<LayerState> layers_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    double elapsed_ = 0.0;
    std::uint64_t emitted_ = 0;
    std::uint64_t rng_ = 0;
    RegistrySlot listed_;
};

void RegisterFxTypes(TypeRegistry& types);

}  // namespace vt
