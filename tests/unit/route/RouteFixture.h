#pragma once

// A small route for the stop tests: a session with the HUD objects the stands grey out and fill,
// the player's bus (a body tagged "Player" with its doors, seated and leaving passengers), the
// gas and brake pedals, the passenger-view markers, and stops or an end stand placed ahead of the
// bus on a straight road. The bus drives in under its own speed; the physics finds the entry.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/controls/DrivingControls.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "route/EndStand.h"
#include "route/PosDetect.h"
#include "route/StopCompanions.h"
#include "route/pickupPoints.h"
#include "tests/unit/session/SessionFixture.h"

namespace vt::testing {

inline constexpr double kStep = 0.02;  // one physics step a frame

inline AnimatorControllerRef DoorMachine() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"DoorOpenAnim", false}, {"DoorOpenLeft", false}, {"reverseAnim", false}};
    c->states = {{"Open", "open", 1.0, false}, {"Close", "close", 1.0, false}};
    c->transitions = {{"Open", "DoorOpenAnim", true, false, "Close"}, {"Open", "DoorOpenLeft", true, false, "Close"}};
    return c;
}

struct RouteFixture : SessionFixture {
    GameObject* bus = nullptr;
    GameObject* rightDoor = nullptr;
    GameObject* leftDoor = nullptr;
    GameObject* seated = nullptr;
    GameObject* rightRiders = nullptr;
    GameObject* leftRiders = nullptr;
    GameObject* camera = nullptr;
    GameObject* camLeft = nullptr;
    GameObject* camRight = nullptr;
    GameObject* parkingSprite = nullptr;
    Image* parking = nullptr;
    PedalHandler* gas = nullptr;
    PedalHandler* brake = nullptr;
    Button* respawn = nullptr;
    Button* pause = nullptr;
    Button* video = nullptr;
    std::vector<GameObject*> buses;  // BusesToEnable; the player's is entry 1

    // The session and the bus, for a level of a mode; the stands come with AddStop / AddEndStand.
    RouteFixture(int mode, int level) {
        ChooseLevel(mode, level);
        // Time enough that a timed level does not run out under the test.
        RunValues::currentTime = 900.0f;
        prefs.SetInt("SelectedPlayer", 1);
        engine.Build([&] {
            gm = &engine.CreateObject("GameManager").AddComponent<GameManagerU>();
            parkingSprite = MakeObject("ParkingSprite", nullptr, false);
            gm->ParkingSprite = parkingSprite;
            respawn = &MakeObject("RespawnBtn", nullptr, true)->AddComponent<Button>();
            pause = &MakeObject("PauseBtn", nullptr, true)->AddComponent<Button>();
            GameObject* watch = MakeObject("watchVideoBtn", nullptr, true);
            video = &watch->AddComponent<Button>();
            gm->RespawnBtn = respawn;
            gm->PauseBtn = pause;
            gm->watchVideoBtn = watch;
            for (ObjectRef* panel : {&gm->TimerText, &gm->CountDownTimer, &gm->RobbersAlert, &gm->RewardPanel,
                                     &gm->levelCompletePanel, &gm->levelFailedPanel, &gm->BrakeFailedNotify,
                                     &gm->CoinsTaskCompleteMsg, &gm->CashTaskCompleteMsg, &gm->checkpostTaskMsg,
                                     &gm->FirewoksObj})
                *panel = MakeObject("Panel", nullptr, false);
            GameObject* gasObj = MakeObject("GasBtn", nullptr, true);
            gas = &gasObj->AddComponent<PedalHandler>();
            gas->role = PedalHandler::Role::Gas;
            GameObject* brakeObj = MakeObject("BrakeBtn", nullptr, true);
            brake = &brakeObj->AddComponent<PedalHandler>();
            brake->role = PedalHandler::Role::Brake;
            gm->GasBtn = gasObj;
            gm->BrakeBtn = brakeObj;

            bus = MakeObject("Bus", nullptr, false);
            bus->SetTag("Player");
            bus->AddComponent<BoxCollider>().size = {2, 2, 4};
            auto& body = bus->AddComponent<Rigidbody>();
            body.SetUseGravity(false);
            auto& trigger = bus->AddComponent<PassengerTrigger>();
            GameObject* parkingObj = MakeObject("ParkingImage", nullptr, true);
            parking = &parkingObj->AddComponent<Image>();
            parking->SetFillAmount(0.0f);
            trigger.ParkingImage = parking;
            MakeObject("Body", bus, true);
            GameObject* doors = MakeObject("Doors", bus, true);
            rightDoor = MakeObject("RightDoor", doors, true);
            rightDoor->AddComponent<Animator>().SetController(DoorMachine());
            rightDoor->AddComponent<AnimController>();
            leftDoor = MakeObject("LeftDoor", doors, true);
            leftDoor->AddComponent<Animator>().SetController(DoorMachine());
            leftDoor->AddComponent<AnimController1>();
            seated = MakeObject("Seated", bus, false);
            rightRiders = MakeObject("RightRiders", bus, false);
            leftRiders = MakeObject("LeftRiders", bus, false);
            for (int b = 0; b < 6; ++b) {
                GameObject* entry = b == 1 ? bus : MakeObject("OtherBus", nullptr, false);
                buses.push_back(entry);
                gm->BusesToEnable.emplace_back(entry);
            }

            camera = MakeObject("MainCamera", nullptr, true);
            camera->SetPosition({0, 6, -16});
            gm->MainCamera = camera;
            camLeft = MakeObject("PassengerCamLeft", nullptr, true);
            camLeft->SetPosition({-6, 2, 20});
            camLeft->SetEulerAngles({0, 90, 0});
            camRight = MakeObject("PassengerCamRight", nullptr, true);
            camRight->SetPosition({6, 2, 20});
            camRight->SetEulerAngles({0, 270, 0});
        });
        engine.Frame(kStep);
    }

