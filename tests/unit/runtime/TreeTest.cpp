/*
 * Checks the object tree: finding objects by path, tag and type, combining transforms from parent
 * to child, and changing parents. Changing a parent normally keeps the world pose, so the local
 * values are worked out anew, and it shows or hides the object along with its new parent.
 * Rotations are tested on their own as Euler degrees turned to quaternions and back, and through
 * LookAt. Positions and angles are compared within a tolerance because they have passed through
 * float arithmetic.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "Fixture.h"

namespace vt::test {
namespace {

void ExpectNear(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

class Marker : public Component {};
// Derived from Marker so that a search for the base type must find it too.
class Wheel : public Marker {};

TEST(Tree, FindByNamePathTagAndType) {
    EngineFixture f;
    Engine& e = f.engine;
    GameObject& canvas = e.CreateObject("Menu_Canvas");
    GameObject& panel = e.CreateObject("Panel", &canvas);
    GameObject& play = e.CreateObject("Play", &panel);
    // Shares its name with the first panel on purpose. The path search takes the first "Panel" and
    // does not go back to try this one, so "Other" is out of its reach.
    GameObject& panel2 = e.CreateObject("Panel", &canvas);
    e.CreateObject("Other", &panel2);
    GameObject& bus = e.CreateObject("BUS");
    bus.SetTag("Player");
    bus.AddComponent<Wheel>();
    GameObject& spare = e.CreateObject("bus1");
    spare.SetTag("Player");
    spare.AddComponent<Marker>();

    EXPECT_EQ(e.FindPath("Menu_Canvas/Panel/Play"), &play);
    EXPECT_EQ(e.FindPath("Menu_Canvas/Panel/Other"), nullptr) << "first match at each step";
    EXPECT_EQ(e.FindPath("Menu_Canvas"), &canvas);
    EXPECT_EQ(canvas.Child(1), &panel2);
    EXPECT_EQ(canvas.Child(2), nullptr);
    EXPECT_EQ(play.Parent(), &panel);
    EXPECT_EQ(&play.Root(), &canvas);

    EXPECT_EQ(e.FindWithTag("Player"), &bus);
    bus.SetActive(false);
    EXPECT_EQ(e.FindWithTag("Player"), &spare) << "tags see visible objects only";
    EXPECT_EQ(e.FindAllWithTag("Player").size(), 1u);
    // The Wheel on the bus is a Marker as well and was made first, but its object is hidden.
    // Passing true, as below, includes hidden ones.
    EXPECT_EQ(e.FindObjectOfType<Marker>(), spare.GetComponent<Marker>());
    EXPECT_EQ(e.FindObjectOfType<Wheel>(), nullptr);
    EXPECT_NE(e.FindObjectOfType<Wheel>(true), nullptr);
    EXPECT_EQ(e.FindObjectsOfType<Marker>(true).size(), 2u);
    bus.SetActive(true);

    // Moves the panel behind its namesake, so the two change places.
    panel.SetSiblingIndex(1);
    EXPECT_EQ(canvas.Child(0), &panel2);
    EXPECT_EQ(panel.SiblingIndex(), 1u);
}

TEST(Tree, TransformsComposeAndReparentingKeepsTheWorldPose) {
    EngineFixture f;
    GameObject& bus = f.engine.CreateObject("Bus");
    bus.SetPosition({10, 0, 5});
    bus.SetEulerAngles({0, 90, 0});
    GameObject& seat = f.engine.CreateObject("Passenger", &bus);
    // Local (0, 1, 2) turned 90° about y is (2, 1, 0); added to the bus at (10, 0, 5) it gives
    // (12, 1, 5).
    seat.SetLocalPosition({0, 1, 2});
    // The bus faces +x after a quarter turn about y, so 2 m forward is 2 m along x.
    ExpectNear(seat.Position(), {12, 1, 5});
    ExpectNear(bus.Forward(), {1, 0, 0});
    ExpectNear(bus.InverseTransformPoint(seat.Position()), {0, 1, 2});

    // Detaching keeps the passenger where it stood, then the bus drives on without it.
    seat.SetParent(nullptr);
    ExpectNear(seat.Position(), {12, 1, 5});
    ExpectNear(seat.EulerAngles(), {0, 90, 0});
    bus.SetPosition({0, 0, 0});
    ExpectNear(seat.Position(), {12, 1, 5});

    // Re-parenting onto a scaled, turned parent.
    GameObject& stop = f.engine.CreateObject("Stop");
    stop.SetPosition({0, 0, 10});
    stop.SetEulerAngles({0, 180, 0});
    stop.SetLocalScale({2, 2, 2});
    seat.SetParent(&stop);
    ExpectNear(seat.Position(), {12, 1, 5});
    ExpectNear(seat.LossyScale(), {1, 1, 1});
    // From the stop to the seat is (12, 1, -5). Undoing the half turn gives (-12, 1, 5), and
    // dividing by the scale of 2 gives (-6, 0.5, 2.5).
    ExpectNear(seat.LocalPosition(), {-6, 0.5f, 2.5f});
    seat.SetParent(&stop, false);
    EXPECT_FALSE(seat.SetParent(&seat));
    // The seat already hangs under the stop, so this would close a loop, and walking up to the
    // root would never end.
    EXPECT_FALSE(stop.SetParent(&seat)) << "no cycles";
}

TEST(Tree, EulerDegreesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0},    {30, 0, 0},    {0, 45, 0},   {0, 0, 60},   {10, 20, 30},
                               {350, 10, 5}, {80, 200, 300}, {0, 270, 0}, {90, 0, 0}, {270, 45, 0}};
    for (const auto& deg : cases) {
        const glm::vec3 back = EulerFromQuat(QuatFromEuler(deg));
        // Angles compare modulo 360, and at ±90° pitch y and z trade; the rotation must match.
        const glm::quat a = QuatFromEuler(deg), b = QuatFromEuler(back);
        // A quaternion and its negative are the same rotation, so a dot product of -1 is as good
        // as 1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << deg.x << " " << deg.y << " " << deg.z;
        if (deg.x != 90 && deg.x != 270) ExpectNear(back, deg, 1e-2f);
        for (int i = 0; i < 3; ++i) {
            // The angles come back in [0, 360), which is why the cases use 350 and 270 rather than
            // negative degrees.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

// A camera aims with LookAt: its forward on the point, no roll (its right stays level), and a
// point straight below or where it stands does not tip it into nonsense.
TEST(Tree, LookAtPointsTheForwardAtThePointKeepingTheRightLevel) {
    EngineFixture f;
    GameObject& parent = f.engine.CreateObject("Rig");
    // The turned and tilted parent makes sure that aim and level are worked out in the world and
    // not in the parent's space.
    parent.SetEulerAngles({0, 70, 20});
    GameObject& camera = f.engine.CreateObject("Camera", &parent);
    camera.SetPosition({1, 6, -15});
    // Straight ahead, down to the side, behind, and straight below. For the last, forward is
    // parallel to world up, so the two cannot give a right direction by themselves.
    for (glm::vec3 point : {glm::vec3(1, 6, 0), glm::vec3(9, 0, -15), glm::vec3(-3, 8, -30), glm::vec3(1, -4, -15)}) {
        camera.LookAt(point);
        // A cosine above 0.99999 means less than about 0.3° off the point.
        EXPECT_GT(glm::dot(camera.Forward(), glm::normalize(point - camera.Position())), 0.99999f);
        EXPECT_NEAR(camera.Right().y, 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(camera.Rotation()), 1.0f, 1e-5f);
    }
    const glm::quat before = camera.Rotation();
    // There is no direction to its own position, so the rotation must stay as it was, exactly and
    // not just nearly.
    camera.LookAt(camera.Position());
    EXPECT_EQ(camera.Rotation(), before);
    // glm's constructor takes w first, so this is the rotation that turns nothing.
    EXPECT_EQ(LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
}

TEST(Tree, ShowingAndHidingThroughReparenting) {
    std::vector<std::string> j;
    EngineFixture f;
    GameObject& hiddenParent = f.engine.CreateObject("Off");
    hiddenParent.SetActive(false);
    GameObject& o = f.engine.CreateObject("Cam");
    o.AddComponent<Recorder>(j);
    f.host.RunFrames(1);
    // Drops what was recorded while the object was made and first run, leaving just the effects of
    // the new parent.
    j.clear();
    // The object's own active flag is not touched; it is hidden because its parent is.
    o.SetParent(&hiddenParent);
    EXPECT_FALSE(o.Visible());
    EXPECT_EQ(j, (std::vector<std::string>{"Cam:OnDisable"}));
    o.SetParent(nullptr);
    EXPECT_TRUE(o.Visible());
    EXPECT_EQ(j.back(), "Cam:OnEnable");
}

}  // namespace
}  // namespace vt::test
