// The road's hazards on open ground: mines, gate openers, fuel stations and the bus's respawner,
// each met by small bodies made for the test. One physics step a frame.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "route/BarrierOpener.h"
#include "route/Refuel1.h"
#include "route/Respawner.h"
#include "route/RouteStatics.h"
#include "route/landmines.h"
#include "tests/unit/route/BusFixture.h"

namespace vt::test {
namespace {

// Each hazard gets a world of its own kind built on HazardWorld, which supplies a recording
// session, trigger volumes and bodies to put in them. A test makes a body inside a volume, runs
// one frame so that physics reports the entry, and then advances time in whole steps to watch
// timed effects run out. Hazards are made and given a frame before any body arrives, because some
// gather what they need when they start. Fuel stations share a static flag, so worlds reset the
// route's statics on both ends of their life.
constexpr double kStep = 0.02;

// Counts the calls that hide the minimap; the failure count and the screen objects the tests read
// come from the base.
class HazardSession : public RecordingSession {
public:
    int minimapHidden = 0;
    void HideMiniMapCanvas() override { ++minimapHidden; }
};

// A session and nothing else; each kind of hazard adds its own.
struct HazardWorld : ScratchApp {
    HazardSession* session = nullptr;

    // The statics are reset before anything is created, so components start from clean values
    // whatever ran earlier in the process. The closing frame gets the session started before a
    // hazard can look for it.
    HazardWorld() {
        ResetRouteStatics();
        RunValues::ResetForNewRun();
        engine.Build([&] { session = &engine.CreateObject("GameManager").AddComponent<HazardSession>(); });
        engine.Frame(kStep);
    }
    ~HazardWorld() { ResetRouteStatics(); }
    // A copy would hold a pointer to a session in another world's engine, and would reset the
    // shared statics a second time when it went.
    HazardWorld(const HazardWorld&) = delete;
    HazardWorld& operator=(const HazardWorld&) = delete;

    // A static trigger volume.
    GameObject& Volume(const char* name, const char* tag, glm::vec3 at, glm::vec3 size = {4, 4, 4}) {
        GameObject* made = nullptr;
        engine.Build([&] {
            made = &engine.CreateObject(name);
            made->SetTag(tag);
            made->SetPosition(at);
            auto& box = made->AddComponent<BoxCollider>();
            box.size = size;
            box.isTrigger = true;
        });
        return *made;
    }
    // A small kinematic body: it is in whatever volume it is made in at the next step.
    GameObject& Body(const char* tag, glm::vec3 at) {
        GameObject* made = nullptr;
        engine.Build([&] {
            made = &engine.CreateObject(std::string("Body-") + tag);
            made->SetTag(tag);
            made->SetPosition(at);
            made->AddComponent<BoxCollider>().size = {1, 1, 1};
            // Kinematic, so that it neither falls nor gets pushed out of the volume it was placed
            // in.
            made->AddComponent<Rigidbody>().SetIsKinematic(true);
        });
        return *made;
    }
    // A screen object of the session, under its field name.
    GameObject& Panel(const char* field, bool shown) {
        // Does not open a Build of its own: callers wrap it in one, so that components they add to
        // the object belong to the same build.
        GameObject& o = engine.CreateObject(field);
        o.SetActive(shown);
        session->objects[field] = &o;
        return o;
    }
    void Seconds(double s) {
        // Rounds up to whole steps: 0.03 s takes two frames. The small margin stops an extra frame
        // when adding 0.02 repeatedly leaves t a hair below s.
        for (double t = 0; t < s - 1e-9; t += kStep) engine.Frame(kStep);
    }
};

// ---------------------------------------------------------------- landmines

struct MineWorld : HazardWorld {
    // A raw pointer, left dangling once the blast has removed the mine. Tests that outlive the
    // mine take a Handle first, which then reads as null.
    GameObject* mine = nullptr;
    GameObject* effect = nullptr;
    AudioSource* sound = nullptr;
    landmines* rule = nullptr;

