#pragma once

// The finish line. The first bus across decides the race: the player's bus first wins it (held
// where it crossed, then the win banner, the finish view and the fireworks, and the level paid
// 6 s after the crossing); the opponent first loses it (the lose banner slides in and out, then
// the level has failed).

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/RectTransform.h"

namespace vt {

class Collider;
class TweenSystem;

class PositionCounter : public Component {
public:
    Handle<GameObject> Steeringwheel;
    bool stop = false;
    Handle<RectTransform> YouWon;
    Handle<RectTransform> YouLose;
    // Buses across the line in this race.
    static inline int FinishCounter = 0;

    // Where the banners go: across the screen's middle, and up out of sight.
    static constexpr float kBannerInX = 0.0f;
    static constexpr float kBannerOutY = 691.0f;
    static constexpr double kBannerSlide = 0.3;   // seconds
    static constexpr double kBannerHold = 2.0;    // seconds of real time
    static constexpr double kWinDelay = 1.0;      // seconds of real time, crossing to banner
    static constexpr double kWinToReward = 5.0;   // seconds of real time, banner to pay
    static constexpr float kHoldVelocityShare = 0.0001f;

    PositionCounter();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Game time at which each racer crossed the line; negative until it has.
    double PlayerCrossedAt() const { return playerCrossedAt_; }
    double OpponentCrossedAt() const { return opponentCrossedAt_; }
    // The player's place across the line (1 won, 2 lost, more: the race was already decided); 0
    // before it crosses.
    int PlayerPlace() const { return playerPlace_; }

private:
    void HoldPlayersBus();
    void SlideBanner(RectTransform& banner, glm::vec2 to, std::function<void()> then);
    Routine LevelCompletedWithDelay();
    Routine MoveYouWonText();
    Routine MoveYouLoseText();

    // A bus is counted at its first crossing only: one backing out over the line and in again is
    // not a second racer home.
    std::vector<Handle<GameObject>> crossed_;
    double playerCrossedAt_ = -1.0;
    double opponentCrossedAt_ = -1.0;
    int playerPlace_ = 0;
};

}  // namespace vt
