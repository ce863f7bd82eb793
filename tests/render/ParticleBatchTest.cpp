/*
 * Runs named particle effects on a headless engine and checks how a batch gathers them for one
 * camera: split into covering and glowing lists, sorted by depth, with unseen effects dropped.
 * Frames must be run before Gather so that there are particles to collect, and a second Gather
 * replaces what the first one found.
 */
#include "platform/render/ParticleBatch.h"

#include <gtest/gtest.h>

#include "platform/fx/ParticleSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessHost.h"

namespace vt {
namespace {

struct Scene {
    Log log;
    // The comma expression empties the log's sinks before the engine is built on it.
    Engine engine{(log.SetSinks({}), log)};
    HeadlessHost host{engine};
    CameraView view = MakeCameraView({0, 2, 0}, glm::quat(1, 0, 0, 0), 60.0f, 0.3f, 1000.0f, 16.0f / 9.0f);

    ParticleSystem& Effect(const char* effect, glm::vec3 at) {
        GameObject& o = engine.CreateObject(effect);
        // The object is off while the component is added, so its effect name is set before it
        // first becomes active.
        o.SetActive(false);
        o.SetPosition(at);
        ParticleSystem& fx = o.AddComponent<ParticleSystem>();
        fx.effect = effect;
        o.SetActive(true);
        return fx;
    }
};

TEST(ParticleBatch, CoveringParticlesGoFurthestFirstAndGlowingOnesApart) {
    Scene s;
    ParticleSystem& smoke = s.Effect("Confetti", {0, 10, 30});
    ParticleSystem& fire = s.Effect("Fireworks", {0, 20, 60});
    s.host.RunFrames(30);
    ParticleBatch batch;
    batch.Gather(s.engine, s.view);
    ASSERT_GT(batch.covering.size(), 10u);
    ASSERT_GT(batch.glowing.size(), 10u);
    EXPECT_EQ(batch.Count(), smoke.Particles().size() + fire.Particles().size());
    // The camera looks along +z from z = 0, so furthest first means z falling along the list.
    for (std::size_t i = 1; i < batch.covering.size(); ++i)
        EXPECT_GE(batch.covering[i - 1].position.z, batch.covering[i].position.z - 1e-4f) << i;
    for (const ParticleInstance& p : batch.covering) EXPECT_EQ(p.soft, 0.0f) << "paper is a scrap";
    for (const ParticleInstance& p : batch.glowing) EXPECT_GT(p.color.a, 0.0f);
}

TEST(ParticleBatch, WhatIsBehindTheCameraOrHiddenIsLeftOut) {
    Scene s;
    s.Effect("Flare", {0, 0, -20});  // behind the camera, which looks along +z
    ParticleSystem& ahead = s.Effect("Explosion", {0, 0, 20});
    s.host.RunFrames(2);
    ParticleBatch batch;
    batch.Gather(s.engine, s.view);
    EXPECT_EQ(batch.Count(), ahead.Particles().size()) << "only the explosion ahead";
    std::size_t soft = 0;
    for (const ParticleInstance& p : batch.covering) soft += p.soft > 0.5f;
    EXPECT_EQ(soft, batch.covering.size()) << "its smoke is all puffs";
    ahead.Owner().SetActive(false);
    batch.Gather(s.engine, s.view);
    EXPECT_EQ(batch.Count(), 0u);
}

}  // namespace
}  // namespace vt
