#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "BusFixture.h"

namespace vt::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const glm::quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
bool IsFinite(const GameObject& o) { return IsFinite(o.Position()) && IsFinite(o.Rotation()); }

int LinesWith(const Log& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.find(text) != std::string::npos;
    return n;
}

TEST(NonFiniteBodies, ABodyGivenNaNGoesBackWhereItWasAtRestToldOnceAndSpreadsNothing) {
    struct Case {
        const char* what;
        const char* part;  // as the log names it
        std::function<void(Rigidbody&)> fault;
    };
    const Case cases[] = {
        {"velocity", "velocity", [](Rigidbody& rb) { rb.SetVelocity({kNaN, 0, 0}); }},
        {"spin", "angular velocity", [](Rigidbody& rb) { rb.SetAngularVelocity({0, kInf, 0}); }},
        {"force", "force", [](Rigidbody& rb) { rb.AddForce({0, kInf, 0}); }},
        {"torque", "torque", [](Rigidbody& rb) { rb.AddTorque({kNaN, 0, 0}); }},
        {"impulse", "velocity", [](Rigidbody& rb) { rb.AddForce({-kInf, 0, 0}, ForceMode::Impulse); }},
        {"position", "position", [](Rigidbody& rb) { rb.Owner().SetPosition({0, kNaN, 0}); }},
        {"rotation", "rotation", [](Rigidbody& rb) { rb.Owner().SetRotation(glm::quat(kNaN, 0, 0, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsFixture f;
        f.Box("Ground", {0, -0.5f, 0}, {50, 1, 50});
        // The crate stands on a pallet, which the solver would hand a broken crate's NaN on to.
        GameObject& pallet = f.Box("Pallet", {0, 0.5f, 0}, {3, 1, 3});
        pallet.AddComponent<Rigidbody>().SetMass(50);
        GameObject& crate = f.Box("Crate", {0.5f, 1.5f, 0}, {1, 1, 1});
        auto& rb = crate.AddComponent<Rigidbody>();
        rb.SetMass(10);
        f.Steps(50);
        const glm::vec3 was = crate.Position();
        const glm::vec3 palletWas = pallet.Position();

        c.fault(rb);
        f.Steps(1);
        ASSERT_TRUE(IsFinite(crate)) << crate.Position().y;
        EXPECT_NEAR(glm::distance(crate.Position(), was), 0.0f, 0.01f) << "back where it last was";
        EXPECT_LT(glm::length(rb.Velocity()), 0.25f) << "at rest (but for one step of gravity)";
        EXPECT_LT(glm::length(rb.AngularVelocity()), 0.25f);
        EXPECT_EQ(LinesWith(f.log, "\"Crate\": its body's " + std::string(c.part) + " is not a finite number"), 1);
        EXPECT_TRUE(IsFinite(pallet));
        EXPECT_NEAR(glm::distance(pallet.Position(), palletWas), 0.0f, 0.01f);
        EXPECT_EQ(LinesWith(f.log, "Pallet"), 0) << "the pallet never saw the NaN";

        // It goes on as a body; a second fault is put right as well, without another line.
        f.Steps(25);
        EXPECT_NEAR(glm::distance(crate.Position(), was), 0.0f, 0.01f) << "standing on the pallet again";
        c.fault(rb);
        f.Steps(5);
        EXPECT_TRUE(IsFinite(crate));
        EXPECT_EQ(LinesWith(f.log, "\"Crate\""), 1);
    }
}

TEST(NonFiniteBodies, AKinematicBodyMovedToNaNIsPutBackAndPushesNothingWithIt) {
    PhysicsFixture f;
    f.Box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    GameObject& gate = f.Box("Gate", {0, 1.0f, 0}, {4, 2, 0.5f});
    gate.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& crate = f.Box("Crate", {0, 0.5f, 2}, {1, 1, 1});
    crate.AddComponent<Rigidbody>();
    f.Steps(20);
    gate.SetPosition({0, 1.0f, kInf});
    f.Steps(10);
    EXPECT_TRUE(IsFinite(gate));
    EXPECT_NEAR(glm::distance(gate.Position(), glm::vec3(0, 1.0f, 0)), 0.0f, 1e-4f);
    EXPECT_TRUE(IsFinite(crate));
    EXPECT_EQ(LinesWith(f.log, "\"Gate\": its body's position is not a finite number"), 1);
}

// A bus with wheels of radius 0, as a scene could once give it: Bullet divides each wheel's turn by
// its radius.
TEST(NonFiniteBodies, ABusOnWheelsOfRadiusZeroIsNeverDrawnAtNaN) {
    BusFixture f;
    GameObject* models[4];
    f.vc->SetEnabled(false);
    for (std::size_t i = 0; i < f.vc->wheels.size(); ++i) {
        models[i] = &f.engine.CreateObject("WheelModel" + std::to_string(i));
        f.vc->wheels[i].model = models[i];
        f.vc->wheels[i].radius = 0.0f;  // past the check: the range is on the scene's and the script's path
    }
    f.vc->SetEnabled(true);
    const glm::vec3 start = f.bus->Position();
    bool allFinite = true;
    for (int i = 0; i < 200 && allFinite; ++i) {
        f.controls.Hold(1, 0, 0.5f, 0);
        f.host.RunFrames(1);  // the window draws after every frame
        allFinite = IsFinite(*f.bus) && std::isfinite(f.vc->Speed());
        for (GameObject* m : models) allFinite = allFinite && IsFinite(*m);
    }
    EXPECT_TRUE(allFinite) << "bus at " << f.bus->Position().x << ", " << f.bus->Position().y;
    EXPECT_LT(glm::distance(f.bus->Position(), start), 50.0f);
    // Said once each, however often it broke.
    EXPECT_EQ(LinesWith(f.log, "vehicle \"BUS\": its wheels' state is not a finite number"), 1);
    EXPECT_LE(LinesWith(f.log, "\"BUS\": its body's"), 1);
}

// The game holds the bus at every stop by making its body kinematic; the wheels must come through
// that as numbers, and the bus must drive on when it is let go.
TEST(NonFiniteBodies, ABusHeldKinematicKeepsItsWheelsAndDrivesOnWhenLetGo) {
    BusFixture f;
    auto* body = f.bus->GetComponent<Rigidbody>();
    for (int i = 0; i < 120; ++i) {
        f.controls.Hold(1, 0, 0, 0);
        f.host.RunFrames(1);
    }
    const float before = f.vc->Speed();
    ASSERT_GT(before, 5.0f);
    body->SetIsKinematic(true);
    for (int i = 0; i < 120; ++i) {
        f.controls.Hold(1, 0, 0, 0);
        f.host.RunFrames(1);
    }
    body->SetIsKinematic(false);
    for (int i = 0; i < 120; ++i) {
        f.controls.Hold(1, 0, 0, 0);
        f.host.RunFrames(1);
    }
    EXPECT_EQ(LinesWith(f.log, "its wheels' state is not a finite number"), 0);
    EXPECT_TRUE(IsFinite(*f.bus));
    EXPECT_GT(f.vc->Speed(), 5.0f) << "driving again after the hold";
}

}  // namespace
}  // namespace vt::test
