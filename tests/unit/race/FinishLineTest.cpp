// The reveal volumes and the finish line: the markers and the banner ad, the race decided by who
// crosses first (a dead heat in one frame too), and what the player sees after it.

#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/RectTransform.h"
#include "race/BannerShow.h"
#include "race/PositionCounter.h"
#include "services/AdsManager.h"

namespace vt {
namespace {

using test::RaceFixture;

constexpr glm::vec2 kParked{1600, 220};

struct FinishFixture : RaceFixture {
    PositionCounter* line = nullptr;
    RectTransform* won = nullptr;
    RectTransform* lose = nullptr;
    PositionManager* player = nullptr;
    PositionManager* opponent = nullptr;
    Rigidbody* playerBody = nullptr;

    FinishFixture() {
        player = &AddRacer("Bus", "Player", 100, 4.5f);
        opponent = &AddRacer("AIBus", "AI", 100, -4.5f);
        engine.Build([&] {
            playerBody = &player->Owner().AddComponent<Rigidbody>();
            playerBody->SetUseGravity(false);
            playerBody->SetMass(9000);
            player->Owner().AddComponent<VehicleController>();
            won = &engine.CreateObject("YouWon").AddComponent<RectTransform>();
            lose = &engine.CreateObject("YouLose").AddComponent<RectTransform>();
            won->anchoredPosition = lose->anchoredPosition = kParked;
            GameObject& finish = engine.CreateObject("Finish");
            finish.SetPosition({0, 0, 500});
            auto& box = finish.AddComponent<BoxCollider>();
            box.size = {22, 5, 3};
            box.isTrigger = true;
            line = &finish.AddComponent<PositionCounter>();
            line->YouWon = won;
            line->YouLose = lose;
        });
        Frames(1);
    }

