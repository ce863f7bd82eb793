#pragma once

// A bus with its trigger rules on open ground (no ground at all: it floats, so it keeps the speed
// it is given), a level session that records what the rules ask of it, and volumes and bodies by
// tag that the bus meets. One physics step a frame.

#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "core/RunValues.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "route/LevelSession.h"
#include "route/PassengerTrigger.h"
#include "route/RouteTypes.h"
#include "tests/support/ScratchApp.h"

namespace vt::test {

// The session's side of the route interface: its screens' objects by field name, its clock, and
// a count of each outcome asked for.
class RecordingSession : public Component, public LevelSession {
public:
    std::map<std::string, Handle<GameObject>, std::less<>> objects;
    float levelTime = 0.0f;
    int failed = 0;
    int completed = 0;
    int rewards = 0;

    void Awake() override { MakeCurrent(*this); }
    void showLevelFailed() override { ++failed; }
    void showlevelComplete() override { ++completed; }
    void CallRewardCoroutine() override { ++rewards; }
    void LevelComp() override {}
    bool StartSessionRoutine(std::string_view) override { return false; }
    void HideMiniMapCanvas() override {}
    float SessionLevelTime() const override { return levelTime; }
    // The bus's own rules move no camera and keep no rider.
    void DoMovePassengerCamPickupPoint() override {}
    void DoMovePassengerCamEndPoint() override {}
    void BringCamtoOriginalposition() override {}
    void DoMoveFinishCam() override {}
    void SetFemaleTalking(bool) override {}
    GameObject* SessionObject(std::string_view field) const override {
        auto it = objects.find(field);
        return it == objects.end() ? nullptr : it->second.Get();
    }
    GameObject* SessionObjectAt(std::string_view, std::size_t) const override { return nullptr; }
};

struct BusFixture : ScratchApp {
    static constexpr double kStep = 0.02;

    RecordingSession* session = nullptr;
    GameObject* bus = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* vehicle = nullptr;
    PassengerTrigger* trigger = nullptr;
    Image* fuel = nullptr;
    Text* totalScore = nullptr;
    Image* health = nullptr;

    explicit BusFixture(int classicLevel = 1, int mode = 1) {
        ResetRouteStatics();
        RunValues::ResetForNewRun();
        RunValues::CurrentModeSelected = mode;
        RunValues::currentLevel = classicLevel;
        engine.Build([&] {
            GameObject& gm = engine.CreateObject("GameManager");
            session = &gm.AddComponent<RecordingSession>();
            fuel = &Ui<Image>("fuelImage");
            fuel->SetFillAmount(0.5f);
            totalScore = &Ui<Text>("TotalScore");
            Panel("GamePlayPanel", true);
            Panel("levelFailedPanel", false);

            bus = &engine.CreateObject("Bus");
            bus->SetTag("Player");
            body = &bus->AddComponent<Rigidbody>();
            body->SetMass(5000.0f);
            body->SetUseGravity(false);
            bus->AddComponent<BoxCollider>().size = {2.5f, 3.0f, 12.0f};
            vehicle = &bus->AddComponent<VehicleController>();
            trigger = &bus->AddComponent<PassengerTrigger>();
            health = &Hud<Image>("HealthBarforBus");
            trigger->HealthBarforBus = health;
            trigger->ShowCashDeductParent = &Hud("ShowCashDeductParent", false);
            trigger->showCashDeductText = &Hud<Text>("showCashDeductText");
            trigger->CoinBonusText = &Hud<Text>("CoinBonusText");
            trigger->coinsCountText = &Hud<Text>("coinsCountText");
            trigger->CashCountText = &Hud<Text>("CashCountText");
            trigger->CheckpointsCounter = &Hud<Text>("CheckpointsCounter");
            trigger->ParkingImage = &Hud<Image>("ParkingImage");
            for (auto [field, name] : {std::pair{&PassengerTrigger::RefuelCompleted, "RefuelCompleted"},
                                       {&PassengerTrigger::OverSpeedText, "OverSpeedText"},
                                       {&PassengerTrigger::SpeedLimitText, "SpeedLimitText"},
                                       {&PassengerTrigger::DollarLogo, "DollarLogo"},
                                       {&PassengerTrigger::waitASecond, "waitASecond"},
                                       {&PassengerTrigger::MainBG, "MainBG"},
                                       {&PassengerTrigger::TimerBG, "TimerBG"},
                                       {&PassengerTrigger::HealthBar, "HealthBar"}})
                trigger->*field = &Hud(name, false);
        });
        engine.Frame(kStep);
    }
    ~BusFixture() {
        ResetRouteStatics();
        RunValues::ResetForNewRun();
    }
    BusFixture(const BusFixture&) = delete;
    BusFixture& operator=(const BusFixture&) = delete;