    MineWorld() {
        engine.Build([&] {
            GameObject& s = Panel("ExplosionSound", true);
            sound = &s.AddComponent<AudioSource>();
            sound->clip = std::make_shared<const AudioClip>(AudioClip{"Explosion", 3.0});
        });
        GameObject& m = Volume("Mine", "landmine", {0, 0, 0}, {2, 2, 2});
        engine.Build([&] {
            effect = &engine.CreateObject("Explosion");
            // A hidden child of the mine, so its turning active is the sign that the rule has
            // fired.
            effect->SetParent(&m);
            effect->SetActive(false);
            rule = &m.AddComponent<landmines>();
            rule->ExplosionEffect = effect;
        });
        mine = &m;
        // The rule has its first frame with nobody on the mine.
        engine.Frame(kStep);
    }
};

struct Mines : ::testing::Test, MineWorld {};

TEST(MineTags, AnythingOfThePlayersBusSetsItOffAndNothingElseDoes) {
    // Tags holding "Player" exactly as written; the bus's right side is spelt "PLayerRight" and
    // does not hold it.
    const struct {
        const char* tag;
        bool setsOff;
    } cases[] = {{"Player", true},  {"PlayerLeft", true}, {"MyPlayerBus", true}, {"PLayerRight", false},
                 {"player", false}, {"AI", false},        {"Untagged", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // A new world for each tag, since a mine that went off is gone and the failure count would
        // carry over.
        MineWorld fresh;
        fresh.Body(c.tag, {0, 0, 0});
        fresh.engine.Frame(kStep);
        EXPECT_EQ(fresh.effect->ActiveSelf(), c.setsOff);
        EXPECT_EQ(fresh.sound->IsPlaying(), c.setsOff);
        EXPECT_EQ(fresh.rule->IsRoutineRunning("SetExplosionFalse"), c.setsOff);
        Handle<GameObject> mine(fresh.mine);
        // Past the 1.5 s blast, so the loss and the removal have both happened if they are going
        // to.
        fresh.Seconds(2.0);
        EXPECT_EQ(fresh.session->failed, c.setsOff ? 1 : 0);
        EXPECT_EQ(mine.Get() == nullptr, c.setsOff);
    }
}

// The bus carries wide sensor volumes (the one traffic keeps its distance from reaches metres
// past its sides): reaching over a mine, they do not set it off; the bus's own body does.
TEST_F(Mines, TheBussSensorsReachingOverItDoNotSetItOff) {
    GameObject& sensor = Body("PlayerTrafic", {0, 0, 0});
    // The tag holds "Player" and would set the mine off; being a trigger is the one thing that
    // spares it. It is changed before the next step, so physics never sees this body as solid.
    sensor.GetComponent<BoxCollider>()->isTrigger = true;
    engine.Frame(kStep);
    Seconds(2.0);
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_EQ(session->failed, 0);
    ASSERT_TRUE(mine);
    // Same spot, this time solid, with the sensor still in place: the mine has to be still armed
    // after the sensor's visit.
    Body("Player", {0, 0, 0});
    engine.Frame(kStep);
    EXPECT_TRUE(effect->ActiveSelf());
}

TEST_F(Mines, TheBlastShowsForOneAndAHalfSecondsThenTheLevelIsLostAndTheMineIsGone) {
    Handle<GameObject> mineHandle(mine);
    Body("Player", {0, 0, 0});
    engine.Frame(kStep);
    ASSERT_TRUE(effect->ActiveSelf());
    // 1.4 s and then 0.2 s more bracket the end at 1.5 s: nothing lost at the first check,
    // everything done by the second.
    Seconds(1.4);
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_EQ(session->failed, 0);
    EXPECT_TRUE(mineHandle);
    Seconds(0.2);
    EXPECT_EQ(session->failed, 1);
    EXPECT_FALSE(mineHandle);
    // Once gone it is gone: the bus still standing there is not failed again.
    Seconds(3.0);
    EXPECT_EQ(session->failed, 1);
}

TEST_F(Mines, EachEnteringBodyStartsItsOwnBlast) {
    Handle<GameObject> mineHandle(mine);
    Body("Player", {0, 0, 0});
    engine.Frame(kStep);
    Seconds(0.5);
    // Whatever put the first blast out, the second body's own routine shows it again.
    effect->SetActive(false);
    sound->Stop();
    // Half a metre off centre is still inside the 2 m volume, beside the first body, which never
    // left.
    Body("PlayerLeft", {0, 0, 0.5f});
    engine.Frame(kStep);
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_TRUE(sound->IsPlaying());
    // The first blast's end takes the mine, and the second with it: the level is lost once.
    Seconds(1.0);
    // About 1.52 s after the first entry but just 1.0 s after the second: this loss belongs to the
    // first blast.
    EXPECT_EQ(session->failed, 1);
    EXPECT_FALSE(mineHandle);
    // Runs past the moment the second blast would have ended, so a routine that survived the mine
    // would show up as a second loss.
    Seconds(2.0);
    EXPECT_EQ(session->failed, 1);
}

// Here both blasts fall due together rather than half a second apart, which is the harder case:
// the first to finish must keep the other from failing the level in the same frame.
TEST_F(Mines, TwoBodiesOnItInTheSameMomentLoseTheLevelOnce) {
    Handle<GameObject> mineHandle(mine);
    Body("Player", {0, 0, 0});
    Body("PlayerLeft", {0.5f, 0, 0});
    engine.Frame(kStep);
    EXPECT_TRUE(rule->IsRoutineRunning("SetExplosionFalse"));
    Seconds(2.0);
    EXPECT_EQ(session->failed, 1);
    EXPECT_FALSE(mineHandle);
}

TEST_F(Mines, WithoutASessionOrASoundTheBlastStillShowsAndTheMineGoes) {
    // Has to come before the session is destroyed, as the map lives in it. From then on `session`
    // must not be touched, which is why this test checks no failure count.
    session->objects.erase("ExplosionSound");
    Handle<GameObject> mineHandle(mine);
    engine.Destroy(session->Owner());
    engine.Frame(kStep);
    Body("Player", {0, 0, 0});
    engine.Frame(kStep);
    EXPECT_TRUE(effect->ActiveSelf());
    Seconds(1.6);
    EXPECT_FALSE(mineHandle);
}

// ---------------------------------------------------------------- barrier openers

AnimatorControllerRef LiftMachine() {
    auto c = std::make_shared<AnimatorController>();
    // With a single state, a gate whose machine is running can be in "Lift" and nowhere else.
    c->states = {{"Lift", "BarrierUp", 1.5, false}};
    return c;
}

struct GateWorld : HazardWorld {
    // A gate of a group: its state machine switched off until the gate opens.
    Animator& Gate(const char* tag, bool shown = true) {
        Animator* machine = nullptr;
        engine.Build([&] {
            GameObject& g = engine.CreateObject(std::string("Gate-") + tag);
            g.SetTag(tag);
            // Outside the opener's volume, which reaches 4 m from the origin: the tag is all that
            // ties a gate to its opener.
            g.SetPosition({30, 0, 0});
            machine = &g.AddComponent<Animator>();
            machine->SetController(LiftMachine());
            // Enabled is therefore what the tests read as "open".
            machine->SetEnabled(false);
            g.SetActive(shown);
        });
        return *machine;
    }
    // Gates must be made before this is called. The frame at the end starts the opener, which is
    // when it collects the gates of its group; later ones are not picked up.
    template <class T>
    T& Opener() {
        T* opener = nullptr;
        GameObject& v = Volume("Opener", "Untagged", {0, 0, 0}, {8, 4, 8});
        engine.Build([&] { opener = &v.AddComponent<T>(); });
        engine.Frame(kStep);
        return *opener;
    }
};

struct Gates : ::testing::Test, GateWorld {};

// Gives every opener type a function of the same signature, so the table below can hold them as
// plain pointers. T must derive from BarrierOpener.
template <class T>
BarrierOpener& AddOpenerOf(GateWorld& g) {
    return g.Opener<T>();
}

TEST(GateGroups, EachOpenerLiftsTheGatesOfItsOwnGroupOnly) {
    const struct {
        const char* name;
        BarrierOpener& (*make)(GateWorld&);
        const char* tag;
    } cases[] = {{"BarrierOpener", AddOpenerOf<BarrierOpener>, "Barriers"},
                 {"BarrierOpener1", AddOpenerOf<BarrierOpener1>, "Barriers2"},
                 {"BarrierOpener2", AddOpenerOf<BarrierOpener2>, "Barrier6"},
                 {"BarrierOpener3", AddOpenerOf<BarrierOpener3>, "Barrier7"},
                 {"BarrierOpener4", AddOpenerOf<BarrierOpener4>, "Barrier8"},
                 {"BarrierOpener5", AddOpenerOf<BarrierOpener5>, "Barrier9"}};
    // "Barriers" is also the beginning of "Barriers2", so an opener matching by prefix would be
    // caught here.
    const char* allTags[] = {"Barriers", "Barriers2", "Barrier6", "Barrier7", "Barrier8", "Barrier9"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GateWorld fresh;
        std::vector<std::pair<std::string, Animator*>> gates;
        for (const char* tag : allTags) {
            // Two gates to a group, twelve in all: each opener must lift both of its own and leave
            // the other ten alone.
            gates.emplace_back(tag, &fresh.Gate(tag));
            gates.emplace_back(tag, &fresh.Gate(tag));
        }
        BarrierOpener& opener = c.make(fresh);
        EXPECT_EQ(opener.GroupTag(), c.tag);
        EXPECT_EQ(opener.barriers.size(), 2u);
        for (auto& [tag, machine] : gates) EXPECT_FALSE(machine->Enabled()) << tag;
        fresh.Body("trafficTrig", {0, 0, 0});
        fresh.engine.Frame(kStep);
        for (auto& [tag, machine] : gates) EXPECT_EQ(machine->Enabled(), tag == c.tag) << tag;
    }
}

TEST_F(Gates, OnlyTrafficOpensThem) {
    Animator& gate = Gate("Barriers");
    Opener<BarrierOpener>();
    // The last two come close on purpose: one merely begins with the right tag and the other
    // differs in case, so the match has to be whole and exact.
    for (const char* tag : {"Player", "PlayerLeft", "car1", "AI", "trafficTrigger", "TrafficTrig"}) {
        GameObject& b = Body(tag, {0, 0, 0});
        engine.Frame(kStep);
        EXPECT_FALSE(gate.Enabled()) << tag;
        // Removed, with a frame to let it go, so that each tag is tried alone in the volume.
        engine.Destroy(b);
        engine.Frame(kStep);
    }
}

TEST_F(Gates, OpenGatesStayOpenAfterTheTrafficHasGone) {
    Animator& gate = Gate("Barriers");
    Opener<BarrierOpener>();
    GameObject& car = Body("trafficTrig", {0, 0, 0});
    engine.Frame(kStep);
    ASSERT_TRUE(gate.Enabled());
    // Far outside the volume, which ends at z 4, so the opener sees the car leave.
    car.SetPosition({0, 0, 50});
    Seconds(1.0);
    EXPECT_TRUE(gate.Enabled());
    // A second car through the volume leaves them as they are.
    Body("trafficTrig", {0, 0, 0});
    Seconds(1.0);
    EXPECT_TRUE(gate.Enabled());
    EXPECT_EQ(gate.CurrentState(), "Lift");
}

TEST_F(Gates, AGateThatWasNotOutWhenTheOpenerStartedIsNotItsToOpen) {
    Animator& out = Gate("Barriers");
    Animator& hidden = Gate("Barriers", false);
    BarrierOpener& opener = Opener<BarrierOpener>();
    EXPECT_EQ(opener.barriers.size(), 1u);
    // Brought out before the traffic comes: an opener that searched again on entry would lift it,
    // one that keeps its list from the start does not.
    hidden.Owner().SetActive(true);
    Body("trafficTrig", {0, 0, 0});
    engine.Frame(kStep);
    EXPECT_TRUE(out.Enabled());
    EXPECT_FALSE(hidden.Enabled());
}

TEST_F(Gates, AGateDestroyedSinceIsSkipped) {
    Animator& kept = Gate("Barriers");
    Animator& gone = Gate("Barriers");
    Opener<BarrierOpener>();
    // Destroyed after the opener took it into its list, so the opener meets an entry whose gate no
    // longer exists. `gone` must not be used from here on.
    engine.Destroy(gone.Owner());
    engine.Frame(kStep);
    Body("trafficTrig", {0, 0, 0});
    engine.Frame(kStep);
    EXPECT_TRUE(kept.Enabled());
}

// ---------------------------------------------------------------- fuel stations

struct Stations : ::testing::Test, HazardWorld {
    GameObject* popUp = nullptr;
    Refuel1* first = nullptr;
    Refuel1* second = nullptr;

    Stations() {
        engine.Build([&] { popUp = &Panel("RefillCashPanel", false); });
        GameObject& a = Volume("StationA", "Untagged", {0, 0, 0});
        // 100 m apart, so a body arriving at one is never in the other.
        GameObject& b = Volume("StationB", "Untagged", {100, 0, 0});
        engine.Build([&] {
            first = &a.AddComponent<Refuel1>();
            second = &b.AddComponent<Refuel1>();
        });
        engine.Frame(kStep);
    }
    // Makes a new body for each arrival and leaves earlier ones where they are. A bus that stays
    // in a station is thus part of every later check.
    void Arrive(glm::vec3 at, const char* tag = "Player") {
        Body(tag, at);
        engine.Frame(kStep);
    }
};

TEST_F(Stations, TheBusPullingInIsOfferedARefill) {
    Arrive({0, 0, 0});
    EXPECT_TRUE(popUp->ActiveSelf());
    EXPECT_EQ(session->minimapHidden, 1);
    EXPECT_TRUE(Refuel1::refillBool);
    EXPECT_TRUE(first->IsInvoking("SetRefillBoolFalse"));
}

TEST_F(Stations, OnlyThePlayersBusItselfIsOffered) {
    // "PlayerLeft" would set off a mine, but a station wants the exact tag "Player".
    for (const char* tag : {"PlayerLeft", "AI", "car1", "bus1"}) {
        Arrive({0, 0, 0}, tag);
        EXPECT_FALSE(popUp->ActiveSelf()) << tag;
        EXPECT_FALSE(Refuel1::refillBool) << tag;
    }
    EXPECT_EQ(session->minimapHidden, 0);
}

TEST_F(Stations, NoStationOffersAgainForThirtySeconds) {
    Arrive({0, 0, 0});
    popUp->SetActive(false);  // closed by the player
    Seconds(10.0);
    Arrive({100, 0, 0});
    EXPECT_FALSE(popUp->ActiveSelf());
    // A refused arrival schedules no release of its own, so it cannot lengthen or shorten the wait
    // begun by the first station.
    EXPECT_FALSE(second->IsInvoking("SetRefillBoolFalse"));
    // Brings the time since the first offer to about 29.92 s, just short of the 30; the 0.2 s
    // below carries it over.
    Seconds(19.9);
    EXPECT_TRUE(Refuel1::refillBool);
    Seconds(0.2);
    EXPECT_FALSE(Refuel1::refillBool);
    Arrive({100, 0, 0.5f});
    EXPECT_TRUE(popUp->ActiveSelf());
    // One for each offer. Neither the body still standing at the first station nor the one refused
    // at the second has added to it.
    EXPECT_EQ(session->minimapHidden, 2);
}

TEST_F(Stations, ALevelStartsWithTheStationsReady) {
    // Stands for an offer made shortly before the previous level ended, whose timed release never
    // came.
    Refuel1::refillBool = true;
    ClearLevelRouteStatics();
    Arrive({0, 0, 0});
    EXPECT_TRUE(popUp->ActiveSelf());
}

// ---------------------------------------------------------------- the respawner

struct Respawns : ::testing::Test, HazardWorld {
    GameObject* bus = nullptr;
    Rigidbody* body = nullptr;
    Respawner* respawner = nullptr;

    Respawns() {
        engine.Build([&] {
            bus = &engine.CreateObject("Bus");
            bus->SetTag("Player");
            body = &bus->AddComponent<Rigidbody>();
            // Without gravity the bus keeps its height and the speed a test gives it, so every
            // change in its motion comes from the respawner or the test.
            body->SetUseGravity(false);
            bus->AddComponent<BoxCollider>().size = {2.5f, 3.0f, 12.0f};
            respawner = &bus->AddComponent<Respawner>();
        });
        engine.Frame(kStep);
    }
    // Points differ in yaw as well as in place, so that a test can tell whose rotation the bus was
    // given.
    GameObject& Point(const char* name, float z, float yaw, const char* tag = "respawn") {
        GameObject& p = Volume(name, tag, {0, 0.5f, z}, {10, 4, 3});
        p.SetEulerAngles({0, yaw, 0});
        return p;
    }
};

TEST_F(Respawns, BeforeAnyPointTheBusStaysWhereItIs) {
    body->Teleport({3, 0, -4}, glm::quat(1, 0, 0, 0));
    body->SetVelocity({0, 0, 5});
    engine.Frame(kStep);
    // Noted after the frame, in which the bus moves 5 * 0.02 = 0.1 m, and with no frame before the
    // comparison, so exact equality can be asked for.
    const glm::vec3 at = bus->Position();
    const glm::quat facing = bus->Rotation();
    respawner->Respawn(bus);
    EXPECT_EQ(bus->Position(), at);
    EXPECT_EQ(bus->Rotation(), facing);
    EXPECT_NEAR(body->Velocity().z, 5.0f, 1e-4f);
}

TEST_F(Respawns, TheBusGoesBackToTheLastPointItPassedAtRest) {
    Point("First", 30, 10);
    GameObject& second = Point("Second", 60, 35);
    // Turned by 90 degrees, its 10 m side runs along z and begins at 195. The bus stops near 90
    // with its front near 96, so this point is never reached.
    Point("Ahead", 200, 90);
    body->SetVelocity({0, 0, 20});
    // At 0.4 m a step it cannot jump over a point 3 m deep. Reaching 90 takes about 225 frames;
    // the cap of 300 ends the loop if the bus gets stuck.
    for (int i = 0; i < 300 && bus->Position().z < 90; ++i) engine.Frame(kStep);
    ASSERT_GE(bus->Position().z, 90.0f);
    EXPECT_EQ(respawner->respawnPoint.Get(), &second);
    respawner->Respawn(bus);
    EXPECT_NEAR(glm::distance(bus->Position(), second.Position()), 0.0f, 1e-4f);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(glm::abs(glm::dot(bus->Rotation(), second.Rotation())), 1.0f, 1e-5f);
    // Put there standing: it does not fly on at the speed it had.
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 1e-4f);
    Seconds(0.5);
    EXPECT_NEAR(glm::distance(bus->Position(), second.Position()), 0.0f, 1e-3f);
}

TEST_F(Respawns, OnlyRespawnVolumesCount) {
    // All of them overlap the bus at the origin, so just the tag can keep them from being taken,
    // including one that differs in case and one that is longer.
    for (const char* tag : {"stand", "Respawn", "respawnPoint", "Untagged"}) Point(tag, 0, 45, tag);
    engine.Frame(kStep);
    EXPECT_FALSE(respawner->respawnPoint);
}

TEST_F(Respawns, APointThatIsGoneLeavesTheBusWhereItIs) {
    GameObject& p = Point("Point", 0, 0);
    engine.Frame(kStep);
    ASSERT_EQ(respawner->respawnPoint.Get(), &p);
    engine.Destroy(p);
    engine.Frame(kStep);
    // Away from the old point, so a return to its remembered position would be noticed.
    body->Teleport({5, 0, 40}, glm::quat(1, 0, 0, 0));
    engine.Frame(kStep);
    respawner->Respawn(bus);
    EXPECT_NEAR(glm::distance(bus->Position(), glm::vec3(5, 0, 40)), 0.0f, 1e-3f);
    // There is nothing to compare here: the test passes if the call returns with neither a bus nor
    // a point.
    respawner->Respawn(nullptr);
}

}  // namespace
}  // namespace vt::test
