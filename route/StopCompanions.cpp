/*
 * Moves figures and switches animators around a stop, driven by frame updates, trigger volumes and
 * delayed calls. Walking goes through Walk, which turns the figure and then steps it toward its
 * target. The "standing" entry in Prefs links two components: trigg raises it 5 s after a bus
 * enters, and the first EnableWalking update to read it lowers it again. The animator components
 * look up their own Animator in Start and disable it, so its state machine stays still until
 * something enables it.
 */
#include "route/StopCompanions.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/Prefs.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "route/StopRules.h"

namespace vt {

namespace {

// Faces the target about the vertical, so a figure stays upright whatever the height of the door.
void Face(GameObject& self, const glm::vec3& target) {
    glm::vec3 flat = target - self.Position();
    flat.y = 0.0f;
    // A target straight above or below gives no horizontal direction, so the figure keeps its
    // facing instead of snapping to yaw 0.
    if (glm::dot(flat, flat) < 1e-12f) return;
    // Yaw is measured from +z toward +x: a target due +x gives 90 degrees, which turns the local z
    // axis onto it.
    const float yaw = std::atan2(flat.x, flat.z);
    self.SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
}

void StepToward(GameObject& self, const glm::vec3& target, float maxDistance) {
    const glm::vec3 to = target - self.Position();
    const float distance = glm::length(to);
    // Landing on the target when it is within one step prevents overshoot and keeps a zero
    // distance out of the division below.
    if (distance <= maxDistance || distance == 0.0f) {
        self.SetPosition(target);
        return;
    }
    self.SetPosition(self.Position() + to * (maxDistance / distance));
}

// The target's position is read afresh on each call, so a figure keeps following a door that
// moves.
void Walk(Component& c, const Handle<GameObject>& des, float speed) {
    GameObject* target = des.Get();
    if (!target) return;
    const glm::vec3 at = target->Position();
    Face(c.Owner(), at);
    StepToward(c.Owner(), at, speed * static_cast<float>(c.GetTime().DeltaTime()));
}

Animator* OwnAnimator(Component& c) { return c.GetComponent<Animator>(); }

}  // namespace

void Passengers::Update() { Walk(*this, des, 0.8f); }

void EnableWalking::Update() {
    Prefs& prefs = GetEngine().Service<Prefs>();
    if (prefs.GetInt("standing") != 1) return;
    // The first figure to see the signal takes it.
    prefs.SetInt("standing", 0);
    // The step is 1.0 times this frame's delta time: a 0.02 s frame moves the figure at most 0.02
    // units per signal.
    Walk(*this, des, 1.0f);
}

void PassengerDestroy::OnTriggerEnter(Collider& other) {
    if (stops::Tagged(other, "station1")) GetEngine().Destroy(other.Owner());
}

void ChangeAnim::OnTriggerEnter(Collider& other) {
    if (!stops::Tagged(other, "AnimChanger")) return;
    if (auto* animation = GetComponent<Animation>()) animation->CrossFade("idle");
}

trigg::trigg() { RegisterCall("eneable", [this] { eneable(); }); }

void trigg::OnTriggerEnter(Collider& other) {
    if (stops::Tagged(other, "bus1") || stops::Tagged(other, "Player")) Invoke("eneable", 5.0);
}

void trigg::eneable() { GetEngine().Service<Prefs>().SetInt("standing", 1); }

AnimControl::AnimControl() {
    RegisterCall("AnimPLay", [this] { AnimPLay(); });
    RegisterCall("SetReverse", [this] { SetReverse(); });
}

void AnimControl::Start() {
    anim = OwnAnimator(*this);
    if (Animator* a = anim.Get()) a->SetEnabled(false);
}

// The first call sets temp to 1 and leaves the flag false; the second reaches 2, resets the count
// and ends with the flag true. The count advances even when there is no animator.
void AnimControl::AnimPLay() {
    ++temp;
    Animator* a = anim.Get();
    if (!a) return;
    a->SetEnabled(true);
    a->SetBool("reverseAnim", false);
    if (!a->GetBool("reverseAnim") && temp >= 2) {
        temp = 0;
        SetReverse();
    }
}

void AnimControl::SetReverse() {
    if (Animator* a = anim.Get()) a->SetBool("reverseAnim", true);
}

AnimController::AnimController() {
    RegisterCall("SetReverseRight", [this] { SetReverseRight(); });
    RegisterCall("SetReverseLeft", [this] { SetReverseLeft(); });
}

void AnimController::Start() {
    instance = this;
    anim = OwnAnimator(*this);
    if (Animator* a = anim.Get()) a->SetEnabled(false);
}

void AnimController::SetReverseRight() {
    if (Animator* a = anim.Get()) a->SetBool("DoorOpenAnim", true);
}

void AnimController::SetReverseLeft() {
    if (Animator* a = anim.Get()) a->SetBool("DoorOpenLeft", true);
}

AnimController1::AnimController1() { RegisterCall("SetReverseLeft", [this] { SetReverseLeft(); }); }

void AnimController1::Start() {
    instance = this;
    anim = OwnAnimator(*this);
    if (Animator* a = anim.Get()) a->SetEnabled(false);
}

void AnimController1::SetReverseLeft() {
    if (Animator* a = anim.Get()) a->SetBool("DoorOpenLeft", true);
}

AnimHandler::AnimHandler() { RegisterCall("AnimHandler1", [this] { AnimHandler1(); }); }

// Its own animator goes off before the target comes on, so a target that is the same animator ends
// up enabled.
void AnimHandler::AnimHandler1() {
    if (Animator* own = OwnAnimator(*this)) own->SetEnabled(false);
    if (Animator* t = target.Get()) t->SetEnabled(true);
}

}  // namespace vt
