#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/paths/NavAgent.h"
#include "platform/paths/NavMesh.h"
#include "platform/runtime/Reflection.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt::test {
namespace {

// An L of two 10 m wide roads with their tops at y = 0: north from the origin to z = 60, then
// east to x = 60. Each box reaches half a width past its ends, so the corner is closed.
struct Rect {
    float x0, x1, z0, z1;
    bool Holds(const glm::vec3& p, float inset) const {
        return p.x >= x0 + inset && p.x <= x1 - inset && p.z >= z0 + inset && p.z <= z1 - inset;
    }
};
constexpr Rect kNorthRoad{-5.0f, 5.0f, -5.0f, 65.0f};
constexpr Rect kEastRoad{-5.0f, 65.0f, 55.0f, 65.0f};

glm::mat4 At(const glm::vec3& p, float yawDegrees = 0.0f) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), p), glm::radians(yawDegrees), glm::vec3(0, 1, 0));
}

NavGeometry LRoad() {
    NavGeometry g;
    g.AddBoxTop(At({0.0f, -0.1f, 30.0f}), {10.0f, 0.2f, 70.0f});
    // The east road as the scene makes one: a box along its own z, turned to run along x.
    g.AddBoxTop(At({30.0f, -0.1f, 60.0f}, 90.0f), {10.0f, 0.2f, 70.0f});
    return g;
}

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

bool OnRoad(const glm::vec3& p, float inset = 0.0f) { return kNorthRoad.Holds(p, inset) || kEastRoad.Holds(p, inset); }

// Every point of the polyline, a metre apart, lies on the road.
void ExpectOnRoad(const std::vector<glm::vec3>& corners) {
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        const glm::vec3 a = corners[i], b = corners[i + 1];
        const int steps = std::max(1, static_cast<int>(glm::length(b - a)));
        for (int s = 0; s <= steps; ++s) {
            const glm::vec3 p = a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps));
            EXPECT_TRUE(OnRoad(p)) << "leg " << i << " leaves the road at " << p.x << ", " << p.z;
        }
    }
}

struct BuiltL {
    NavMesh mesh;
    BuiltL() {
        NavSettings s;
        s.agentRadius = 1.0f;
        EXPECT_EQ(mesh.Build(LRoad(), s), "");
    }
};

TEST(NavMesh, APathAroundTheCornerKeepsToTheRoad) {
    BuiltL l;
    ASSERT_TRUE(l.mesh.Ready());
    const glm::vec3 from{0.0f, 0.0f, 2.0f}, to{55.0f, 0.0f, 60.0f};
    ASSERT_FALSE(OnRoad((from + to) * 0.5f)) << "the straight way would cut across the grass";
    const NavPath path = l.mesh.FindPath(from, to);
    ASSERT_TRUE(path.Found()) << NavPathStatusName(path.status);
    ASSERT_GE(path.corners.size(), 3u) << "turns the corner";
    EXPECT_NEAR(Flat(path.corners.front(), from), 0.0f, 0.3f);
    EXPECT_NEAR(Flat(path.corners.back(), to), 0.0f, 0.3f);
    ExpectOnRoad(path.corners);
    // The turn is made in the corner square, not before the north road's end.
    const bool turnsInCorner = std::any_of(path.corners.begin() + 1, path.corners.end() - 1,
                                           [](const glm::vec3& c) { return c.z > 50.0f && c.x < 10.0f; });
    EXPECT_TRUE(turnsInCorner);
}

