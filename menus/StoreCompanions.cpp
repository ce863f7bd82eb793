/*
 * Animates the store's models and wheels and applies the stored paint in the gameplay scene.
 * Browsing moves the target of LerpBuses, and its Update pulls the row after that target frame by
 * frame. A wheel component needs only to be enabled: it times its own slowdown and switches itself
 * off, though DoMoveBus also stops its wheels when its tween ends. LerpBuses and DoMoveBus make
 * themselves reachable through static handles once they start or are enabled.
 */
#include "menus/StoreCompanions.h"

#include <glm/gtc/quaternion.hpp>

#include "core/Prefs.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/tween/TweenSystem.h"

namespace vt {

namespace {

constexpr double kSlowDownAfter = 1.4;
constexpr double kStopAfter = 2.2;
constexpr float kSlowSpeed = 200.0f;
// The time scale the level session pauses with: a store wheel stands still under it too.
constexpr double kSessionPause = 0.000001;
constexpr double kDriveIn = 2.0;
const glm::vec3 kNextBusPos{-714.2f, -510.7f, 618.32f};

}  // namespace

// ---------------------------------------------------------------- the row of models

void LerpBuses::Start() {
    instance = this;
    const int shown = GetEngine().Service<Prefs>().GetInt("Ind");
    // The targetx on the right is the scene's own value, an offset for the whole row. With 0 there
    // and a stored index of 2, the target is 0 + 160 + 37 = 197.
    if (shown == 0)
        targetx = kFirst;
    else
        targetx = targetx + kStep * static_cast<float>(shown) + kFirst;
    SetTarget(targetx);
}

void LerpBuses::SetTarget(float x) {
    targetx = x;
    GameObject* row = Buses.Get();
    GameObject* target = TargetTransform.Get();
    // Takes y and z from the row, so the row travels along x only.
    if (row && target) target->SetPosition({x, row->Position().y, row->Position().z});
}

void LerpBuses::JumpTo(float x) {
    if (GameObject* row = Buses.Get()) row->SetPosition({x, row->Position().y, row->Position().z});
}

void LerpBuses::Update() {
    GameObject* row = Buses.Get();
    GameObject* target = TargetTransform.Get();
    if (!row || !target || row->Position() == target->Position()) return;
    // Closes a share of the gap each frame, so the row slows down as it arrives.
    const float t = glm::clamp(2.0f * static_cast<float>(GetTime().DeltaTime()), 0.0f, 1.0f);
    // A frame of 0.02 s gives t = 0.04, so a gap of 80 shrinks by 3.2. The clamp keeps a frame
    // longer than half a second from overshooting.
    row->SetPosition(glm::mix(row->Position(), target->Position(), t));
}

void LerpBuses::Next() {
    // The sixth bus stands at 37 + 5 * 80 = 437; the margin spares an exact float comparison.
    // These bounds fit a row of six, so another length needs new ones here and in Previous.
    if (targetx > 436.0f && targetx < 438.0f) {
        // From the last bus round to the first, which slides in from the left.
        JumpTo(kFirst - kStep);
        SetTarget(kFirst);
    } else {
        SetTarget(targetx + kStep);
    }
}

void LerpBuses::Previous() {
    if (targetx >= 36.0f && targetx < 38.5f) {
        // 480 lies beyond the last bus's 437, so the row slides back to it.
        JumpTo(480.0f);
        SetTarget(kFirst + 5 * kStep);
    } else {
        SetTarget(targetx - kStep);
    }
}

void LerpBuses::stopbuses() { GetEngine().GetTime().SetTimeScale(0.0); }
void LerpBuses::MoveBuses() { GetEngine().GetTime().SetTimeScale(1.0); }

// ---------------------------------------------------------------- wheels

StoreWheelSpin::StoreWheelSpin(float firstSpeed) : firstSpeed_(firstSpeed) {
    RegisterRoutine("Spin", [this]() -> Routine {
        co_await WaitSeconds(kSlowDownAfter);
        speed = firstSpeed_ > 0.0f ? kSlowSpeed : -kSlowSpeed;
        co_await WaitSeconds(kStopAfter - kSlowDownAfter);
        SetEnabled(false);
    });
}

// Start and OnEnable share the flag, so whichever runs first sets the speed and the other leaves
// it alone.
void StoreWheelSpin::Start() {
    if (started_) return;
    started_ = true;
    speed = firstSpeed_;
}

void StoreWheelSpin::OnEnable() {
    // The first start sets the fast speed; once slowed down, later spins keep the slow one.
    if (!started_) {
        started_ = true;
        speed = firstSpeed_;
    }
    // A routine left over from an earlier enable would switch the component off in the middle of
    // the new spin.
    StopRoutine("Spin");
    StartRoutine("Spin");
}

void StoreWheelSpin::Update() {
    if (GetTime().TimeScale() == kSessionPause) return;
    const float angle = glm::radians(speed * static_cast<float>(GetTime().DeltaTime()));
    // Multiplying on the right turns the wheel about its own x axis, however it is already
    // rotated.
    Owner().SetLocalRotation(Owner().LocalRotation() * glm::angleAxis(angle, glm::vec3(1, 0, 0)));
}

// ---------------------------------------------------------------- drive-in

void DoMoveBus::SpinWheels(bool on) {
    for (const Handle<GameObject>& w : Wheels)
        if (GameObject* wheel = w.Get())
            if (auto* spin = wheel->GetComponent<WheelRotation1>()) spin->SetEnabled(on);
}

void DoMoveBus::OnEnable() {
    instance = this;
    Owner().SetLocalPosition(initialPosition);
    // The wheels' own timer runs 2.2 s and the drive 2.0 s, so normally the tween's end stops
    // them. With nothing to tween, the timer does.
    SpinWheels(true);
    GameObject* bus = Bus.Get();
    auto* tweens = GetEngine().FindService<TweenSystem>();
    if (!bus || !tweens) return;
    Handle<DoMoveBus> self(this);
    tweens->LocalMove(*bus, targetPosition, kDriveIn).OnComplete([self] {
        if (DoMoveBus* d = self.Get()) d->SpinWheels(false);
    });
}

void DoMoveBus::DoMoveToNext() {
    GameObject* bus = Bus.Get();
    auto* tweens = GetEngine().FindService<TweenSystem>();
    if (bus && tweens) tweens->LocalMove(*bus, kNextBusPos, kDriveIn);
}

// ---------------------------------------------------------------- the gameplay scene's paint

void busselection::Start() {
    const int selected = GetEngine().Service<Prefs>().GetInt("SelectedPlayer");
    MeshRenderer* body = Body.Get();
    // An index without a colour leaves the body's colour as it was.
    if (body && selected >= 0 && static_cast<std::size_t>(selected) < Colors.size())
        body->color = Colors[static_cast<std::size_t>(selected)];
}

}  // namespace vt
