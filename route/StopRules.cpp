/*
 * Gives stops and stands one shared way to act on the bus, the pedals and the session's objects.
 * What is not passed in is looked up at call time, and lookups that find nothing return null,
 * which the setters accept. FillParking and ClearParking share the fill amount of one image, which
 * persists between calls until it is cleared.
 */
#include "route/StopRules.h"

#include "platform/controls/DrivingControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "route/LevelSession.h"
#include "route/PassengerTrigger.h"

namespace vt::stops {

void SetPedalsEnabled(Engine& engine, bool enabled) {
    auto* controls = engine.FindService<DrivingControls>();
    if (!controls) return;
    for (auto role : {PedalHandler::Role::Gas, PedalHandler::Role::Brake})
        for (PedalHandler* pedal : controls->Pedals(role)) pedal->SetEnabled(enabled);
}

void SetKinematic(GameObject* bus, bool kinematic) {
    if (!bus) return;
    if (auto* body = bus->GetComponent<Rigidbody>()) body->SetIsKinematic(kinematic);
}

GameObject* PlayerBus(Engine& engine) { return engine.FindWithTag("Player"); }

GameObject* SessionObject(std::string_view field) {
    LevelSession* session = LevelSession::Current();
    return session ? session->SessionObject(field) : nullptr;
}

void SetSessionButtonsInteractable(bool interactable) {
    // The buttons stay visible; only their response to presses changes.
    for (const char* field : {"RespawnBtn", "PauseBtn", "watchVideoBtn"})
        if (GameObject* o = SessionObject(field))
            if (auto* button = o->GetComponent<Button>()) button->interactable = interactable;
}

void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

Image* ParkingImage() {
    PassengerTrigger* trigger = PassengerTrigger::instance.Get();
    return trigger ? trigger->ParkingImage.Get() : nullptr;
}

// The sprite is shown before the image is looked up, so it appears even without one. At a rate of
// 0.3, an empty image takes about 3.3 s of repeated calls to fill.
void FillParking(Engine& engine, float rate) {
    GameObject* sprite = SessionObject("ParkingSprite");
    SetShown(sprite, true);
    Image* image = ParkingImage();
    if (!image) return;
    image->SetFillAmount(image->FillAmount() + rate * static_cast<float>(engine.GetTime().DeltaTime()));
    // Every call shows the sprite first, so a call that finds the amount at exactly 1 hides it
    // again before returning.
    if (image->FillAmount() == 1.0f) SetShown(sprite, false);
}

// Emptying the image matters as much as hiding the sprite: otherwise the next stop would continue
// from the old amount.
void ClearParking() {
    if (Image* image = ParkingImage()) image->SetFillAmount(0.0f);
    SetShown(SessionObject("ParkingSprite"), false);
}

bool Tagged(const Collider& other, std::string_view tag) { return other.Owner().CompareTag(tag); }

}  // namespace vt::stops
