// The session's camera and doors at a stand, the finish view of a won race, and the tutorial's
// steps.

#include <gtest/gtest.h>

#include "platform/tween/TweenSystem.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapMarker.h"
#include "presentation/FinishCam.h"
#include "presentation/SmoothFollow.h"
#include "tests/unit/route/RouteFixture.h"

namespace vt::doors_test {
namespace {

using testing::kStep;
using testing::RouteFixture;

// Drives the session controller's camera, door and tutorial methods by direct calls, runs frames
// for a set time, then reads the camera pose, the door animators and which objects are shown. The
// Doors scene adds a follow camera to the route scene, and its tests check on both sides of a time
// limit, so a move or a wait that ends too early or too late fails. The Tutorial scene builds a
// bare controller with just the panel, map and marker objects its steps switch. Each case builds
// its scene anew, so object state does not carry over from one to the next.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-2f; }

struct Doors : RouteFixture {
    SmoothFollow* follow = nullptr;

    Doors(int mode, int level) : RouteFixture(mode, level) {
        engine.Build([&] { follow = &camera->AddComponent<SmoothFollow>(); });
        // One step runs with the follow camera in place before a test calls the controller.
        Run(kStep);
    }

    enum class At { Left, Right, Nowhere };
    // Where the camera stands once its move is over.
    At CameraAt() const {
        // Positions within 0.01 count as arrived. A camera still on its way is near neither view
        // and reads as Nowhere, so ask only after the move has had its full time.
        if (Near(camera->Position(), camLeft->Position())) return At::Left;
        if (Near(camera->Position(), camRight->Position())) return At::Right;
        return At::Nowhere;
    }
    // Looks only at whether the Animator is enabled, not at the state it plays. The closing tests
    // below read the animator's bool or its current state instead.
    bool Opened(GameObject* door) const { return door->GetComponent<Animator>()->Enabled(); }
};

TEST(Doors, StandsSwingTheCameraToTheDoorOfTheirSideAndOpenIt) {
    enum Stand { Pickup, DropOff };
    struct Case {
        int mode;
        int level;
        Stand stand;
        int standNumber;
        Doors::At side;
    };
    // The side depends on mode, level, kind of stand and stand number together: level 8 of mode 1
    // goes right at its first pickup and left at its second, and level 4 of mode 2 goes left at
    // the pickup but right at the drop-off. Nowhere rows are stands where the camera must not move
    // and no door may open.
    const Case cases[] = {
        {1, 8, Pickup, 1, Doors::At::Right},   {1, 8, Pickup, 2, Doors::At::Left},
        {1, 2, Pickup, 1, Doors::At::Left},    {1, 21, Pickup, 1, Doors::At::Left},
        {2, 3, Pickup, 1, Doors::At::Left},    {2, 3, DropOff, 1, Doors::At::Left},
        {2, 4, Pickup, 1, Doors::At::Left},    {2, 4, DropOff, 1, Doors::At::Right},
        {2, 5, Pickup, 1, Doors::At::Right},   {2, 6, Pickup, 1, Doors::At::Nowhere},
        {1, 20, DropOff, 1, Doors::At::Right}, {1, 11, DropOff, 1, Doors::At::Right},
        {1, 9, DropOff, 1, Doors::At::Left},   {3, 2, Pickup, 1, Doors::At::Nowhere},
        {3, 2, DropOff, 1, Doors::At::Nowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level) + (c.stand == Pickup ? " pickup " : " drop-off ") +
                     std::to_string(c.standNumber));
        Doors d(c.mode, c.level);
        const glm::vec3 before = d.camera->Position();
        // The stand number is a static that the controller reads for itself, as the call below
        // takes no argument. It outlives the scene, so each case sets it again before the call.
        pickupPoints::StandNmber = c.standNumber;
        c.stand == Pickup ? d.gm->DoMovePassengerCamPickupPoint() : d.gm->DoMovePassengerCamEndPoint();
        // The pose to return to is saved in the Nowhere rows too, where no move follows.
        EXPECT_TRUE(Near(d.gm->OriginalCamTransform, before));
        EXPECT_EQ(d.follow->Enabled(), c.side == Doors::At::Nowhere) << "the follow camera lets go while it moves";
        // 0.9 and then 0.2 more seconds put the checks at 0.9 and 1.1, either side of a move of
        // one second.
        d.Run(0.9);
        EXPECT_FALSE(d.Opened(d.rightDoor) || d.Opened(d.leftDoor)) << "the door waits for the camera";
        d.Run(0.2);
        EXPECT_EQ(d.CameraAt(), c.side);
        EXPECT_EQ(d.Opened(d.rightDoor), c.side == Doors::At::Right);
        EXPECT_EQ(d.Opened(d.leftDoor), c.side == Doors::At::Left);
        if (c.side == Doors::At::Nowhere) {
            EXPECT_TRUE(Near(d.camera->Position(), before));
        } else {
            GameObject* view = c.side == Doors::At::Left ? d.camLeft : d.camRight;
            // A quaternion and its negative are the same rotation, so the dot product may come out
            // as 1 or -1; the absolute value accepts both.
            EXPECT_NEAR(glm::abs(glm::dot(d.camera->Rotation(), view->Rotation())), 1.0f, 1e-3f);
        }
        // Leaving passengers get off at the drop-off only, through the door that opened.
        const bool dropOff = c.stand == DropOff;
        EXPECT_EQ(d.rightRiders->ActiveSelf(), dropOff && c.side == Doors::At::Right);
        EXPECT_EQ(d.leftRiders->ActiveSelf(), dropOff && c.side == Doors::At::Left);
    }
}

TEST(Doors, TheRightRidersOfLevelTwentyStayAtTheStandWhenTheBusDrivesOn) {
    Doors d(1, 20);
    d.gm->DoMovePassengerCamEndPoint();
    d.Run(1.1);
    ASSERT_TRUE(d.rightRiders->ActiveSelf());
    // Without a parent the riders no longer follow the bus. The drive below proves it by position,
    // while the left riders, whose door stayed shut, must still hang on the bus.
    EXPECT_EQ(d.rightRiders->Parent(), nullptr);
    const glm::vec3 left = d.rightRiders->Position();
    d.Drive(10, 0);
    d.Run(1.0);
    EXPECT_TRUE(Near(d.rightRiders->Position(), left));
    EXPECT_EQ(d.leftRiders->Parent(), d.bus);
}

TEST(Doors, TheViewOfTheBusThatIsOutWinsOverAHiddenBussViewOfTheSameName) {
    // Each of the six buses carries its views; the ones on the buses left in the garage are hidden
    // and come first in the scene.
    Doors d(1, 2);
    // With the fixture's left view hidden, the only shown one is the view made below under the
    // bus. A search that took the first match whether shown or not would end at the wrong view.
    d.camLeft->SetActive(false);
    GameObject* own = nullptr;
    d.engine.Build([&] {
        own = d.MakeObject("PassengerCamLeft", d.bus, true);
        own->SetPosition({-9, 4, 3});
    });
    d.gm->DoMovePassengerCamPickupPoint();
    d.Run(1.1);
    EXPECT_EQ(d.gm->temp.Get(), own);
    EXPECT_TRUE(Near(d.camera->Position(), own->Position()));
}

TEST(Doors, ADoorClosesTenRealSecondsAfterItOpened) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "left");
        Doors d(1, 2);
        // At this scale ten seconds of frames are only 0.00001 seconds of game time, so a wait on
        // scaled time would still be running at the last check.
        d.engine.GetTime().SetTimeScale(0.000001);
        right ? d.gm->ClosingDoorRight() : d.gm->ClosingDoorLeft();
        Animator* door = (right ? d.rightDoor : d.leftDoor)->GetComponent<Animator>();
        // Despite the word Open in both names, these bools turn true when the door is to close;
        // they are still false at 9.9 seconds, while it stands open.
        const char* closing = right ? "DoorOpenAnim" : "DoorOpenLeft";
        EXPECT_TRUE(door->Enabled());
        d.Run(9.9);
        EXPECT_FALSE(door->GetBool(closing));
        d.Run(0.2);
        EXPECT_TRUE(door->GetBool(closing));
    }
}

