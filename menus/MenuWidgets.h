#pragma once

// The small components of the menu's objects: the close of a pop-up panel that also lifts the
// loading picture under it, the close buttons that grow into view, and an object that belongs
// to one scene only.

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class ComingSoon : public Component {
public:
    Handle<GameObject> CrossButton;

    void Close();
    void EnableCrossBtn();
};

class CrossBtnHandler : public Component {
public:
    static inline Handle<CrossBtnHandler> instance;
    Handle<GameObject> CrossButton;

    void Awake() override;
    void OnDestroy() override;
    void EnableCrossBtn();
};

// Gone from every scene but the one named "Menu".
class DestroyCustom : public Component {
public:
    void Update() override;
};

}  // namespace vt
