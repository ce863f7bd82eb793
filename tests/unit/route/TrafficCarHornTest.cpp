#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/TrafficCar.h"
#include "route/TrafficCarHorn.h"
#include "tests/support/ScratchApp.h"

namespace vt::test {
namespace {

// A car of the traffic standing at the origin with its sensor volume and two headlights, and a
// body that drives into the volume and out again.
struct CarAndVisitor : ScratchApp {
    GameObject& car = engine.CreateObject("Car");
    TrafficCar& traffic = car.AddComponent<TrafficCar>();
    GameObject& left = engine.CreateObject("HeadLightL", &car);
    GameObject& right = engine.CreateObject("HeadLightR", &car);
    GameObject& sensor = engine.CreateObject("Sensor", &car);
    TrafficCarHorn& horn = sensor.AddComponent<TrafficCarHorn>();
    GameObject& visitor = engine.CreateObject("Visitor");

    explicit CarAndVisitor(const std::string& tag) {
        auto& volume = sensor.AddComponent<BoxCollider>();
        volume.size = {7.0f, 3.0f, 16.0f};
        volume.isTrigger = true;
        left.SetActive(false);
        right.SetActive(false);
        horn.HeadLights = {&left, &right};
        visitor.SetTag(tag);
        visitor.SetPosition({0.0f, 0.0f, 40.0f});
        visitor.AddComponent<BoxCollider>().size = {2.5f, 2.8f, 12.0f};
        auto& body = visitor.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        Frames(5);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02);
    }
    bool Lit() const { return left.ActiveSelf() && right.ActiveSelf(); }
    bool Dark() const { return !left.ActiveSelf() && !right.ActiveSelf(); }
};

struct VisitorCase {
    const char* tag;
    bool heeded;  // the car lights up and brakes for it
};

class TrafficCarHornFor : public ::testing::TestWithParam<VisitorCase> {};

TEST_P(TrafficCarHornFor, ABodyInItsVolume) {
    CarAndVisitor s(GetParam().tag);
    ASSERT_TRUE(s.Dark());
    ASSERT_FALSE(s.traffic.brake);
    s.visitor.SetPosition({0.0f, 0.0f, 9.0f});
    s.Frames(3);
    EXPECT_EQ(s.Lit(), GetParam().heeded);
    EXPECT_EQ(s.traffic.brake, GetParam().heeded);
    // It stays: still lit, still braking.
    s.Frames(20);
    EXPECT_EQ(s.Lit(), GetParam().heeded);
    EXPECT_EQ(s.traffic.brake, GetParam().heeded);
    // It leaves: dark, and the car may drive on.
    s.visitor.SetPosition({0.0f, 0.0f, 60.0f});
    s.Frames(3);
    EXPECT_TRUE(s.Dark());
    EXPECT_FALSE(s.traffic.brake);
}

INSTANTIATE_TEST_SUITE_P(Tags, TrafficCarHornFor,
                         ::testing::Values(VisitorCase{"Player", true}, VisitorCase{"car1", false},
                                           VisitorCase{"RobberCar", false}),
                         [](const auto& info) { return std::string(info.param.tag); });

// Another car's trigger leaving (a body that is not the bus) does not put the lights out or let
// the brake go while the bus is still there.
TEST(TrafficCarHorn, OnlyTheBusLeavingEndsTheBraking) {
    CarAndVisitor s("Player");
    GameObject& other = s.engine.CreateObject("Other");
    other.SetTag("car1");
    other.SetPosition({0.0f, 0.0f, 8.0f});
    other.AddComponent<BoxCollider>().size = {1.9f, 1.5f, 4.4f};
    auto& body = other.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    s.visitor.SetPosition({0.0f, 0.0f, 9.0f});
    s.Frames(3);
    ASSERT_TRUE(s.Lit());
    other.SetPosition({0.0f, 0.0f, -60.0f});
    s.Frames(3);
    EXPECT_TRUE(s.Lit());
    EXPECT_TRUE(s.traffic.brake);
}

}  // namespace
}  // namespace vt::test