TEST(Doors, ADoorThatShutAtOneStandOpensAgainAtTheNext) {
    using Op = void (GameManagerU::*)();
    struct Case {
        bool right;
        Op next;  // the second stand's opening: another stop, or the terminal
    };
    // Both kinds of opening are tried on each side, since either must bring a door back out of its
    // Close state and shut it again ten seconds later.
    for (const Case& c : {Case{true, &GameManagerU::ClosingDoorRight}, Case{true, &GameManagerU::OpenDoorRight},
                          Case{false, &GameManagerU::ClosingDoorLeft}, Case{false, &GameManagerU::OpenDoorLeft}}) {
        SCOPED_TRACE(c.right ? "right" : "left");
        Doors d(1, 2);
        Animator* door = (c.right ? d.rightDoor : d.leftDoor)->GetComponent<Animator>();
        c.right ? d.gm->ClosingDoorRight() : d.gm->ClosingDoorLeft();
        d.Run(10.5);
        // The door has to be shut here, or the Open check after the second call would pass on a
        // door that never closed.
        ASSERT_EQ(door->CurrentState(), "Close");
        (d.gm->*c.next)();
        d.Run(0.5);
        EXPECT_EQ(door->CurrentState(), "Open");
        d.Run(10.0);
        EXPECT_EQ(door->CurrentState(), "Close");
    }
}

