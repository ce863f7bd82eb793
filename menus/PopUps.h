#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// A pop-up rotator: each call shows the loading panel and, a real second later, the next of its
// three pop-ups, holding game time still until the pop-up is closed.
class PopUps : public Component {
public:
    std::vector<Handle<GameObject>> _popups;
    Handle<GameObject> LoadingPanel;
    int i = -1;  // the pop-up last chosen

    PopUps();

    void Start() override;
    void LoadingMethod();
    void PopUpClose();
    void LoadingBack();
};

}  // namespace vt
