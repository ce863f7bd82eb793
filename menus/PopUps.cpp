#include "menus/PopUps.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Routine.h"

namespace vt {

namespace {

constexpr int kLastPopUp = 2;

void ShowPopUpPanel(const Handle<GameObject>& o, bool shown) {
    if (GameObject* obj = o.Get()) obj->SetActive(shown);
}

Routine ShowPopUpLater(Handle<PopUps> rotator) {
    co_await WaitRealSeconds(1.0);
    PopUps* p = rotator.Get();
    if (!p) co_return;
    p->GetEngine().GetTime().SetTimeScale(0.0);
    if (p->i >= 0 && p->i <= kLastPopUp && static_cast<std::size_t>(p->i) < p->_popups.size())
        ShowPopUpPanel(p->_popups[static_cast<std::size_t>(p->i)], true);
}

}  // namespace

PopUps::PopUps() {
    RegisterCall("LoadingBack", [this] { LoadingBack(); });
    RegisterRoutine("ShowPopUpLater", [this] { return ShowPopUpLater(Handle<PopUps>(this)); });
}

void PopUps::Start() { i = -1; }

void PopUps::LoadingMethod() {
    // The routine's wait comes first, so the pop-up it shows is the one chosen just below.
    StartRoutine("ShowPopUpLater");
    ShowPopUpPanel(LoadingPanel, true);
    i = i + 1 > kLastPopUp ? 0 : i + 1;
}

void PopUps::PopUpClose() {
    GetEngine().GetTime().SetTimeScale(1.0);
    if (i >= 0 && static_cast<std::size_t>(i) < _popups.size()) ShowPopUpPanel(_popups[static_cast<std::size_t>(i)], false);
    // A delayed call runs in game time, which runs again from here on.
    Invoke("LoadingBack", 1.0);
}

void PopUps::LoadingBack() { ShowPopUpPanel(LoadingPanel, false); }

}  // namespace vt