TEST(Doors, HandingTheCameraBackGivesTheButtonsBack) {
    for (const bool cameraShown : {true, false}) {
        SCOPED_TRACE(cameraShown ? "follow camera" : "camera hidden");
        Doors d(1, 2);
        const glm::vec3 before = d.camera->Position();
        d.gm->DoMovePassengerCamPickupPoint();
        d.Run(1.1);
        // The buttons are switched off by hand, so finding them on afterwards can only be the work
        // of the call under test. They are checked before another frame runs: they do not wait for
        // the camera to arrive.
        for (Button* b : {d.respawn, d.pause, d.video}) b->interactable = false;
        if (!cameraShown) d.camera->SetActive(false);
        d.gm->BringCamtoOriginalposition();
        for (Button* b : {d.respawn, d.pause, d.video}) EXPECT_TRUE(b->interactable);
        d.Run(1.1);
        // The follow camera takes it back by its own motion; without it the saved pose comes back.
        EXPECT_EQ(d.follow->Enabled(), cameraShown);
        EXPECT_EQ(Near(d.camera->Position(), before), !cameraShown);
    }
}

TEST(Doors, AWonRaceRidesTheCameraToTheFinishView) {
    Doors d(3, 2);
    GameObject* finish = nullptr;
    d.engine.Build([&] {
        finish = d.MakeObject("FinishView", nullptr, true);
        finish->SetPosition({3, 4, 5});
        finish->AddComponent<FinishCam>();
    });
    d.Run(kStep);
    d.gm->DoMoveFinishCam();
    EXPECT_FALSE(d.follow->Enabled());
    // The camera becomes a child of the bus at once, yet its position after the ride is still
    // compared with the finish view, which has no parent.
    EXPECT_EQ(d.camera->Parent(), d.bus);
    EXPECT_TRUE(d.gm->FirewoksObj->ActiveSelf());
    d.Run(1.1);
    EXPECT_TRUE(Near(d.camera->Position(), finish->Position()));
}

struct Tutorial : testing::SessionFixture {
    std::vector<GameObject*> t;
    GameObject* panel = nullptr;
    Button* next = nullptr;
    Minimap* map = nullptr;
    MinimapMarker* standMarker = nullptr;

