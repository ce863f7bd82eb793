/*
 * Plays named particle effects and checks how many particles they give off, where these go and how
 * they fade. The Effect fixture sets up an engine with one object that carries a particle system.
 * Tests then either call Simulate() with a time of their own, or let the host run frames where
 * game time, pausing or hiding matters. Chance comes from the seed, so exact counts and even
 * identical bits can be expected. The final test needs no engine and works on single particles.
 */
#include "platform/fx/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/runtime/Reflection.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt::test {
namespace {

struct Effect : EngineFixture {
    // The order of these two members matters: fx is made from o, so o has to be initialised first.
    GameObject& o = engine.CreateObject("Effect");
    ParticleSystem& fx;
    explicit Effect(const char* effect, std::uint32_t seed = 1, bool play = true)
        : fx(AddPlaying(o, effect, seed, play)) {}
    static ParticleSystem& AddPlaying(GameObject& o, const char* effect, std::uint32_t seed, bool play) {
        // The object is switched off while the component is added and filled in. Enabling is what
        // starts the effect, so its name, seed and play flag must be in place before the object is
        // switched on again.
        o.SetActive(false);
        ParticleSystem& p = o.AddComponent<ParticleSystem>();
        p.effect = effect;
        p.seed = seed;
        p.playOnEnable = play;
        o.SetActive(true);
        return p;
    }
    // Runs before the base fixture is torn down, so the objects go while the engine still exists.
    ~Effect() { engine.DestroyAllObjects(); }
};

// Positions and colours, bit for bit.
std::vector<float> Snapshot(const ParticleSystem& fx) {
    // Seven floats for each particle, in list order, so two snapshots are equal only if the number
    // and order of the particles agree too.
    std::vector<float> out;
    for (const Particle& p : fx.Particles())
        out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.color.r, p.color.g, p.size, p.age});
    return out;
}

TEST(ParticleSystem, TheSameSeedAndStepsGiveTheSameEffectAndAnotherSeedAnother) {
    for (const char* effect : {"Confetti", "Fireworks", "Explosion", "Flare", "MineBlast"}) {
        Effect a(effect, 7), b(effect, 7), c(effect, 8);
        for (int i = 0; i < 40; ++i) {
            a.fx.Simulate(1.0 / 60.0);
            b.fx.Simulate(1.0 / 60.0);
            c.fx.Simulate(1.0 / 60.0);
        }
        const auto sa = Snapshot(a.fx), sb = Snapshot(b.fx), sc = Snapshot(c.fx);
        ASSERT_FALSE(sa.empty()) << effect;
        ASSERT_EQ(sa.size(), sb.size()) << effect;
        // memcmp is stricter than comparing floats, as it tells 0.0 from -0.0. The sizes were
        // asserted equal first because it reads the same length from both.
        EXPECT_EQ(std::memcmp(sa.data(), sb.data(), sa.size() * sizeof(float)), 0) << effect;
        EXPECT_NE(sa, sc) << effect << ": another seed, another effect";
        // Played again from the start, the draws repeat.
        a.fx.Clear();
        a.fx.Play();
        b.fx.Clear();
        b.fx.Play();
        a.fx.Simulate(0.5);
        b.fx.Simulate(0.5);
        EXPECT_EQ(Snapshot(a.fx), Snapshot(b.fx)) << effect;
    }
}

