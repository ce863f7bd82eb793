/*
 * Reacts to buses entering the volume by switching on their place markers, and on the player's
 * first entry also asks for the banner ad. Other objects are ignored.
 */
#include "race/BannerShow.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "race/PositionManager.h"
#include "services/AdsManager.h"

namespace vt {

namespace {

// The bus that came in: the object of the body its collider rides on.
GameObject& BodyOf(Collider& other) {
    Rigidbody* body = other.AttachedRigidbody();
    return body ? body->Owner() : other.Owner();
}

void ShowMarker(GameObject& bus) {
    if (const PositionManager* racer = bus.GetComponent<PositionManager>())
        if (MeshRenderer* marker = racer->positonDisplay_Object.Get()) marker->SetEnabled(true);
}

}  // namespace

void BannerShow::OnTriggerEnter(Collider& other) {
    GameObject& bus = BodyOf(other);
    if (bus.CompareTag("Player") && !showBanner) {
        // Set even when there is no ads manager, so the player's later passes do nothing here.
        showBanner = true;
        if (adsManager* ads = adsManager::Instance.Get()) ads->ShowBannerAd();
        ShowMarker(bus);
    }
    // Rivals have no such latch; enabling a marker again changes nothing.
    if (bus.CompareTag("AI")) ShowMarker(bus);
}

}  // namespace vt