    void Cross(PositionManager& racer) { line->OnTriggerEnter(*racer.GetComponent<Collider>()); }
};

TEST(PositionCounter, TheCountStartsAgainWithEachFinishLine) {
    PositionCounter::FinishCounter = 5;
    FinishFixture f;
    EXPECT_EQ(PositionCounter::FinishCounter, 0);
}

// Whoever is told first decides, in one frame as in two: the player first wins, second loses.
TEST(PositionCounter, TheFirstBusAcrossDecidesTheRace) {
    struct Case {
        const char* what;
        bool playerFirst;
        bool sameFrame;
    };
    const Case cases[] = {
        {"the player first", true, false},
        {"the opponent first", false, false},
        {"a dead heat, the player told first", true, true},
        {"a dead heat, the opponent told first", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinishFixture f;
        PositionManager& first = c.playerFirst ? *f.player : *f.opponent;
        PositionManager& second = c.playerFirst ? *f.opponent : *f.player;
        f.Cross(first);
        if (!c.sameFrame) f.Frames(1);
        f.Cross(second);
        EXPECT_EQ(PositionCounter::FinishCounter, 2);
        EXPECT_EQ(f.line->PlayerPlace(), c.playerFirst ? 1 : 2);
        f.Run(8.0);
        EXPECT_EQ(f.session->completed, c.playerFirst ? 1 : 0);
        EXPECT_EQ(f.session->rewards, c.playerFirst ? 1 : 0);
        EXPECT_EQ(f.session->failed, c.playerFirst ? 0 : 1);
        EXPECT_EQ(f.session->finishCams, c.playerFirst ? 1 : 0);
    }
}

// A bus that backs out over the line and crosses it again is not a second bus home: an opponent
// doing so before the player still leaves the player second, and the race lost.
TEST(PositionCounter, ABusIsCountedAtItsFirstCrossingOnly) {
    FinishFixture f;
    f.Cross(*f.opponent);
    f.Frames(5);
    f.Cross(*f.opponent);
    EXPECT_EQ(PositionCounter::FinishCounter, 1);
    f.Cross(*f.player);
    f.Cross(*f.player);
    EXPECT_EQ(PositionCounter::FinishCounter, 2);
    f.Run(4.0);
    EXPECT_EQ(f.session->failed, 1);
}

TEST(PositionCounter, OnlyTheRacersAreCounted) {
    FinishFixture f;
    GameObject* car = nullptr;
    f.engine.Build([&] {
        car = &f.engine.CreateObject("Car");
        car->SetTag("car1");
        car->AddComponent<BoxCollider>();
    });
    f.line->OnTriggerEnter(*car->GetComponent<Collider>());
    EXPECT_EQ(PositionCounter::FinishCounter, 0);
    f.Cross(*f.player);
    EXPECT_EQ(f.line->PlayerPlace(), 1);
}

// Crossing first: the bus is held at once; 1 s on the finish view, the win banner sliding in
// over 0.3 s, the bus frozen and the fireworks; the banner leaves upwards 2 s after it is in; 6 s
// after the crossing the level is paid and complete.
TEST(PositionCounter, AWonRaceHoldsTheBusThenShowsTheWinAndPaysSixSecondsAfterTheCrossing) {
    FinishFixture f;
    f.playerBody->SetVelocity({0, 0, 25});
    const double crossed = f.engine.GetTime().RealTime();
    f.Cross(*f.player);
    EXPECT_TRUE(f.line->stop);
    f.Frames(2);
    EXPECT_LT(f.playerBody->Velocity().z, 0.5f);
    EXPECT_FALSE(f.player->GetComponent<VehicleController>()->engineRunning);
    f.Run(0.9);
    EXPECT_EQ(f.session->finishCams, 0);
    EXPECT_FALSE(f.playerBody->IsKinematic());
    f.Run(0.2);
    EXPECT_FALSE(f.line->stop);
    EXPECT_EQ(f.session->finishCams, 1);
    EXPECT_NEAR(f.session->finishCamAt - crossed, 1.0, 0.05);
    EXPECT_FALSE(f.session->uiGrp->ActiveSelf());
    EXPECT_FALSE(f.session->gamePlayPanel->ActiveSelf());
    EXPECT_TRUE(f.playerBody->IsKinematic());
    EXPECT_TRUE(f.session->fireworks->GetComponent<AudioSource>()->IsPlaying());
    EXPECT_GT(f.won->anchoredPosition.x, 0.0f);
    f.Run(0.3);
    EXPECT_NEAR(f.won->anchoredPosition.x, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(f.won->anchoredPosition.y, kParked.y);
    f.Run(2.1);
    EXPECT_LT(f.won->anchoredPosition.y, PositionCounter::kBannerOutY);
    f.Run(0.4);
    EXPECT_FLOAT_EQ(f.won->anchoredPosition.y, PositionCounter::kBannerOutY);
    EXPECT_EQ(f.session->completed, 0);
    f.Run(2.4);
    EXPECT_EQ(f.session->completed, 1);
    EXPECT_EQ(f.session->rewards, 1);
    EXPECT_NEAR(f.session->completedAt - crossed, 6.0, 0.05);
    EXPECT_EQ(f.session->failed, 0);
    EXPECT_FLOAT_EQ(f.lose->anchoredPosition.x, kParked.x);
}

// Crossing second: the lose banner slides in over 0.3 s, stays 2 s, slides out over 0.3 s with
// the driving screen back, and then the level has failed.
TEST(PositionCounter, ALostRaceSlidesTheLoseBannerInAndOutThenFails) {
    FinishFixture f;
    f.Cross(*f.opponent);
    f.Frames(3);
    const double crossed = f.engine.GetTime().RealTime();
    f.Cross(*f.player);
    EXPECT_FALSE(f.line->stop);
    EXPECT_FALSE(f.session->uiGrp->ActiveSelf());
    EXPECT_FALSE(f.session->gamePlayPanel->ActiveSelf());
    f.Run(0.32);
    EXPECT_NEAR(f.lose->anchoredPosition.x, 0.0f, 1e-3f);
    f.Run(1.9);
    EXPECT_FALSE(f.session->gamePlayPanel->ActiveSelf());
    f.Run(0.2);
    EXPECT_TRUE(f.session->gamePlayPanel->ActiveSelf());
    EXPECT_EQ(f.session->failed, 0);
    f.Run(0.4);
    EXPECT_FLOAT_EQ(f.lose->anchoredPosition.y, PositionCounter::kBannerOutY);
    EXPECT_EQ(f.session->failed, 1);
    EXPECT_NEAR(f.session->failedAt - crossed, 2.6, 0.05);
    f.Run(5.0);
    EXPECT_EQ(f.session->failed, 1);
    EXPECT_EQ(f.session->completed, 0);
    EXPECT_EQ(f.session->finishCams, 0);
    EXPECT_FALSE(f.playerBody->IsKinematic());
    EXPECT_FLOAT_EQ(f.won->anchoredPosition.x, kParked.x);
}

struct RevealFixture : RaceFixture {
    adsManager* ads = nullptr;
    BannerShow* reveal = nullptr;
    PositionManager* player = nullptr;
    PositionManager* opponent = nullptr;

    RevealFixture() {
        player = &AddRacer("Bus", "Player", 10, 4.5f);
        opponent = &AddRacer("AIBus", "AI", 10, -4.5f);
        engine.Build([&] {
            ads = &engine.CreateObject("Ads").AddComponent<adsManager>();
            GameObject& volume = engine.CreateObject("BannerShow");
            volume.SetPosition({0, 0, 40});
            auto& box = volume.AddComponent<BoxCollider>();
            box.size = {22, 5, 4};
            box.isTrigger = true;
            reveal = &volume.AddComponent<BannerShow>();
        });
        Frames(1);
        ads->isBannerVisible = false;
    }

    void Pass(PositionManager& racer) { reveal->OnTriggerEnter(*racer.GetComponent<Collider>()); }
    static bool MarkerOn(const PositionManager& racer) { return racer.positonDisplay_Object->Enabled(); }
};

TEST(BannerShow, EachBusShowsItsOwnMarkerAndThePlayersFirstPassAsksForTheBannerOnce) {
    RevealFixture f;
    ASSERT_FALSE(f.MarkerOn(*f.player));
    ASSERT_FALSE(f.MarkerOn(*f.opponent));
    f.Pass(*f.opponent);
    EXPECT_TRUE(f.MarkerOn(*f.opponent));
    EXPECT_FALSE(f.MarkerOn(*f.player));
    EXPECT_FALSE(f.ads->isBannerVisible);
    f.Pass(*f.player);
    EXPECT_TRUE(f.MarkerOn(*f.player));
    EXPECT_TRUE(f.reveal->showBanner);
    EXPECT_TRUE(f.ads->isBannerVisible);
    // Hidden since by something else, the banner is not asked for again at a second pass.
    f.ads->isBannerVisible = false;
    f.Pass(*f.player);
    EXPECT_FALSE(f.ads->isBannerVisible);
}

TEST(BannerShow, AnythingButARacingBusPassesUnseen) {
    RevealFixture f;
    GameObject* car = nullptr;
    f.engine.Build([&] {
        car = &f.engine.CreateObject("Car");
        car->SetTag("car1");
        car->AddComponent<BoxCollider>();
    });
    f.reveal->OnTriggerEnter(*car->GetComponent<Collider>());
    EXPECT_FALSE(f.reveal->showBanner);
    EXPECT_FALSE(f.ads->isBannerVisible);
    EXPECT_FALSE(f.MarkerOn(*f.player));
    EXPECT_FALSE(f.MarkerOn(*f.opponent));
}

}  // namespace
}  // namespace vt
