#pragma once

// A straight track north (+z) with a waypoint every 100 m, racing buses placed on it by hand (no
// physics moves them unless a test gives one a body), and a level session that counts what the
// race asks of it. One frame is one physics step.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/RunValues.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"
#include "race/PositionManager.h"
#include "race/RaceTypes.h"
#include "race/WaypointsContainer.h"
#include "route/LevelSession.h"
#include "tests/support/ScratchApp.h"

namespace vt::test {

inline constexpr double kRaceFrame = 0.02;
inline const glm::vec4 kFirstLook{1, 0.8f, 0.1f, 1};
inline const glm::vec4 kSecondLook{0.9f, 0.1f, 0.1f, 1};

// The session's side: the objects of its record the finish line shows and hides, and a count of
// each call, with the game time of the last.
class RaceSession : public Component, public LevelSession {
public:
    Handle<GameObject> uiGrp, gamePlayPanel, fireworks;
    int failed = 0, completed = 0, rewards = 0, finishCams = 0;
    double failedAt = -1.0, completedAt = -1.0, finishCamAt = -1.0;

    void Awake() override { MakeCurrent(*this); }
    void showLevelFailed() override {
        ++failed;
        failedAt = GetTime().RealTime();
    }
    void showlevelComplete() override {
        ++completed;
        completedAt = GetTime().RealTime();
    }
    void CallRewardCoroutine() override { ++rewards; }
    void LevelComp() override {}
    bool StartSessionRoutine(std::string_view) override { return false; }
    void HideMiniMapCanvas() override {}
    float SessionLevelTime() const override { return 0.0f; }
    void DoMovePassengerCamPickupPoint() override {}
    void DoMovePassengerCamEndPoint() override {}
    void BringCamtoOriginalposition() override {}
    void DoMoveFinishCam() override {
        ++finishCams;
        finishCamAt = GetTime().RealTime();
    }
    void SetFemaleTalking(bool) override {}
    GameObject* SessionObject(std::string_view field) const override {
        if (field == "UIGrp") return uiGrp.Get();
        if (field == "GamePlayPanel") return gamePlayPanel.Get();
        if (field == "FireworksSounds") return fireworks.Get();
        return nullptr;
    }
    GameObject* SessionObjectAt(std::string_view, std::size_t) const override { return nullptr; }
};

struct RaceFixture : ScratchApp {
    RaceSession* session = nullptr;
    GameObject* track = nullptr;

    RaceFixture() {
        ResetRaceStatics();
        RunValues::ResetForNewRun();
        engine.Build([&] {
            GameObject& gm = engine.CreateObject("GameManager");
            session = &gm.AddComponent<RaceSession>();
            session->uiGrp = &engine.CreateObject("UIGrp");
            session->gamePlayPanel = &engine.CreateObject("GamePlayPanel");
            GameObject& sound = engine.CreateObject("FireworksSounds");
            sound.AddComponent<AudioSource>().clip = std::make_shared<const AudioClip>(AudioClip{"Fireworks", 10.0});
            session->fireworks = &sound;
            track = &engine.CreateObject("RaceTrack");
            track->AddComponent<WaypointsContainer>();
            for (int k = 1; k <= 8; ++k)
                engine.CreateObject("WP" + std::to_string(k), track).SetPosition({0, 0, 100.0f * k});
        });
    }
    ~RaceFixture() { ResetRaceStatics(); }
    RaceFixture(const RaceFixture&) = delete;
    RaceFixture& operator=(const RaceFixture&) = delete;

    // A racing bus at z, with its marker hidden as the scenes have it.
    PositionManager& AddRacer(const char* name, const char* tag, float z, float x = 0.0f) {
        PositionManager* racer = nullptr;
        engine.Build([&] {
            GameObject& bus = engine.CreateObject(name);
            bus.SetTag(tag);
            bus.SetPosition({x, 0.5f, z});
            bus.AddComponent<BoxCollider>().size = {2.5f, 3, 12};
            GameObject& marker = engine.CreateObject("PositionMarker", &bus);
            auto& look = marker.AddComponent<MeshRenderer>();
            look.SetEnabled(false);
            racer = &bus.AddComponent<PositionManager>();
            racer->positions_Material = {kFirstLook, kSecondLook};
            racer->positonDisplay_Object = &look;
        });
        return *racer;
    }

    void Run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += kRaceFrame) engine.Frame(kRaceFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kRaceFrame);
    }
};

}  // namespace vt::test