TEST(ParticleSystem, EachEffectMovesAsItShould) {
    // Confetti drifts down from where it is let go, and is of many colours.
    {
        Effect e("Confetti");
        e.o.SetPosition({0, 10, 0});
        e.fx.Simulate(2.0);
        ASSERT_GT(e.fx.Particles().size(), 200u);
        float lowest = 1e9f;
        std::vector<glm::vec4> colours;
        for (const Particle& p : e.fx.Particles()) {
            lowest = std::min(lowest, p.position.y);
            if (std::find(colours.begin(), colours.end(), p.color) == colours.end()) colours.push_back(p.color);
            EXPECT_FALSE(p.glow);
        }
        // The object stands at height 10, so after 2 s at least one scrap must have fallen by more
        // than 2.
        EXPECT_LT(lowest, 8.0f);
        EXPECT_GE(colours.size(), 5u);
        // Its scraps tumble: the quad narrows and opens.
        const Particle& p = e.fx.Particles().front();
        EXPECT_NE(p.spinRate, 0.0f);
    }
    // An explosion is one fireball and then smoke for the rest of its short play; afterwards the
    // air clears by itself.
    {
        Effect e("Explosion");
        e.fx.Simulate(1.0 / 60.0);
        const std::size_t first = e.fx.Particles().size();
        EXPECT_GE(first, 140u) << "the fireball in the first frame";
        std::size_t glowing = 0;
        for (const Particle& p : e.fx.Particles()) glowing += p.glow;
        // The first frame may already hold some smoke, hence "at least" for the total. Smoke does
        // not glow, so the glowing particles are exactly the fireball's 140.
        EXPECT_EQ(glowing, 140u);
        e.fx.Simulate(0.5);
        // IsPlaying() is about giving off new particles and IsAlive() about any being left, so an
        // effect that has ended can be alive until its last smoke is gone.
        EXPECT_FALSE(e.fx.IsPlaying()) << "done giving off after 0.4 s";
        EXPECT_TRUE(e.fx.IsAlive());
        const std::uint64_t emitted = e.fx.EmittedCount();
        e.fx.Simulate(3.0);
        EXPECT_EQ(e.fx.EmittedCount(), emitted);
        EXPECT_TRUE(e.fx.Particles().empty());
        EXPECT_FALSE(e.fx.IsAlive());
    }
    // Fireworks go on bursting, a shell in one colour each.
    {
        Effect e("Fireworks");
        e.fx.Simulate(1.0 / 60.0);
        ASSERT_EQ(e.fx.Particles().size(), 90u);
        const glm::vec4 shell = e.fx.Particles().front().color;
        for (const Particle& p : e.fx.Particles()) EXPECT_EQ(p.color, shell);
        e.fx.Simulate(10.0);
        EXPECT_TRUE(e.fx.IsPlaying()) << "it loops";
        // The clock stands just past 10 s. Shell 19 bursts at 18 x 0.55 = 9.9 and the next is due
        // at 10.45, which makes 19 x 90 = 1710 particles.
        EXPECT_EQ(e.fx.EmittedCount(), 90u * 19u) << "a shell every 0.55 s: at 0, 0.55, ... 9.9";
    }
    // A flare spits sparks upwards from the stick, which fall back.
    {
        Effect e("Flare");
        e.fx.Simulate(0.2);
        ASSERT_FALSE(e.fx.Particles().empty());
        bool rose = false;
        for (const Particle& p : e.fx.Particles()) {
            // Size separates the small sparks from the effect's larger particles, which are not
            // held to these heights.
            if (p.size < 0.5f) {
                EXPECT_GT(p.position.y, -0.1f);
                rose = rose || p.position.y > 0.05f;
            }
        }
        EXPECT_TRUE(rose);
    }
}

TEST(ParticleSystem, StopsGivingOffHoldsStillWhenPausedAndIsGoneWhenHidden) {
    Effect e("Confetti");
    e.host.RunFrames(30);
    const std::size_t before = e.fx.Particles().size();
    ASSERT_GT(before, 0u);
    e.fx.Stop();
    e.host.RunFrames(1);
    // The count may fall as particles age, so it is only required not to grow.
    EXPECT_LE(e.fx.Particles().size(), before) << "nothing new once stopped";

    // Game time stands behind the pause screen and so does the effect in game time.
    e.fx.Play();
    e.host.RunFrames(10);
    const auto held = Snapshot(e.fx);
    e.engine.GetTime().SetTimeScale(0.0);
    e.host.RunFrames(20);
    // The snapshot includes each particle's age, so this also shows that nobody grew older during
    // the 20 frames.
    EXPECT_EQ(Snapshot(e.fx), held);
    e.fx.unscaledTime = true;
    e.host.RunFrames(2);
    EXPECT_NE(Snapshot(e.fx), held) << "one in real time goes on";
    e.engine.GetTime().SetTimeScale(1.0);

    e.o.SetActive(false);
    EXPECT_TRUE(e.fx.Particles().empty());
    EXPECT_FALSE(e.fx.IsPlaying());
    e.o.SetActive(true);
    EXPECT_TRUE(e.fx.IsPlaying()) << "shown again, it plays from the start";
    // No frame has run since the object was shown, so the clock must read exactly zero and not go
    // on from before.
    EXPECT_EQ(e.fx.ElapsedTime(), 0.0);
}