TEST(NavMesh, NearestPointWithinTheSearchExtent) {
    BuiltL l;
    struct Case {
        glm::vec3 from;
        bool found;
        glm::vec3 nearest;
    };
    // The road's walkable part ends the agent's radius (1 m) short of its 5 m half width.
    const Case cases[] = {
        {{0.0f, 0.0f, 30.0f}, true, {0.0f, 0.0f, 30.0f}},   // on the road
        {{0.0f, 2.0f, 30.0f}, true, {0.0f, 0.0f, 30.0f}},   // above it
        {{7.0f, 0.0f, 30.0f}, true, {4.0f, 0.0f, 30.0f}},   // on the verge beside it
        {{30.0f, 0.0f, 20.0f}, false, {}},                  // out in the field, 26 m from any road
        {{0.0f, 30.0f, 30.0f}, false, {}},                  // far above
    };
    for (const Case& c : cases) {
        glm::vec3 got{-1.0f};
        ASSERT_EQ(l.mesh.NearestPoint(c.from, got), c.found) << c.from.x << ", " << c.from.y << ", " << c.from.z;
        if (!c.found) continue;
        EXPECT_NEAR(got.x, c.nearest.x, 0.5f);
        EXPECT_NEAR(got.y, c.nearest.y, 0.25f);
        EXPECT_NEAR(got.z, c.nearest.z, 0.5f);
    }
}

TEST(NavMesh, SaysWhyThereIsNoPath) {
    BuiltL l;
    NavSettings s;
    s.agentRadius = 1.0f;
    NavMesh islands;
    NavGeometry g = LRoad();
    g.AddBoxTop(At({200.0f, -0.1f, 0.0f}), {10.0f, 0.2f, 40.0f});  // a road joined to nothing
    ASSERT_EQ(islands.Build(g, s), "");
    const NavMesh unbuilt;
    struct Case {
        const NavMesh* mesh;
        glm::vec3 from, to;
        NavPathStatus status;
    };
    const Case cases[] = {
        {&l.mesh, {0, 0, 2}, {30, 0, 20}, NavPathStatus::EndOffMesh},
        {&l.mesh, {30, 0, 20}, {0, 0, 2}, NavPathStatus::StartOffMesh},
        {&islands, {0, 0, 2}, {200, 0, 0}, NavPathStatus::NoPath},
        {&islands, {0, 0, 2}, {55, 0, 60}, NavPathStatus::Found},
        {&unbuilt, {0, 0, 2}, {0, 0, 40}, NavPathStatus::NoMesh},
    };
    for (const Case& c : cases) {
        const NavPath path = c.mesh->FindPath(c.from, c.to);
        EXPECT_EQ(NavPathStatusName(path.status), NavPathStatusName(c.status)) << c.to.x << ", " << c.to.z;
        EXPECT_EQ(path.corners.empty(), c.status != NavPathStatus::Found);
    }
}

TEST(NavMesh, BuildsFromFacesWoundEitherWayAndRefusesWhatItCannotUse) {
    NavGeometry down = LRoad();
    for (std::size_t t = 0; t < down.indices.size(); t += 3) std::swap(down.indices[t + 1], down.indices[t + 2]);
    NavMesh mesh;
    ASSERT_EQ(mesh.Build(down), "");
    EXPECT_TRUE(mesh.FindPath({0, 0, 2}, {55, 0, 60}).Found());

    NavGeometry narrow;  // a footpath a car does not fit on
    narrow.AddBoxTop(At({0, 0, 0}), {1.5f, 0.2f, 40.0f});
    NavGeometry broken = LRoad();
    broken.indices.push_back(999);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    NavGeometry nothing;
    for (const NavGeometry* g : {&narrow, &broken, &nothing}) {
        const std::string error = mesh.Build(*g);
        EXPECT_NE(error, "");
        EXPECT_FALSE(mesh.Ready()) << error;
        EXPECT_EQ(mesh.FindPath({0, 0, 0}, {0, 0, 10}).status, NavPathStatus::NoMesh);
    }
}

// The scene's boxes as a scene file declares them: the type named "BoxCollider" with a "size".
class TestBox : public Component {
public:
    glm::vec3 size{1.0f};
};

