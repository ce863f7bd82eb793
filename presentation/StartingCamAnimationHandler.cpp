/*
 * Runs the level's opening as a timed routine: Intro starts three shots in turn, and each shot's
 * tweens carry it on through a fade to black and a jump to the next starting pose. The routine and
 * the tweens keep time separately and meet only through matching durations. Go ends the sequence,
 * marks it finished, starts the session's countdown and wakes the chase camera. The static queries
 * let other code ask whether an intro is present or still holding the start.
 */
#include "presentation/StartingCamAnimationHandler.h"

#include "core/RunValues.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "presentation/IntroSession.h"
#include "presentation/SmoothFollow.h"

namespace vt {

namespace {

// An index outside the list gives null, as an emptied handle does, so callers may ask for the
// picture after the last one and a scene may list fewer than expected.
GameObject* Entry(const std::vector<Handle<GameObject>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i].Get() : nullptr;
}

void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

void PlaceAt(GameObject& o, const GameObject* pose) {
    if (pose) o.SetPositionAndRotation(pose->Position(), pose->Rotation());
}

}  // namespace

StartingCamAnimationHandler::StartingCamAnimationHandler() {
    RegisterRoutine("Intro", [this] { return Intro(); });
    RegisterRoutine("ClearGo", [this] { return ClearGo(); });
}

void StartingCamAnimationHandler::Start() { StartRoutine("Intro"); }

bool StartingCamAnimationHandler::HoldsTheStart(const Engine& engine) {
    const auto* intro = engine.FindObjectOfType<StartingCamAnimationHandler>();
    // A disabled intro holds nothing, and once Go has set finished_ the answer stays false.
    return intro && intro->Enabled() && !intro->finished_;
}

bool StartingCamAnimationHandler::InScene(const Engine& engine) {
    const auto* intro = engine.FindObjectOfType<StartingCamAnimationHandler>();
    return intro && intro->Enabled();
}

bool StartingCamAnimationHandler::HasStewardess() const {
    const GameObject* bus = Owner().Parent();
    // The handler rides on the bus, so its parent's name tells which model this is. Both the mode
    // and one of the two names must match.
    return RunValues::CurrentModeSelected == 3 && bus && (bus->Name() == "bus1_A" || bus->Name() == "bus2_A_Compressed");
}

void StartingCamAnimationHandler::SetFollowing(bool following) {
    GameObject* camera = target.Get();
    if (SmoothFollow* follow = camera ? camera->GetComponent<SmoothFollow>() : nullptr) follow->SetEnabled(following);
}

Routine StartingCamAnimationHandler::Intro() {
    instance = this;
    // The chase camera places the same object in every LateUpdate, so it has to be off before the
    // first pose is set or it would override the flight.
    SetFollowing(false);
    if (HasStewardess()) SetShown(Stewardess.Get(), true);
    SetShown(Entry(CountDowns, 0), true);
    if (GameObject* camera = target.Get()) PlaceAt(*camera, InitialPos.Get());
    Shot(0);
    // The wait equals flight plus fade, 3 + 1 = 4 seconds, so the next shot is due just as the
    // previous one has faded out and jumped. Changing one of these durations means changing the
    // others.
    co_await WaitSeconds(kShotWait);
    Shot(1);
    co_await WaitSeconds(kShotWait);
    Shot(2);
    // The last shot counts in real time: a pause now no longer holds the start.
    co_await WaitRealSeconds(kShotWait);
    Go();
}

void StartingCamAnimationHandler::Shot(int i) {
    GameObject* camera = target.Get();
    const GameObject* end = Entry(animateTransforms, i);
    auto* tweens = GetEngine().FindService<TweenSystem>();
    if (!camera || !end || !tweens) return;
    tweens->Move(*camera, end->Position(), kShotSeconds).SetEase(Ease::Linear);
    // The callbacks hold handles instead of raw pointers because a tween may finish after the
    // intro or the image has gone.
    Handle<StartingCamAnimationHandler> self(this);
    // Only the rotation carries the completion step; the move lasts equally long, so one callback
    // stands for both.
    tweens->Rotate(*camera, end->EulerAngles(), kShotSeconds, RotateMode::Fast)
        .SetEase(Ease::Linear)
        .OnComplete([self, i] {
            StartingCamAnimationHandler* intro = self.Get();
            auto* fades = intro ? intro->GetEngine().FindService<TweenSystem>() : nullptr;
            Image* overlay = intro ? intro->fadeHandlerImage.Get() : nullptr;
            // With no overlay or tweens to fade with, the jump follows at once. If the intro
            // itself is gone, the chain ends here.
            if (!overlay || !fades) {
                if (intro) intro->Jump(i);
                return;
            }
            Handle<Image> image(overlay);
            fades->To([image] { return image ? image->color.a : 0.0f; },
                      [image](float a) {
                          if (Image* o = image.Get()) o->color.a = a;
                      },
                      1.0f, kFadeSeconds, Handle<Object>(overlay))
                .SetEase(Ease::Linear)
                .OnComplete([self, i] {
                    if (StartingCamAnimationHandler* again = self.Get()) again->Jump(i);
                });
        });
}

void StartingCamAnimationHandler::Jump(int i) {
    if (GameObject* camera = target.Get()) PlaceAt(*camera, Entry(jumpTransforms, i));
    SetShown(Entry(CountDowns, i), false);
    // Jump(0) swaps picture 0 for 1, and Jump(2) swaps 2 for 3, the last one, which ClearGo later
    // takes down.
    SetShown(Entry(CountDowns, i + 1), true);
    Fade(0.0f);
}

void StartingCamAnimationHandler::Fade(float alpha) {
    Image* overlay = fadeHandlerImage.Get();
    auto* tweens = GetEngine().FindService<TweenSystem>();
    if (!overlay) return;
    // Without a tween service the overlay takes its final alpha at once, so it is not left dark.
    if (!tweens) {
        overlay->color.a = alpha;
        return;
    }
    Handle<Image> image(overlay);
    tweens->To([image] { return image ? image->color.a : 0.0f; },
               [image](float a) {
                   if (Image* o = image.Get()) o->color.a = a;
               },
               alpha, kFadeSeconds, Handle<Object>(overlay))
        .SetEase(Ease::Linear);
}

void StartingCamAnimationHandler::Go() {
    // Set before the session is called, so anything it runs that asks HoldsTheStart already gets
    // false.
    finished_ = true;
    if (GameObject* go = GetEngine().Find("Go_Obj", true)) SetShown(go->Child(0), true);
    // Jump(2) hides this picture too, but Go comes off a real-time wait and does not wait for that
    // jump.
    SetShown(Entry(CountDowns, 2), false);
    Fade(0.0f);
    IntroSession* session = IntroSession::Current();
    if (session) session->StartCountDown();
    SetFollowing(true);
    if (session) session->ShowMiniMapCanvas();
    if (HasStewardess()) SetShown(Stewardess.Get(), false);
    if (goShownFor > 0.0f) StartRoutine("ClearGo");
}

Routine StartingCamAnimationHandler::ClearGo() {
    co_await WaitRealSeconds(goShownFor);
    SetShown(Entry(CountDowns, 3), false);
    if (GameObject* go = GetEngine().Find("Go_Obj", true)) SetShown(go->Child(0), false);
}

}  // namespace vt
