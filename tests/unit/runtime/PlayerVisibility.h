#pragma once

// The promise every player component keeps with its object's visibility (animations, particle
// effects, sound sources): hiding stops it and it takes no orders while hidden; showing again
// starts the ones that start by themselves afresh and leaves the others stopped.

#include <gtest/gtest.h>

#include <functional>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/HeadlessHost.h"

namespace vt::test {

// Two players of one kind on a panel, one to start by itself and one to wait to be asked.
template <class Player>
struct PlayersOnAPanel {
    GameObject* panel = nullptr;
    Player* automatic = nullptr;
    Player* manual = nullptr;

    // Made in one build, as a scene file makes them: `setUp` gives both their fields before any
    // hook of theirs runs.
    PlayersOnAPanel(Engine& engine, const std::function<void(Player& automatic, Player& manual)>& setUp) {
        engine.Build([&] {
            panel = &engine.CreateObject("Panel");
            automatic = &engine.CreateObject("Automatic", panel).template AddComponent<Player>();
            manual = &engine.CreateObject("Manual", panel).template AddComponent<Player>();
            setUp(*automatic, *manual);
        });
    }
};

// One that starts by itself when shown.
struct AutomaticPlayer {
    std::function<bool()> playing;  // anything of its own at all
    std::function<double()> time;   // how far into what it plays
};

// One that plays only when asked.
struct ManualPlayer {
    std::function<bool()> playing;
    std::function<void()> play;
    std::function<void()> askWhileHidden = {};  // empty: play
};

// Both under `panel`, shown, the automatic one already going and the manual one not yet asked.
inline void ExpectHidingStopsAndShowingRestarts(HeadlessHost& host, GameObject& panel, const AutomaticPlayer& automatic,
                                                const ManualPlayer& manual) {
    EXPECT_TRUE(automatic.playing());
    EXPECT_FALSE(manual.playing());
    manual.play();
    host.RunFrames(2);

    panel.SetActive(false);
    EXPECT_FALSE(automatic.playing());
    EXPECT_FALSE(manual.playing());
    (manual.askWhileHidden ? manual.askWhileHidden : manual.play)();
    EXPECT_FALSE(manual.playing()) << "ignored while hidden";

    panel.SetActive(true);
    EXPECT_TRUE(automatic.playing());
    EXPECT_EQ(automatic.time(), 0.0) << "from the start";
    EXPECT_FALSE(manual.playing());
}

}  // namespace vt::test