TEST(ParticleSystem, KeepsToItsMostParticlesAndALongFrameIsSteppedFinely) {
    Effect e("Confetti");
    // The limit is lowered after the effect has started but before its first step. Without it the
    // same 2 s give more than 200 particles, as the confetti test above shows.
    e.fx.maxParticles = 50;
    e.fx.Simulate(2.0);
    EXPECT_EQ(e.fx.Particles().size(), 50u);
    // One long frame and many short ones end in the same place: the step is the same.
    Effect a("MineBlast", 3), b("MineBlast", 3);
    a.fx.Simulate(0.5);
    // Fifteen frames of 1/30 s add up to the same half second. The positions may differ by
    // rounding, so they get a small tolerance, while the counts must match.
    for (int i = 0; i < 15; ++i) b.fx.Simulate(0.5 / 15);
    ASSERT_EQ(a.fx.Particles().size(), b.fx.Particles().size());
    for (std::size_t i = 0; i < a.fx.Particles().size(); ++i)
        EXPECT_NEAR(glm::distance(a.fx.Particles()[i].position, b.fx.Particles()[i].position), 0.0f, 1e-3f);
    // Nothing breaks on a frame of nothing or of nonsense.
    a.fx.Simulate(0.0);
    a.fx.Simulate(-1.0);
    a.fx.Simulate(std::numeric_limits<double>::quiet_NaN());
    // b was not stepped again, so equal counts mean that the zero, negative and NaN steps left a's
    // particles in place.
    EXPECT_EQ(a.fx.Particles().size(), b.fx.Particles().size());
}

TEST(ParticleSystem, AnEffectWithNoSuchNamePlaysNothingAndIsTold) {
    Effect e("Sparkles");
    e.fx.Simulate(1.0);
    EXPECT_TRUE(e.fx.Particles().empty());
    EXPECT_FALSE(e.fx.IsPlaying());
    EXPECT_TRUE(e.log.Contains("Effect: no particle effect \"Sparkles\""));
    TypeRegistry types;
    RegisterFxTypes(types);
    const TypeDecl* decl = types.Find("ParticleSystem");
    ASSERT_NE(decl, nullptr);
    ASSERT_TRUE(decl->validate);
    // The same mistake is reported twice over: in the log when played, and here as one problem
    // from the type's validation. Giving the component a known name clears it.
    EXPECT_EQ(decl->validate(e.fx).size(), 1u) << "a scene that names it is told of";
    e.fx.effect = "Flare";
    EXPECT_TRUE(decl->validate(e.fx).empty());
}

TEST(Particle, FadesOverItsLife) {
    Particle glow;
    glow.glow = true;
    glow.color = {1, 0.5f, 0.2f, 1};
    glow.life = 2.0f;
    Particle paper = glow;
    paper.glow = false;
    // Glow fades faster than in a straight line: halfway through its life, at 1 of 2 s, a quarter
    // is left and not a half. Colour and alpha sink together.
    const std::pair<float, float> glowAt[] = {{0.0f, 1.0f}, {1.0f, 0.25f}, {2.0f, 0.0f}};
    for (const auto& [age, k] : glowAt) {
        glow.age = age;
        EXPECT_NEAR(glow.Shade().r, k, 1e-5f) << age;
        EXPECT_NEAR(glow.Shade().a, k, 1e-5f) << age;
    }
    // Paper stays opaque for the first 1.2 of its 2 s and then only its alpha falls, passing about
    // half at 1.66.
    const std::pair<float, float> paperAt[] = {{0.0f, 1.0f}, {1.2f, 1.0f}, {1.66f, 0.5f}, {2.0f, 0.0f}};
    for (const auto& [age, a] : paperAt) {
        paper.age = age;
        EXPECT_NEAR(paper.Shade().a, a, 0.02f) << age;
        EXPECT_EQ(paper.Shade().r, 1.0f) << "paper keeps its colour";
    }
    paper.growth = 0.5f;
    paper.size = 1.0f;
    paper.age = 1.0f;
    // Growth counts with age in seconds: 1 + 0.5 x 1 = 1.5. Taken over the share of life used, it
    // would be 1.25.
    EXPECT_FLOAT_EQ(paper.Extent().y, 1.5f);
}

}  // namespace
}  // namespace vt::test
