#pragma once

// The keys and controller buttons of the settings: one row per action, on three pages (driving,
// the menus, everywhere), each row its action's two keys and its controller button. A slot's
// button asks for the next press (the engine's InputCapture) and takes it for that slot, unless
// another action that works at the same time has it already: then the panel says which, and
// both stay as they were. The bindings are the engine's InputBindings; whoever provides them
// keeps them (the app stores them with the progress).
//
// The rows are the page's children named after the actions ("Gas", "SteerLeft", ...), each with
// its "Name" and the slot buttons "Key1", "Key2" and "Pad" whose "Label" shows what the slot holds.

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class KeyBindingsPanel : public Component {
public:
    std::vector<Handle<GameObject>> Pages;  // in the order of the tabs
    std::vector<Handle<GameObject>> Tabs;
    Handle<GameObject> Message;  // the line that asks, answers and warns

    void OnEnable() override;
    void OnDisable() override;

    // `slot` is "<Action>.Key1", "<Action>.Key2" or "<Action>.Pad".
    void Rebind(const std::string& slot);
    void ResetToDefaults();
    void ShowPage(int page);
    // Every row's name and every slot's label from the bindings as they are.
    void Refresh();

    // What the message line says now.
    std::string MessageText() const;

private:
    void Say(const std::string& text);
    GameObject* SlotButton(const std::string& action, const std::string& slot) const;
    void SetLabel(GameObject* slotButton, const std::string& text);

    bool waiting_ = false;
};

}  // namespace vt
