/*
 * Drives a simulated bus with scripted pedals and steering, then checks its speed, gear, heading
 * and engine state, mostly against wide bands rather than exact values. Each run builds a fresh
 * BusFixture, so nothing carries over between tests. Inside a test the order matters, because a
 * later drive starts from the speed, heading and engine state the earlier one left. Step counts
 * assume 50 physics steps a second, so 300 steps are six seconds. The last test hands the bus to a
 * ComputerDriver and follows it round a closed loop of waypoints.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "BusFixture.h"

namespace vt::test {
namespace {

TEST(Vehicle, ReachesItsTopSpeedAndHoldsIt) {
    BusFixture f;
    EXPECT_EQ(f.vc->WheelsOnGround(), 4);
    EXPECT_EQ(f.vc, VehicleController::Current(f.engine));
    f.Drive(1, 0, 0, 60);
    // Tracking both extremes over ten seconds catches a dip or an overshoot that a single reading
    // at the end would miss.
    float low = 1e9f, high = 0;
    for (int i = 0; i < 500; ++i) {
        f.Steps(1);
        low = std::min(low, f.vc->Speed());
        high = std::max(high, f.vc->Speed());
    }
    EXPECT_NEAR(low, 110.0f, 3.0f);
    EXPECT_NEAR(high, 110.0f, 3.0f);
    EXPECT_EQ(f.vc->currentGear, f.vc->gearCount);
    EXPECT_NEAR(f.bus->Position().x, 0.0f, 1.0f) << "a straight run stays straight";
}

TEST(Vehicle, TheEngineTakesAboutASecondToStartAndIsReported) {
    BusFixture f;
    EXPECT_FALSE(f.vc->engineRunning);
    f.Drive(1, 0, 0, 0.5f);
    EXPECT_TRUE(f.vc->engineStarting);
    EXPECT_LT(f.vc->Speed(), 0.5f) << "nothing drives before the engine runs";
    // The two drives add up to 1.1 s, so together they place the end of the start-up between 0.5 s
    // and 1.1 s.
    f.Drive(1, 0, 0, 0.6f);
    EXPECT_TRUE(f.vc->engineRunning);
    EXPECT_FALSE(f.vc->engineStarting);
    EXPECT_EQ(f.enginesStarted, 1);
}

TEST(Vehicle, BrakingBringsItToRestAndHoldingTheBrakeThenReverses) {
    BusFixture f;
    f.Drive(1, 0, 0, 20);
    ASSERT_GT(f.vc->Speed(), 60.0f);
    f.controls.Hold(0, 1, 0);
    int steps = 0;
    // The cap of 500 ends the loop for a bus that never slows down; the bound of 300 below then
    // fails instead of the test hanging.
    while (f.vc->Speed() > 0.5f && steps < 500) {
        f.Steps(1);
        ++steps;
    }
    EXPECT_LT(steps, 300) << "stopped within six seconds";
    EXPECT_GT(steps, 50) << "a coach does not stop dead";
    f.Drive(0, 1, 0, 4);
    EXPECT_EQ(f.vc->currentGear, -1);
    EXPECT_LT(f.vc->ForwardSpeed(), -5.0f) << "reversing";
    // The brake pedal is what drives it backwards here, so it is let go first and the stop that
    // follows is the hand brake's work.
    f.Drive(0, 0, 0, 0.1f);
    f.Drive(0, 0, 0, 6, 1);  // the hand brake alone stops it too
    EXPECT_LT(f.vc->Speed(), 1.0f);
}

TEST(Vehicle, SteeringTurnsItRightAndLeft) {
    BusFixture f;
    f.Drive(0.6f, 0, 0, 8);
    const float straight = f.Yaw();
    f.Drive(0.4f, 0, 1, 4);
    const float right = f.Yaw();
    // Adding 360 before the fmod copes with the heading wrapping round: from 350 to 40 gives 40 -
    // 350 + 360 = 50. A left turn of 30 would come out as 330 and fail the upper bound.
    EXPECT_GT(std::fmod(right - straight + 360.0f, 360.0f), 30.0f);
    EXPECT_LT(std::fmod(right - straight + 360.0f, 360.0f), 180.0f);
    f.Drive(0.4f, 0, -1, 8);
    // The operands are swapped, so here it is a turn to the left that comes out positive.
    EXPECT_GT(std::fmod(right - f.Yaw() + 360.0f, 360.0f), 30.0f) << "and back to the left";
    EXPECT_FALSE(f.vc->IsOverturned());

    // The same through the on-screen wheel scheme.
    f.controls.steerByWheel = true;
    const float before = f.Yaw();
    f.Drive(0.4f, 0, 1, 4);
    EXPECT_GT(std::fmod(f.Yaw() - before + 360.0f, 360.0f), 30.0f);
    EXPECT_TRUE(f.controls.Wheel()->pressed);
}

TEST(Vehicle, WritingTheSpeedSetsItAtOnce) {
    BusFixture f;
    f.vc->SetSpeed(30);
    EXPECT_NEAR(f.vc->Speed(), 30.0f, 0.01f);
    EXPECT_NEAR(f.vc->ForwardSpeed(), 30.0f, 0.01f);
    f.Steps(1);
    EXPECT_GT(f.vc->Speed(), 28.0f);
}

TEST(Vehicle, ASwitchedOffGasPedalOrAnEmptyTankDoesNothing) {
    BusFixture f;
    f.gas->SetEnabled(false);
    f.Drive(1, 0, 0, 5);
    EXPECT_TRUE(f.gas->pressing) << "its flag stays as written";
    EXPECT_LT(f.vc->Speed(), 0.5f);
    EXPECT_FALSE(f.vc->engineStarting);

    f.gas->SetEnabled(true);
    f.vc->fuelInput = 0;
    // Five seconds is well past the start-up, so the low speed is down to the empty tank and not
    // to an engine still starting.
    f.Drive(1, 0, 0, 5);
    EXPECT_TRUE(f.vc->engineRunning);
    EXPECT_LT(f.vc->Speed(), 0.5f);
    f.vc->fuelInput = 1;
    f.Drive(1, 0, 0, 2);
    EXPECT_GT(f.vc->Speed(), 5.0f);
}

TEST(Vehicle, AKinematicBusStandsStillWhateverThePedals) {
    BusFixture f;
    f.rb->SetIsKinematic(true);
    const glm::vec3 at = f.bus->Position();
    f.Drive(1, 0, 1, 5);
    // Compared exactly: a kinematic body is not moved by forces, so even a slight settling on the
    // wheels would count as a failure.
    EXPECT_EQ(f.bus->Position(), at);
    f.rb->SetIsKinematic(false);
    f.Drive(1, 0, 0, 3);
    EXPECT_GT(f.vc->Speed(), 5.0f);
}

TEST(Vehicle, AnOverturnedBusIsUprightAfterReset) {
    BusFixture f;
    // The roll of 180 puts it on its roof, while the yaw of 40 is the heading the reset has to
    // keep.
    f.bus->SetEulerAngles({0, 40, 180});
    f.bus->SetPosition({5, 4, 5});
    f.Steps(100);
    EXPECT_TRUE(f.vc->IsOverturned());
    f.vc->ResetVehicle();
    f.Steps(100);
    EXPECT_FALSE(f.vc->IsOverturned());
    EXPECT_NEAR(f.bus->EulerAngles().y, 40.0f, 3.0f) << "facing the way it faced";
    EXPECT_EQ(f.vc->WheelsOnGround(), 4);
}

TEST(Vehicle, EngineSoundsFollowTheEngineAndCanBeSilenced) {
    BusFixture f;
    AudioSource* loops[3];
    for (int i = 0; i < 3; ++i) {
        loops[i] = &f.engine.CreateObject("EngineLoop", f.bus).AddComponent<AudioSource>();
        loops[i]->clip = std::make_shared<AudioClip>(AudioClip{"engine", 2.0});
    }
    f.vc->engineOnLoadSound = loops[0];
    f.vc->engineOffLoadSound = loops[1];
    f.vc->engineIdleSound = loops[2];
    f.Drive(1, 0, 0, 3);
    for (auto* s : loops) EXPECT_TRUE(s->IsPlaying());
    EXPECT_GT(loops[0]->volume, 0.0f) << "under load while the gas is held";
    f.vc->OffBusSounds();
    f.Steps(10);
    for (auto* s : loops) {
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(s->volume, 0.0f);
    }
}

// Mixes gas, steering to both sides and braking, then returns position, rotation and speed as
// eight floats. The fixture is local, so a second call starts from scratch.
std::vector<float> DriveARoute() {
    BusFixture f;
    f.Drive(1, 0, 0, 5);
    f.Drive(0.5f, 0, 0.7f, 3);
    f.Drive(0, 0.5f, -0.3f, 2);
    const glm::vec3 p = f.bus->Position();
    const glm::quat q = f.bus->Rotation();
    return {p.x, p.y, p.z, q.w, q.x, q.y, q.z, f.vc->Speed()};
}

TEST(Vehicle, TwoDrivesAreBitIdentical) {
    const auto a = DriveARoute();
    const auto b = DriveARoute();
    // Bytes are compared because 0.0 and -0.0 count as equal floats although their bits differ.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace vt::test

#include "platform/physics/ComputerDriver.h"

namespace vt::test {
namespace {

TEST(ComputerDriver, DrivesRoundItsLoopOnceTheEngineRuns) {
    BusFixture f;
    // A 300 m by 200 m block, driven clockwise from the start line.
    GameObject& loop = f.engine.CreateObject("AIPath");
    const glm::vec3 corners[] = {{0, 0, 150}, {300, 0, 150}, {300, 0, -50}, {0, 0, -50}};
    for (const auto& c : corners) f.engine.CreateObject("Waypoint", &loop).SetPosition(c);
    f.vc->canControl = false;
    auto& driver = f.bus->AddComponent<ComputerDriver>();
    driver.waypoints = &loop;
    // Three seconds is about three times the normal start-up, long enough to show that the engine
    // is left off and not merely slow.
    f.Steps(150);
    EXPECT_EQ(driver.CurrentWaypoint(), 0u) << "starts at the waypoint ahead";
    EXPECT_LT(f.vc->Speed(), 1.0f) << "no engine, no race";
    EXPECT_FALSE(f.vc->engineStarting) << "the driver does not turn the key";

    f.vc->engineRunning = true;
    std::size_t reached = 0, last = driver.CurrentWaypoint();
    float worstOffPath = 0;
    for (int i = 0; i < 50 * 120 && driver.Laps() < 1; ++i) {
        f.Steps(1);
        if (driver.CurrentWaypoint() != last) {
            // The index wraps after the fourth corner: (3 + 1) % 4 = 0. A skipped corner or a step
            // backwards fails here.
            EXPECT_EQ(driver.CurrentWaypoint(), (last + 1) % 4) << "in order";
            last = driver.CurrentWaypoint();
            ++reached;
        }
        // Distance from the block's outline.
        const glm::vec3 p = f.bus->Position();
        // dx is the distance to the nearer of the sides x = 0 and x = 300, dz the same for z = 150
        // and z = -50, and the smaller one counts. At (10, 0, 60) dx is 10 and dz is 90, so the
        // bus is 10 m off its path.
        const float dx = std::min(std::abs(p.x - 0), std::abs(p.x - 300));
        const float dz = std::min(std::abs(p.z - 150), std::abs(p.z + 50));
        worstOffPath = std::max(worstOffPath, std::min(dx, dz));
        ASSERT_FALSE(f.vc->IsOverturned()) << "step " << i;
    }
    EXPECT_EQ(driver.Laps(), 1) << "a lap in two minutes";
    EXPECT_GE(reached, 4u);
    EXPECT_LT(worstOffPath, 25.0f);
    EXPECT_LE(f.vc->Speed(), f.vc->topSpeed + 3.0f);
}

}  // namespace
}  // namespace vt::test