TEST(NavMesh, GathersTheVisibleTaggedBoxesOfTheScene) {
    EngineFixture f;
    TypeRegistry types;
    types.Add<TestBox>("BoxCollider").Field("size", &TestBox::size);
    EXPECT_EQ(NavMesh::GatherRoads(f.engine).TriangleCount(), 0u) << "no registry, nothing read";
    f.engine.Provide<TypeRegistry>(&types);
    auto road = [&](const char* name, glm::vec3 pos, float yaw, glm::vec3 size) -> GameObject& {
        GameObject& o = f.engine.CreateObject(name);
        o.SetTag("road");
        o.SetPosition(pos);
        o.SetEulerAngles({0.0f, yaw, 0.0f});
        o.AddComponent<TestBox>().size = size;
        return o;
    };
    road("North", {0.0f, -0.1f, 30.0f}, 0.0f, {10.0f, 0.2f, 70.0f});
    road("East", {30.0f, -0.1f, 60.0f}, 90.0f, {10.0f, 0.2f, 70.0f});
    road("Hidden", {200.0f, -0.1f, 0.0f}, 0.0f, {10.0f, 0.2f, 40.0f}).SetActive(false);
    GameObject& untagged = f.engine.CreateObject("Lawn");
    untagged.AddComponent<TestBox>().size = {50.0f, 0.2f, 50.0f};
    untagged.SetPosition({30.0f, 0.0f, 20.0f});
    f.engine.CreateObject("Sign").SetTag("road");  // tagged, but no box

    const NavGeometry g = NavMesh::GatherRoads(f.engine);
    ASSERT_EQ(g.TriangleCount(), 4u);
    for (const glm::vec3& v : g.vertices) {
        EXPECT_NEAR(v.y, 0.0f, 1e-4f) << "the boxes' tops";
        EXPECT_TRUE(OnRoad(v, -0.01f)) << v.x << ", " << v.z;
    }
    NavMesh mesh;
    ASSERT_EQ(mesh.Build(g), "");
    const NavPath path = mesh.FindPath({0, 0, 2}, {55, 0, 60});
    ASSERT_TRUE(path.Found());
    ExpectOnRoad(path.corners);
}

// An engine with the L's mesh among its services and a car at the foot of the north road.
struct MeshHolder {
    NavMesh mesh;
};
struct RoadAgentFixture : MeshHolder, EngineFixture {
    GameObject& car = engine.CreateObject("RobberCar");
    NavAgent& agent = car.AddComponent<NavAgent>();
    RoadAgentFixture() {
        NavSettings s;
        s.agentRadius = 1.0f;
        EXPECT_EQ(mesh.Build(LRoad(), s), "");
        engine.Provide<NavMesh>(&mesh);
        car.SetPosition({0.0f, 0.0f, 2.0f});
        agent.speed = 12.0f;
        agent.angularSpeed = 180.0f;
        agent.stoppingDistance = 1.0f;
    }
};

TEST(NavAgentOnMesh, FollowsTheRoadRoundTheCorner) {
    RoadAgentFixture f;
    const glm::vec3 to{55.0f, 0.0f, 60.0f};
    f.agent.SetDestination(to);
    bool sawCorner = false;
    for (int frame = 0; frame < 900 && !f.agent.Arrived(); ++frame) {
        f.host.RunFrames(1);
        const glm::vec3 p = f.car.Position();
        ASSERT_TRUE(OnRoad(p)) << "frame " << frame << " at " << p.x << ", " << p.z;
        sawCorner = sawCorner || (p.z > 50.0f && p.x < 10.0f);
    }
    EXPECT_TRUE(f.agent.Arrived());
    EXPECT_TRUE(sawCorner) << "went by the corner, not across the field";
    EXPECT_LE(Flat(f.car.Position(), to), 1.05f);
    EXPECT_FLOAT_EQ(f.car.Position().y, 0.0f);
    EXPECT_TRUE(f.agent.Unreachable().empty());
}

