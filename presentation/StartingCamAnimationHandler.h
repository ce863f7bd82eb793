#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/Image.h"

namespace vt {

// The level's opening: the camera flies three shots round the bus waiting on its start line,
// each ending in a fade to black and a jump to where the next begins, while the countdown
// pictures count down; then GO hands the level over to the player (the session starts the race
// and shows the controls and the map) and gives the camera back to the chase camera. It rides on
// the bus, so its poses frame the bus wherever the level starts.
class StartingCamAnimationHandler : public Component {
public:
    static constexpr double kShotSeconds = 3.0;  // each shot's flight
    static constexpr double kFadeSeconds = 1.0;  // each fade, out and in
    static constexpr double kShotWait = 4.0;     // from one shot's start to the next

    std::vector<Handle<GameObject>> animateTransforms;  // where each shot ends
    std::vector<Handle<GameObject>> jumpTransforms;     // where the camera jumps after each
    Handle<GameObject> target;  // the camera that is flown, with its chase camera
    Handle<Image> fadeHandlerImage;
    Handle<GameObject> InitialPos;
    Handle<GameObject> GO_object;
    Handle<GameObject> Stewardess;
    std::vector<Handle<GameObject>> CountDowns;
    // Real seconds the last countdown picture and the GO sign stay up once the race is on; 0
    // leaves them to the scene.
    float goShownFor = 0.0f;
    static inline Handle<StartingCamAnimationHandler> instance;

    StartingCamAnimationHandler();
    void Start() override;
    // Whether GO has come.
    bool Finished() const { return finished_; }
    // An intro on a shown bus that has not come to GO yet: the player has no controls until it
    // has. Checked before its first frame too, when it has yet to begin.
    static bool HoldsTheStart(const Engine& engine);
    // An intro on a shown bus, played or to play: it is the one that starts the race.
    static bool InScene(const Engine& engine);

private:
    Routine Intro();
    Routine ClearGo();
    void Shot(int i);
    void Jump(int i);
    void Fade(float alpha);
    void Go();
    void SetFollowing(bool following);
    bool HasStewardess() const;

    bool finished_ = false;
};

}  // namespace vt
