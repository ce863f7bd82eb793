/*
 * Closing a pop-up hides its panel and then one loading picture, if any is showing; the cross
 * buttons are tweened to full size, and one component destroys its own object once the active
 * scene is not "Menu".
 */
#include "menus/MenuWidgets.h"

#include "menus/MenuManager.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"

namespace vt {

namespace {

void GrowIntoView(const Handle<GameObject>& button, double seconds) {
    GameObject* b = button.Get();
    if (!b) return;
    if (auto* tweens = b->GetEngine().FindService<TweenSystem>()) tweens->Scale(*b, glm::vec3(1.0f), seconds);
}

}  // namespace

void ComingSoon::Close() {
    Owner().SetActive(false);
    MenuManager* menu = MenuManager::instance.Get();
    // A call that hid an overlay ends here; the arrows are freed only by a close that found none.
    if (!menu || menu->HideFirstVisibleOverlay()) return;
    // With no loading picture left, the store's arrows (held while the panel covered them) work again.
    if (!MenuManager::Visible(menu->StorePanel)) return;
    for (const char* nav : {"RightNav", "LeftNav"})
        if (GameObject* o = menu->StoreObject(nav))
            if (auto* button = o->GetComponent<Button>()) button->interactable = true;
}

void ComingSoon::EnableCrossBtn() { GrowIntoView(CrossButton, 0.4); }

void CrossBtnHandler::Awake() { instance = this; }

void CrossBtnHandler::OnDestroy() {
    // A newer handler may already have taken the slot, and an older one going away must not clear
    // it.
    if (instance.Get() == this) instance = nullptr;
}

void CrossBtnHandler::EnableCrossBtn() { GrowIntoView(CrossButton, 0.3); }

void DestroyCustom::Update() {
    if (GetEngine().ActiveSceneName() != "Menu") GetEngine().Destroy(Owner());
}

}  // namespace vt
