/*
 * Drives a PathFollower through simulated frames and compares its position, its reported state and
 * its completion calls with values worked out separately from speed, step and path geometry. A
 * test makes a walker through a shared helper, sets the options that matter at the start and then
 * assigns the path, since assigning can already start the walk. Frame counts predicted from the
 * distance are matched against the frame in which the follower reports being finished. Scenario
 * tables build a fresh engine per case, while the heading checks follow one continuous walk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/paths/PathFollower.h"
#include "tests/support/NearVec3.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt::test {
namespace {

// Tests that leave the host's step alone calculate with this value, so it has to equal the step a
// host frame takes by default: 60 frames at speed 1 then cover 1 unit.
constexpr double kFrame = 1.0 / 60.0;

// Frames of `step` it takes to cover `distance` at `speed`. The data keep clear of a whole number
// of frames, where rounding could honestly put the arrival one frame either side.
int FramesFor(double distance, double speed, double step) {
    const double frames = distance / (speed * step);
    // A whole number is refused because ceil would turn a tiny rounding error into an extra frame.
    // A distance of 9.005 at speed 1 and 1/60 s gives 540.3, so arrival is in frame 541; a
    // distance of 9 would give 540 and fail here.
    EXPECT_GT(std::abs(frames - std::round(frames)), 1e-3) << "test data on a frame boundary";
    return static_cast<int>(std::ceil(frames));
}

PathFollower& Walker(Engine& engine, const glm::vec3& at, float speed, GameObject* parent = nullptr) {
    GameObject& o = engine.CreateObject("walker", parent);
    o.SetPosition(at);
    PathFollower& follower = o.AddComponent<PathFollower>();
    follower.speed = speed;
    return follower;
}

// Frames run until the follower reports Finished, or -1 when it has not within `limit`.
int FramesUntilFinished(EngineFixture& f, const PathFollower& p, int limit) {
    // A frame is run before each check, so a follower that is already finished still gives 1. The
    // count starts at the call, which is why callers that have run a frame of the same walk add 1
    // to the result.
    for (int i = 1; i <= limit; ++i) {
        f.host.RunFrames(1);
        if (p.Finished()) return i;
    }
    return -1;
}

// Takes `rest` by value so the insertion leaves the caller's route untouched. The added first leg
// is the approach from where the walker stands.
std::vector<glm::vec3> From(const glm::vec3& first, std::vector<glm::vec3> rest) {
    rest.insert(rest.begin(), first);
    return rest;
}

const std::vector<glm::vec3> kCorner = {{0, 0, 0}, {3, 0, 0}, {3, 0, 4}};

TEST(PathFollower, ArrivesAtLengthOverSpeedExactlyOnTheLastPointWithoutLosingDistanceAtWaypoints) {
    std::vector<glm::vec3> zigzag;
    // Each leg is about 0.086 long and a frame at speed 7 and 1/30 s covers 0.233, so one frame
    // passes two or three waypoints. A follower that dropped the remainder at a waypoint would
    // fall behind at once.
    for (int i = 0; i < 40; ++i) zigzag.emplace_back(i * 0.07f, 0.0f, (i % 2) * 0.05f);
    struct Case {
        const char* name;
        double step;
        float speed;
        bool snapToStart;
        glm::vec3 start;
        std::vector<glm::vec3> points;
    };
    // The first case goes 1.414 + 7 = 8.414 at 1.3 / 60 a frame, 388.3 frames, so it arrives in
    // frame 389. The third goes 11.472 at 0.75 a frame, 15.3 frames, so 16; snapping leaves out
    // the approach from (50, 0, 50).
    const std::vector<Case> cases = {
        {"walks from where it stands", kFrame, 1.3f, false, {-1, 0, -1}, kCorner},
        {"crosses several waypoints a frame", 1.0 / 30.0, 7.0f, false, zigzag.front(), zigzag},
        {"snaps to the start, long frames", 0.25, 3.0f, true, {50, 0, 50},
         {{0, 0, 0}, {3, 0, 0}, {3, 0, 4}, {3, 2, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the fixture, so it is destroyed after the engine and the callback's
        // reference to it stays valid for as long as the follower exists.
        int finishedCalls = 0;
        EngineFixture f;
        f.host.SetStep(c.step);
        PathFollower& p = Walker(f.engine, c.start, c.speed);
        p.snapToStart = c.snapToStart;
        p.onFinished = [&] { ++finishedCalls; };
        p.SetPath(WaypointPath(c.points));

        // Where it should be: the distance of speed x time along the way it goes, approach included.
        const WaypointPath way(c.snapToStart ? c.points : From(c.start, c.points));
        const int frames = FramesFor(way.Length(), c.speed, c.step);
        for (int k = 1; k < frames; ++k) {
            f.host.RunFrames(1);
            ASSERT_FALSE(p.Finished()) << "frame " << k << " of " << frames;
            const double covered = static_cast<double>(c.speed) * k * c.step;
            ASSERT_TRUE(Near(p.Owner().Position(), way.PointAt(covered), 1e-4f)) << "frame " << k;
        }
        EXPECT_EQ(finishedCalls, 0);
        f.host.RunFrames(1);
        EXPECT_TRUE(p.Finished());
        EXPECT_FALSE(p.IsMoving());
        // Compared exactly: the last step has to land on the point itself, not on an interpolated
        // value close to it.
        EXPECT_EQ(p.Owner().Position(), c.points.back());
        EXPECT_EQ(p.CurrentWaypoint(), c.points.size() - 1);
        EXPECT_EQ(finishedCalls, 1);

        f.host.RunFrames(30);
        EXPECT_EQ(p.Owner().Position(), c.points.back());
        EXPECT_EQ(finishedCalls, 1) << "the end is reached once";
    }
}

TEST(PathFollower, StandsStillWhileHeldAndGoesOnFromWhereItStood) {
    struct Hold {
        const char* name;
        std::function<void(PathFollower&)> hold;
        std::function<void(PathFollower&)> release;
        // Only slowed time leaves this true: the follower is still under way, in steps too small
        // to see. Disabling and hiding stop the movement without counting as a pause.
        bool movingWhileHeld;
        bool pausedWhileHeld;
    };
    const std::vector<Hold> holds = {
        {"paused (a halted car)", [](PathFollower& p) { p.Pause(); }, [](PathFollower& p) { p.Resume(); }, false, true},
        {"disabled", [](PathFollower& p) { p.SetEnabled(false); }, [](PathFollower& p) { p.SetEnabled(true); }, false,
         false},
        {"hidden", [](PathFollower& p) { p.Owner().SetActive(false); },
         [](PathFollower& p) { p.Owner().SetActive(true); }, false, false},
        {"time scale 0.000001", [](PathFollower& p) { p.GetEngine().GetTime().SetTimeScale(0.000001); },
         [](PathFollower& p) { p.GetEngine().GetTime().SetTimeScale(1.0); }, true, false},
    };
    const float length = 10.005f;
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.name);
        EngineFixture f;
        PathFollower& p = Walker(f.engine, {0, 0, 0}, 1.0f);
        p.SetPath(WaypointPath({{0, 0, 0}, {length, 0, 0}}));
        f.host.RunFrames(60);
        const glm::vec3 held = p.Owner().Position();
        ASSERT_TRUE(Near(held, {1, 0, 0}));

        h.hold(p);
        f.host.RunFrames(600);
        // The tolerance is for the slowed clock: 600 frames are 10 s, which at a scale of 0.000001
        // move the follower 0.00001.
        EXPECT_TRUE(Near(p.Owner().Position(), held, 1e-4f));
        EXPECT_EQ(p.IsMoving(), h.movingWhileHeld);
        EXPECT_EQ(p.IsPaused(), h.pausedWhileHeld);
        EXPECT_FALSE(p.Finished());

        h.release(p);
        EXPECT_TRUE(p.IsMoving());
        f.host.RunFrames(1);
        // A single step of 1/60: the time spent held must not be caught up in a jump.
        EXPECT_TRUE(Near(p.Owner().Position(), held + glm::vec3(kFrame, 0, 0), 1e-4f));
        EXPECT_EQ(FramesUntilFinished(f, p, 1000) + 1, FramesFor(length - 1.0, 1.0, kFrame));
    }
}

TEST(PathFollower, FacesTheWayItTravelsAndStaysUpright) {
    EngineFixture f;
    // East, north, west up a ramp, then south-west.
    const std::vector<glm::vec3> route = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 3, 4}, {-3, 3, 0}};
    // Pitch and roll at the start show that facing replaces the whole rotation instead of only
    // turning about the vertical axis, and that a follower with facing off leaves it alone.
    const glm::quat tilted = QuatFromEuler({20, 0, 30});
    PathFollower& facing = Walker(f.engine, {0, 0, 0}, 1.0f);
    PathFollower& unturned = Walker(f.engine, {0, 0, 0}, 1.0f);
    unturned.faceAlongPath = false;
    for (PathFollower* p : {&facing, &unturned}) {
        p->Owner().SetRotation(tilted);
        p->SetPath(WaypointPath(route));
    }

    // Forward is level even on the ramp: at 10.5 s the leg climbs from (4, 0, 4) to (0, 3, 4), yet
    // the heading is (-1, 0, 0). The last leg, (-3, 0, -4) over its length of 5, gives (-0.6, 0,
    // -0.8).
    struct Check {
        double time;
        glm::vec3 forward;
    };
    // Legs end at 4, 8, 13 and 18 s; the last heading is kept after arriving.
    const Check checks[] = {{2, {1, 0, 0}}, {6, {0, 0, 1}}, {10.5, {-1, 0, 0}}, {15, {-0.6f, 0, -0.8f}},
                            {20, {-0.6f, 0, -0.8f}}};
    double elapsed = 0.0;
    for (const Check& c : checks) {
        f.host.RunFor(c.time - elapsed);
        elapsed = c.time;
        SCOPED_TRACE(::testing::Message() << "at " << c.time << " s");
        EXPECT_TRUE(Near(facing.Owner().Forward(), c.forward));
        EXPECT_TRUE(Near(facing.Owner().Up(), {0, 1, 0}));
        EXPECT_TRUE(unturned.Owner().Rotation() == tilted);
    }
    EXPECT_TRUE(facing.Finished());
}

TEST(PathFollower, LoopsWrapRoundAndSinglePassesEnd) {
    const std::vector<glm::vec3> square = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};  // 16 round, 12 open
    struct Case {
        const char* name;
        bool closed;
        bool loop;
        double step;
        float speed;
        int frames;
        glm::vec3 at;
        std::uint64_t laps;
        // The waypoint being walked to, or the last one reached when finished; a closed path ends
        // back at 0.
        std::size_t waypoint;
        bool finished;
        bool continuous;  // no frame moves it further than speed x step
    };
    // Distance is speed x step x frames, less whole laps. First case: 4 x 330 / 60 = 22, one lap
    // of 16 and 6 more, which is 2 along the second side. Second: 41 x 3 = 123, seven laps and 11,
    // so (1, 0, 4). Open and looping: 18, one pass of 12 and 6 more.
    const std::vector<Case> cases = {
        {"closed loop goes round and wraps", true, true, kFrame, 4, 330, {4, 0, 2}, 1, 2, false, true},
        {"closed loop, several laps a frame", true, true, 1.0, 41, 3, {1, 0, 4}, 7, 3, false, false},
        {"closed path without loop goes round once", true, false, kFrame, 4, 600, {0, 0, 0}, 1, 0, true, true},
        {"open path with loop starts again at its first point", false, true, kFrame, 4, 270, {4, 0, 2}, 1, 2, false,
         false},
        {"open path without loop ends at its last point", false, false, kFrame, 4, 270, {0, 0, 4}, 1, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int finishedCalls = 0;
        EngineFixture f;
        f.host.SetStep(c.step);
        PathFollower& p = Walker(f.engine, {0, 0, 0}, c.speed);
        p.loop = c.loop;
        p.onFinished = [&] { ++finishedCalls; };
        p.SetPath(WaypointPath(square, c.closed));

        bool jumped = false;
        for (int k = 0; k < c.frames; ++k) {
            const glm::vec3 before = p.Owner().Position();
            f.host.RunFrames(1);
            // Straight-line distance, which going round a corner can only shorten, so a larger
            // value means a leap. The 1e-4 allows for float rounding.
            jumped |= glm::length(p.Owner().Position() - before) > c.speed * c.step + 1e-4;
        }
        EXPECT_TRUE(Near(p.Owner().Position(), c.at, 1e-4f));
        EXPECT_EQ(p.Laps(), c.laps);
        EXPECT_EQ(p.CurrentWaypoint(), c.waypoint);
        EXPECT_EQ(p.Finished(), c.finished);
        EXPECT_EQ(p.IsMoving(), !c.finished);
        EXPECT_EQ(finishedCalls, c.finished ? 1 : 0);
        EXPECT_FALSE(c.continuous && jumped) << "it jumped";
    }
}

TEST(PathFollower, PassengerWalksFromTheStopToTheDoorOnceTheStopEnablesTheWalk) {
    EngineFixture f;
    GameObject& walk = f.engine.CreateObject("StopToDoor");
    walk.SetPosition({20, 0, 5});
    for (const glm::vec3& local : {glm::vec3(0, 0, 0), glm::vec3(2, 0, 0), glm::vec3(2, 0, 3)})
        f.engine.CreateObject("Waypoint", &walk).SetLocalPosition(local);
    PathFollower& p = Walker(f.engine, {18, 0, 5}, 1.3f);
    p.SetEnabled(false);
    f.host.RunFrames(30);

    // The stop's rule: the path from the stop to the door, then the walk switched on.
    p.SetPath(walk);
    // Destroying the container before the walk starts shows that the follower works from the
    // points it read, not from the objects.
    f.engine.Destroy(walk);
    f.host.RunFrames(30);
    EXPECT_FALSE(p.IsMoving());
    EXPECT_EQ(p.Owner().Position(), glm::vec3(18, 0, 5)) << "nothing before the walk is enabled";
    p.SetEnabled(true);
    EXPECT_TRUE(p.IsMoving());
    f.host.RunFrames(1);
    EXPECT_TRUE(Near(p.Owner().Forward(), {1, 0, 0})) << "faces the first waypoint as it sets off";

    // 2 to the first waypoint, then 2 and 3.
    EXPECT_EQ(FramesUntilFinished(f, p, 1000) + 1, FramesFor(7.0, 1.3, kFrame));
    EXPECT_TRUE(Near(p.Owner().Position(), {22, 0, 8}));
    EXPECT_TRUE(Near(p.Owner().Forward(), {0, 0, 1}));
    EXPECT_EQ(p.CurrentWaypoint(), 2u);

    // Boarding hides the passenger; shown again elsewhere, they do not replay the walk.
    p.Owner().SetActive(false);
    f.host.RunFrames(10);
    p.Owner().SetPosition({0, 0, 0});
    p.Owner().SetActive(true);
    // Activating the object enables the follower again, and that would begin a walk if the path
    // had not been finished. After Stop, by contrast, enabling does start the path again.
    f.host.RunFrames(60);
    EXPECT_EQ(p.Owner().Position(), glm::vec3(0, 0, 0));
    EXPECT_TRUE(p.Finished());
}

TEST(PathFollower, WhatStartsIt) {
    struct Case {
        const char* name;
        // Governs both assigning a path and enabling the component; an explicit Play starts the
        // walk regardless.
        bool playOnEnable;
        std::function<void(PathFollower&)> afterAssigning;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"assigning the path", true, [](PathFollower&) {}, true},
        {"assigning the path without playOnEnable", false, [](PathFollower&) {}, false},
        {"re-enabling without playOnEnable", false,
         [](PathFollower& p) {
             p.SetEnabled(false);
             p.SetEnabled(true);
         },
         false},
        {"Play without playOnEnable", false, [](PathFollower& p) { EXPECT_TRUE(p.Play()); }, true},
        {"Stop", true, [](PathFollower& p) { p.Stop(); }, false},
        {"re-enabling after Stop", true,
         [](PathFollower& p) {
             // Stop keeps the path assigned and does not count as finishing, so enabling can start
             // it again.
             p.Stop();
             p.SetEnabled(false);
             p.SetEnabled(true);
         },
         true},
        {"Play lifts a pause", true,
         [](PathFollower& p) {
             p.Pause();
             p.Play();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        PathFollower& p = Walker(f.engine, {0, 0, 0}, 1.0f);
        p.playOnEnable = c.playOnEnable;
        p.SetPath(WaypointPath({{0, 0, 0}, {0, 0, 10}}));
        c.afterAssigning(p);
        f.host.RunFrames(30);
        EXPECT_EQ(p.IsMoving(), c.starts);
        // 30 frames at speed 1 cover 0.5 of the 10 units, so 0.4 tells a moving walker from a
        // still one, and none can finish yet.
        EXPECT_EQ(p.Owner().Position().z > 0.4f, c.starts);
        EXPECT_FALSE(p.Finished());
    }
}

TEST(PathFollower, EmptyAndDegeneratePathsAreReportedAndNeverHang) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        bool closed;
        bool loop;
        bool snapToStart;
        glm::vec3 start;
        bool hasPath;
        int framesToFinish;  // -1: never
        glm::vec3 end;
    };
    // With nothing to cover, arrival still takes one frame, and it ends the walk even when
    // looping, since laps of zero length could otherwise repeat without end. The point that is
    // walked to lies 1.01 away at 1/60 a frame, 60.6 frames, so 61.
    const std::vector<Case> cases = {
        {"empty", {}, false, false, false, {1, 2, 3}, false, -1, {1, 2, 3}},
        {"empty, closed and looping", {}, true, true, true, {1, 2, 3}, false, -1, {1, 2, 3}},
        {"one point, walked to", {{1.01f, 0, 0}}, false, false, false, {0, 0, 0}, true, 61, {1.01f, 0, 0}},
        {"one point, snapped to", {{1, 0, 0}}, false, false, true, {5, 5, 5}, true, 1, {1, 0, 0}},
        {"one point, closed and looping", {{1, 0, 0}}, true, true, true, {5, 5, 5}, true, 1, {1, 0, 0}},
        {"coincident points, closed and looping", {{2, 0, 2}, {2, 0, 2}, {2, 0, 2}}, true, true, true, {0, 0, 0}, true,
         1, {2, 0, 2}},
        {"coincident points, open and looping", {{2, 0, 2}, {2, 0, 2}}, false, true, false, {2, 0, 2}, true, 1,
         {2, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int finishedCalls = 0;
        EngineFixture f;
        PathFollower& p = Walker(f.engine, c.start, 1.0f);
        p.loop = c.loop;
        p.snapToStart = c.snapToStart;
        p.onFinished = [&] { ++finishedCalls; };
        p.SetPath(WaypointPath(c.points, c.closed));
        EXPECT_EQ(p.HasPath(), c.hasPath);
        // Play tells whether there is a path to follow. Here it restarts a walk that has not yet
        // taken a step, so completion is still counted once.
        EXPECT_EQ(p.Play(), c.hasPath);
        EXPECT_EQ(p.IsMoving(), c.hasPath) << "on its way until its first step";
        EXPECT_EQ(FramesUntilFinished(f, p, 120), c.framesToFinish);
        EXPECT_EQ(p.Owner().Position(), c.end);
        EXPECT_FALSE(p.IsMoving());
        EXPECT_EQ(finishedCalls, c.hasPath ? 1 : 0);
    }
}

TEST(PathFollower, ANewPathOrPlayMidWayStartsOver) {
    const std::vector<glm::vec3> first = {{0, 0, 0}, {10, 0, 0}};
    const std::vector<glm::vec3> second = {{4, 0, 3}, {9, 0, 3}};
    const float speed = 1.7f;
    struct Case {
        const char* name;
        // Acts on the follower half-way and gives the way it should then go (empty: it stays).
        std::function<std::vector<glm::vec3>(EngineFixture&, PathFollower&)> act;
    };
    const std::vector<Case> cases = {
        {"new path",
         [&](EngineFixture&, PathFollower& p) {
             p.SetPath(WaypointPath(second));
             EXPECT_EQ(p.CurrentWaypoint(), 0u);
             return From(p.Owner().Position(), second);
         }},
        {"Play again", [&](EngineFixture&, PathFollower& p) {
             // Play mid-way goes back to the first point: 4.25 to return and 10 along the path,
             // 14.25 in all, or 503 frames at 1.7 / 60.
             p.Play();
             return From(p.Owner().Position(), first);
         }},
        {"Stop, wait, Play",
         [&](EngineFixture& f, PathFollower& p) {
             const glm::vec3 here = p.Owner().Position();
             p.Stop();
             f.host.RunFrames(60);
             EXPECT_EQ(p.Owner().Position(), here);
             EXPECT_FALSE(p.IsMoving());
             EXPECT_FALSE(p.Finished());
             p.Play();
             return From(here, first);
         }},
        {"new path while halted waits for the release",
         [&](EngineFixture& f, PathFollower& p) {
             const glm::vec3 here = p.Owner().Position();
             p.Pause();
             // The pause outlives the new path: SetPath does not release it, whereas Play does.
             p.SetPath(WaypointPath(second));
             f.host.RunFrames(60);
             EXPECT_EQ(p.Owner().Position(), here);
             p.Resume();
             return From(here, second);
         }},
        {"empty path", [](EngineFixture&, PathFollower& p) {
             p.SetPath(WaypointPath());
             return std::vector<glm::vec3>{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int finishedCalls = 0;
        EngineFixture f;
        PathFollower& p = Walker(f.engine, first.front(), speed);
        p.onFinished = [&] { ++finishedCalls; };
        p.SetPath(WaypointPath(first));
        f.host.RunFrames(150);
        ASSERT_TRUE(Near(p.Owner().Position(), {4.25f, 0, 0}, 1e-4f));

        const glm::vec3 here = p.Owner().Position();
        const std::vector<glm::vec3> way = c.act(f, p);
        if (way.empty()) {
            // 600 frames would cover 17 units, far more than the 5.75 left of the old path, so a
            // follower still walking it would show.
            f.host.RunFrames(600);
            EXPECT_EQ(p.Owner().Position(), here);
            EXPECT_FALSE(p.IsMoving());
            EXPECT_FALSE(p.Finished());
            EXPECT_EQ(finishedCalls, 0);
            continue;
        }
        EXPECT_EQ(FramesUntilFinished(f, p, 2000), FramesFor(WaypointPath(way).Length(), speed, kFrame));
        EXPECT_EQ(p.Owner().Position(), way.back());
        EXPECT_EQ(finishedCalls, 1) << "the path left half-way never finished";
    }
}

TEST(PathFollower, CompletionMayAssignTheNextWalk) {
    int finishedCalls = 0;
    EngineFixture f;
    PathFollower& p = Walker(f.engine, {0, 0, 0}, 1.0f);
    const std::vector<glm::vec3> toDoor = {{1.005f, 0, 0}};
    const std::vector<glm::vec3> intoBus = {{1.005f, 0, 2}, {0, 0, 2}};
    // Boarding replaces the very callback that is running, then still uses what it holds.
    p.onFinished = [&p, &intoBus, &finishedCalls] {
        p.SetPath(WaypointPath(intoBus));
        p.onFinished = [&finishedCalls] { ++finishedCalls; };
        // This reaches `finishedCalls` through a callback that has just been replaced, so the
        // follower has to keep the running callable alive until it returns.
        ++finishedCalls;
    };
    p.SetPath(WaypointPath(toDoor));
    // The distances are added before rounding up: 4.01 units are 240.6 frames, so 241. Rounded
    // separately the walks would take 61 + 181 = 242, so the part of the frame left after reaching
    // the door has to be spent on the next walk.
    const int frames = FramesFor(1.005 + 2 + 1.005, 1.0, kFrame);
    EXPECT_EQ(FramesUntilFinished(f, p, 1000), frames) << "no frame lost between the walks";
    EXPECT_EQ(finishedCalls, 2);
    EXPECT_EQ(p.Owner().Position(), intoBus.back());
}

TEST(PathFollower, DestroyedMidWalkIsSafe) {
    struct Case {
        const char* name;
        std::function<void(EngineFixture&, PathFollower&, int&)> act;  // at frame 60 of 301
        bool objectStays;
        int finishedCalls;
    };
    const std::vector<Case> cases = {
        {"its object", [](EngineFixture& f, PathFollower& p, int&) { f.engine.Destroy(p.Owner()); }, false, 0},
        {"the bus it rides in", [](EngineFixture& f, PathFollower& p, int&) { f.engine.Destroy(*p.Owner().Parent()); },
         false, 0},
        {"the follower alone", [](EngineFixture& f, PathFollower& p, int&) { f.engine.Destroy(p); }, true, 0},
        {"its object, by the completion callback",
         [](EngineFixture& f, PathFollower& p, int& calls) {
             p.onFinished = [&f, &p, &calls] {
                 ++calls;
                 f.engine.Destroy(p.Owner());
             };
         },
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int finishedCalls = 0;
        EngineFixture f;
        GameObject& bus = f.engine.CreateObject("Bus");
        PathFollower& p = Walker(f.engine, {0, 0, 0}, 1.0f, &bus);
        p.SetPath(WaypointPath({{0, 0, 0}, {5.005f, 0, 0}}));
        // Handles tell whether their target still exists; `p` may dangle after the act and is not
        // used again.
        Handle<PathFollower> follower(p);
        Handle<GameObject> object(p.Owner());
        f.host.RunFrames(60);

        c.act(f, p, finishedCalls);
        // One frame lets a requested destruction take effect before the position is noted. In the
        // callback case the object is still walking at this point and goes only in frame 301.
        f.host.RunFrames(1);
        const glm::vec3 last = object ? object->Position() : glm::vec3(0.0f);
        f.host.RunFrames(600);
        EXPECT_EQ(static_cast<bool>(object), c.objectStays);
        EXPECT_FALSE(follower);
        if (object) {
            EXPECT_EQ(object->Position(), last) << "nothing moves it any more";
        }
        EXPECT_EQ(finishedCalls, c.finishedCalls);
    }
}

}  // namespace
}  // namespace vt::test