    // Sets the bus rolling towards +z from where it stands.
    void Drive(float speed, float fromZ = 12.0f) {
        bus->GetComponent<Rigidbody>()->Teleport({0, 0, fromZ}, glm::quat(1, 0, 0, 0));
        bus->GetComponent<Rigidbody>()->SetVelocity({0, 0, speed});
    }

    bool Frozen() const { return bus->GetComponent<Rigidbody>()->IsKinematic(); }

    // Runs frames until the condition holds (false after `limit` seconds of game time).
    template <class F>
    bool RunUntil(F done, double limit = 30.0) {
        for (double t = 0; t < limit; t += kStep) {
            if (done()) return true;
            engine.Frame(kStep);
        }
        return done();
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) engine.Frame(kStep);
    }

    // The game time at which the last RunUntil ended.
    double Now() const { return engine.GetTime().GameTime(); }

    // A path container with two points, for the walks of a stop.
    GameObject* MakePath(int k, GameObject* parent) {
        GameObject* path = MakeObject(("Path" + std::to_string(k)).c_str(), parent, true);
        GameObject* a = MakeObject("P0", path, true);
        a->SetPosition({static_cast<float>(k), 0, 30});
        GameObject* b = MakeObject("P1", path, true);
        b->SetPosition({static_cast<float>(k), 0, 31});
        return path;
    }

    // A waiting passenger: tagged "station1", its walk switched off until the stop starts it.
    GameObject* MakePassenger(GameObject* parent) {
        GameObject* p = MakeObject("Passenger", parent, true);
        p->SetTag("station1");
        auto& follower = p->AddComponent<PathFollower>();
        follower.SetEnabled(false);
        auto& animation = p->AddComponent<Animation>();
        animation.clips = {{"idle", 1.0, WrapMode::Loop}, {"maleWalk", 1.0, WrapMode::Loop}};
        animation.defaultClip = "idle";
        return p;
    }

    struct Stop {
        GameObject* object = nullptr;
        pickupPoints* point = nullptr;
        GameObject* arrow = nullptr;
        GameObject* groups = nullptr;
        std::vector<GameObject*> paths;
        std::vector<GameObject*> passengers;  // in the waiting group of the level played
    };

    // A stop at z, with 25 waiting groups; `group` (-1 for none) holds two passengers.
    Stop AddStop(const char* name, float z, int group, bool shown = true, GameObject* next = nullptr) {
        Stop s;
        engine.Build([&] {
            s.object = MakeObject(name, nullptr, false);
            s.object->SetPosition({0, 0, z});
            s.object->SetTag("stand");
            auto& volume = s.object->AddComponent<BoxCollider>();
            volume.size = {6, 4, 6};
            volume.isTrigger = true;
            s.point = &s.object->AddComponent<pickupPoints>();
            s.point->currentpoint = s.object;
            s.point->nextpoint = next;
            s.arrow = MakeObject("Arrow", nullptr, true);
            s.point->DirectionalArrow = s.arrow;
            s.groups = MakeObject("StandPasengers", s.object, true);
            for (int g = 0; g < 25; ++g) {
                GameObject* waiting = MakeObject("Group", s.groups, false);
                if (g == group)
                    for (int k = 0; k < 2; ++k) s.passengers.push_back(MakePassenger(waiting));
            }
            s.point->StandPasengers = s.groups;
            GameObject* walks = MakeObject("Paths", s.object, true);
            for (int k = 0; k < 12; ++k) {
                s.paths.push_back(MakePath(k, walks));
                s.point->paths.emplace_back(s.paths.back());
            }
            s.object->SetActive(shown);
        });
        return s;
    }

    struct Stand {
        GameObject* object = nullptr;
        EndStand* stand = nullptr;
        GameObject* arrow = nullptr;
        AudioSource* scream = nullptr;
        GameObject* alert = nullptr;
        GameObject* fine = nullptr;
    };

    Stand AddEndStand(const char* name, float z, bool shown = true) {
        Stand s;
        engine.Build([&] {
            s.object = MakeObject(name, nullptr, false);
            s.object->SetPosition({0, 0, z});
            auto& volume = s.object->AddComponent<BoxCollider>();
            volume.size = {6, 4, 6};
            volume.isTrigger = true;
            s.stand = &s.object->AddComponent<EndStand>();
            s.arrow = MakeObject("Arrow", nullptr, true);
            s.stand->DirectionalArrow = s.arrow;
            s.scream = &MakeObject("Screams", nullptr, true)->AddComponent<AudioSource>();
            s.scream->clip = std::make_shared<const AudioClip>(AudioClip{"screams", 30.0});
            s.scream->loop = true;
            s.stand->ScreamSounds = s.scream;
            s.alert = MakeObject("alertbg", nullptr, false);
            s.stand->alertbg = s.alert;
            s.fine = MakeObject("LateArrivalfineText", nullptr, false);
            s.stand->LateArrivalfineText = s.fine;
            s.object->SetActive(shown);
        });
        return s;
    }

    // The session shows the level as won: the reward screen of a level, or the complete screen
    // of a level that has none.
    bool Won() const {
        return gm->RewardPanel->ActiveSelf() || gm->IsRoutineRunning("LevelCompleted") ||
               gm->levelCompletePanel->ActiveSelf() || gm->IsRoutineRunning("RateUsPanel");
    }
};

}  // namespace vt::testing