    // A screen object of the session, under the session's field name.
    GameObject& Panel(const char* field, bool shown) {
        GameObject& o = engine.CreateObject(field);
        o.SetActive(shown);
        session->objects[field] = &o;
        return o;
    }
    template <class T>
    T& Ui(const char* field) {
        return Panel(field, true).AddComponent<T>();
    }
    // An object of the bus's own HUD.
    GameObject& Hud(const char* name, bool shown = true) {
        GameObject& o = engine.CreateObject(name);
        o.SetActive(shown);
        return o;
    }
    template <class T>
    T& Hud(const char* name) {
        return Hud(name, true).AddComponent<T>();
    }

    // A trigger volume of that tag, made around the bus: the bus enters it at the next step.
    GameObject& Volume(const char* tag) {
        GameObject* made = nullptr;
        engine.Build([&] {
            made = &engine.CreateObject(std::string("Volume-") + tag);
            made->SetTag(tag);
            made->SetPosition(bus->Position());
            auto& box = made->AddComponent<BoxCollider>();
            box.size = {20, 20, 40};
            box.isTrigger = true;
        });
        return *made;
    }
    GameObject& Enter(const char* tag) {
        GameObject& v = Volume(tag);
        engine.Frame(kStep);
        return v;
    }
    void Leave(GameObject& volume) {
        volume.SetActive(false);
        engine.Frame(kStep);
    }

    // A body of that tag touching the bus's side, carried in at the next step.
    GameObject& Touch(const char* tag, bool kinematic = true) {
        GameObject* made = nullptr;
        engine.Build([&] {
            made = &engine.CreateObject(std::string("Body-") + tag);
            made->SetTag(tag);
            made->SetPosition(bus->Position() + glm::vec3(1.6f, 0, 0));
            made->AddComponent<BoxCollider>().size = {1, 1, 1};
            made->AddComponent<Rigidbody>().SetIsKinematic(kinematic);
        });
        engine.Frame(kStep);
        return *made;
    }
    // One hit by a body of that tag, which then goes away.
    void Hit(const char* tag) {
        GameObject& o = Touch(tag);
        engine.Destroy(o);
        engine.Frame(kStep);
    }

    // The bus rolling forward at this speed as its controller reads it, to the last bit where a
    // float has it (55 and 10 do).
    void Speed(float kmh) {
        float v = kmh / 3.6f;
        body->SetVelocity({0, 0, v});
        for (int i = 0; i < 64 && vehicle->Speed() != kmh; ++i) {
            v = std::nextafter(v, vehicle->Speed() < kmh ? 1e9f : 0.0f);
            body->SetVelocity({0, 0, v});
        }
        ASSERT_NEAR(vehicle->Speed(), kmh, 1e-4f);
    }

    void Seconds(double s, double step = kStep) {
        const int n = static_cast<int>(std::lround(s / step));
        for (int i = 0; i < n; ++i) engine.Frame(step);
    }

    int Cash() const { return prefs.GetInt("TotalCash"); }
    void SetCash(int cash) { prefs.SetInt("TotalCash", cash); }
    // What storage holds, as a new run of the app would read it.
    int StoredCash() {
        Prefs copy(PrefsFile(), app.GetLog());
        return copy.GetInt("TotalCash", -1);
    }
    const std::string& Message() const { return trigger->showCashDeductText.Get()->text; }
    bool BoxShown() const { return trigger->ShowCashDeductParent.Get()->ActiveSelf(); }
};

}  // namespace vt::test