    explicit Tutorial(int mode) {
        ChooseLevel(mode, 1);
        engine.Build([&] {
            gm = &engine.CreateObject("GameManager").AddComponent<GameManagerU>();
            panel = MakeObject("TutorialPanel", nullptr, true);
            next = &panel->AddComponent<Button>();
            gm->TutorialPanel = panel;
            // All eleven entries share one name and are told apart by index alone. Entry 0 is the
            // only one shown at the start.
            for (int k = 0; k < 11; ++k) {
                t.push_back(MakeObject("Step", panel, k == 0));
                gm->TutorialObjects.emplace_back(t.back());
            }
            gm->MapArrowPointer = MakeObject("MapArrowPointer", panel, false);
            gm->engineBtn = MakeObject("engineBtn", nullptr, false);
            gm->UItoHide = MakeObject("UItoHide", nullptr, false);
            GameObject* canvas = MakeObject("MiniMap", nullptr, false);
            // Each mode has its own canvas field on the controller, so only the one for the chosen
            // mode is filled.
            map = &MakeObject("Map", canvas, true)->AddComponent<Minimap>();
            (mode == 1 ? gm->MinimaPCanvasCity : gm->MiniMapCanvasKestrune) = canvas;
            GameObject* stand = MakeObject("stand 1", nullptr, true);
            stand->SetTag("stand");
            standMarker = &stand->AddComponent<MinimapMarker>();
            // The marker starts disabled, so the closing test can tell that the controller enabled
            // it.
            standMarker->SetEnabled(false);
        });
        engine.Frame(kStep);
        // The set-up hides the map until the level starts; the tutorial starts with the panel up.
        panel->SetActive(true);
    }

    // Lists the indices of the shown entries in rising order, such as "1,8", or an empty string
    // when none is shown.
    std::string ShownEntries() const {
        std::string out;
        for (std::size_t k = 0; k < t.size(); ++k)
            if (t[k]->ActiveSelf()) out += (out.empty() ? "" : ",") + std::to_string(k);
        return out;
    }
};

TEST(TutorialSteps, EachPressShowsTheNextStepAndTheSixthChangesNothing) {
    struct Step {
        const char* shown;
        bool arrow;
        bool engine;
        bool interactable;
    };
    // Each row is the whole state after one press, so an entry left over from the step before
    // fails the comparison. From the fourth press on the button is off; the later presses still
    // work because the test calls the method directly.
    const Step steps[] = {
        {"1,8", false, false, true},   {"2,3", false, false, true}, {"4,5", false, false, true},
        {"10", true, false, false},    {"6,7", false, true, false}, {"6,7", false, true, false},
    };
    for (const bool highway : {false, true}) {
        SCOPED_TRACE(highway ? "highway" : "classic");
        Tutorial tut(highway ? 2 : 1);
        for (std::size_t k = 0; k < std::size(steps); ++k) {
            SCOPED_TRACE("press " + std::to_string(k + 1));
            highway ? tut.gm->ContinueTutorialHighway() : tut.gm->ContinueTutorial();
            EXPECT_EQ(tut.ShownEntries(), steps[k].shown);
            EXPECT_EQ(tut.gm->MapArrowPointer->ActiveSelf(), steps[k].arrow);
            EXPECT_EQ(tut.gm->engineBtn->ActiveSelf(), steps[k].engine);
            EXPECT_EQ(tut.next->interactable, steps[k].interactable);
            // Index 3 is the fourth press. Full screen is set here so that the fifth press has
            // something to undo.
            if (k == 3) {
                EXPECT_TRUE(tut.map->Owner().Visible()) << "the map step shows the map";
                tut.map->SetFullScreen(true);  // the player taps it
            }
        }
        // Only the highway variant puts the map back to its corner at the last step.
        EXPECT_EQ(tut.map->IsFullScreen(), !highway);
    }
}

TEST(TutorialSteps, ClosingItHandsTheScreenBack) {
    Tutorial tut(1);
    // Five presses reach the last step, with entries 6 and 7 shown, which closing must hide.
    for (int k = 0; k < 5; ++k) tut.gm->ContinueTutorial();
    tut.map->SetFullScreen(true);
    tut.gm->DisAbletutorial();
    EXPECT_FALSE(tut.panel->ActiveSelf());
    EXPECT_FALSE(tut.t[6]->ActiveSelf());
    EXPECT_FALSE(tut.t[7]->ActiveSelf());
    EXPECT_TRUE(tut.gm->UItoHide->ActiveSelf());
    EXPECT_TRUE(tut.map->Owner().Visible());
    EXPECT_FALSE(tut.map->IsFullScreen());
    EXPECT_TRUE(tut.standMarker->Enabled());
}

}  // namespace
}  // namespace vt::doors_test