TEST(NavAgentOnMesh, ReplansOnlyWhenTheDestinationMovesFar) {
    RoadAgentFixture f;
    f.agent.SetDestination({0.0f, 0.0f, 40.0f});
    f.host.RunFrames(1);
    ASSERT_FALSE(f.agent.PathCorners().empty());
    EXPECT_NEAR(Flat(f.agent.PathCorners().back(), {0, 0, 40}), 0.0f, 0.3f);
    f.agent.SetDestination({0.0f, 0.0f, 43.0f});  // nearer than the re-plan distance
    f.host.RunFrames(1);
    EXPECT_NEAR(Flat(f.agent.PathCorners().back(), {0, 0, 40}), 0.0f, 0.3f) << "keeps the path it has";
    f.agent.SetDestination({55.0f, 0.0f, 60.0f});
    f.host.RunFrames(1);
    const auto corners = f.agent.PathCorners();
    ASSERT_GE(corners.size(), 2u) << "a new path round the corner";
    EXPECT_NEAR(Flat(corners.back(), {55, 0, 60}), 0.0f, 0.3f);
}

TEST(NavAgentOnMesh, AnUnreachableDestinationIsLoggedOnceAndTheAgentStandsStill) {
    RoadAgentFixture f;
    f.car.SetEulerAngles({0.0f, 30.0f, 0.0f});
    const glm::quat facing = f.car.Rotation();
    f.agent.SetDestination({30.0f, 0.0f, 20.0f});  // out in the field
    f.host.RunFrames(120);
    EXPECT_EQ(f.car.Position(), glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(f.car.Rotation(), facing);
    EXPECT_FALSE(f.agent.Arrived());
    EXPECT_EQ(f.agent.Unreachable(), NavPathStatusName(NavPathStatus::EndOffMesh));
    const auto lines = f.log.Lines();
    const auto named = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("RobberCar") != std::string::npos && l.find("(30.0, 0.0, 20.0)") != std::string::npos;
    });
    EXPECT_EQ(named, 1) << "one line naming the car and the point";
    // A reachable destination afterwards clears it and the car drives again.
    f.agent.SetDestination({0.0f, 0.0f, 40.0f});
    f.host.RunFrames(30);
    EXPECT_TRUE(f.agent.Unreachable().empty());
    EXPECT_GT(f.car.Position().z, 2.5f);
}

TEST(NavAgentOnMesh, SteeredByADriverItPlansAndKeepsItsPlaceButNeverMovesItsObject) {
    RoadAgentFixture f;
    f.agent.SetSteered(true);
    const glm::vec3 to{55.0f, 0.0f, 60.0f};
    f.agent.SetDestination(to);
    f.host.RunFrames(30);
    EXPECT_EQ(f.car.Position(), glm::vec3(0.0f, 0.0f, 2.0f)) << "the driver moves it, not the agent";
    const auto planned = f.agent.PathCorners();
    ASSERT_GE(planned.size(), 2u);
    EXPECT_NEAR(Flat(planned.back(), to), 0.0f, 0.3f);
    // Carried (as a car's wheels would) wide past the first corner, into the east road beyond
    // it: that corner is behind it now, even though it never came within the corner radius.
    const glm::vec3 corner = planned.front();
    ASSERT_GT(corner.z, 50.0f) << "the first corner is the turn into the east road";
    f.car.SetPosition({corner.x + 6.0f, 0.0f, corner.z + 3.0f});
    f.host.RunFrames(1);
    const auto after = f.agent.PathCorners();
    ASSERT_FALSE(after.empty());
    EXPECT_GT(after.front().x, corner.x + 6.0f) << "it heads on along the east road";
    EXPECT_EQ(f.car.Position(), glm::vec3(corner.x + 6.0f, 0.0f, corner.z + 3.0f));
    // Handed back (no driver), it moves itself again.
    f.agent.SetSteered(false);
    f.host.RunFrames(60);
    EXPECT_GT(f.car.Position().x, corner.x + 6.5f);
}

}  // namespace
}  // namespace vt::test
