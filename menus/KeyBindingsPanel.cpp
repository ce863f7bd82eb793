/*
 * Shows what the slots of each action hold and changes one slot at a time. Rebind turns a slot
 * name into an action and an index, marks the slot as waiting and gives InputCapture a callback;
 * the callback checks the press, writes it to InputBindings or refuses it, and reports on the
 * message line. Labels are copies of the bindings, so a change has to be followed by Refresh to be
 * seen. waiting_ records that this panel began a capture, so that closing or resetting cancels
 * only then.
 */
#include "menus/KeyBindingsPanel.h"

#include "platform/input/InputBindings.h"
#include "platform/input/InputCapture.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vt {

namespace {

constexpr const char* kSlotNames[] = {"Key1", "Key2", "Pad"};
// The index right after the keys, so "Pad" must stand at this place in kSlotNames; SlotText reads
// b.keys for the indexes below it.
constexpr std::size_t kPadSlot = InputBindings::kKeySlots;

const glm::vec4 kTabShown{0.1f, 0.55f, 0.25f, 0.95f};
const glm::vec4 kTabHidden{0.25f, 0.25f, 0.3f, 0.9f};

constexpr const char* kHint = "Choose a key or a button to change it";

std::string SlotText(const InputBindings& bindings, InputAction action, std::size_t slot) {
    const InputBindings::Binding& b = bindings.Of(action);
    return slot == kPadSlot ? ButtonLabel(b.button) : KeyLabel(b.keys[slot]);
}

// "Gas.Key2" -> the action and the slot (0 and 1 the keys, kPadSlot the button).
bool ReadSlot(const std::string& text, InputAction& action, std::size_t& slot) {
    // "Gas.Key2" splits at index 3 into "Gas" and "Key2", which is slot 1. The outputs are written
    // only when both halves are known.
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos) return false;
    const std::optional<InputAction> named = ActionNamed(std::string_view(text).substr(0, dot));
    if (!named) return false;
    const std::string_view which = std::string_view(text).substr(dot + 1);
    for (std::size_t s = 0; s < std::size(kSlotNames); ++s)
        if (which == kSlotNames[s]) {
            action = *named;
            slot = s;
            return true;
        }
    return false;
}

}  // namespace

void KeyBindingsPanel::OnEnable() {
    // Each opening starts on the first page, reads the bindings again in case they changed
    // meanwhile, and replaces the last visit's message.
    ShowPage(0);
    Refresh();
    Say(kHint);
}

void KeyBindingsPanel::OnDisable() {
    // A wait left running would take a press of the game's after the panel is gone.
    if (InputCapture* capture = GetEngine().FindService<InputCapture>(); capture && waiting_) capture->Cancel();
    waiting_ = false;
}

void KeyBindingsPanel::ShowPage(int page) {
    // A page number outside the list hides every page and marks no tab.
    for (std::size_t i = 0; i < Pages.size(); ++i)
        if (GameObject* p = Pages[i].Get()) p->SetActive(static_cast<int>(i) == page);
    for (std::size_t i = 0; i < Tabs.size(); ++i)
        if (GameObject* t = Tabs[i].Get())
            if (auto* image = t->GetComponent<Image>()) image->color = static_cast<int>(i) == page ? kTabShown : kTabHidden;
}

GameObject* KeyBindingsPanel::SlotButton(const std::string& action, const std::string& slot) const {
    // The pages are tried in order, whichever is shown, and the first with a path such as
    // "Gas/Key2" wins.
    for (const Handle<GameObject>& page : Pages)
        if (GameObject* p = page.Get())
            if (GameObject* b = p->FindChild(action + "/" + slot)) return b;
    return nullptr;
}

void KeyBindingsPanel::SetLabel(GameObject* slotButton, const std::string& text) {
    // SlotButton gives null for an action without a row; taking it here spares the callers a
    // check.
    if (!slotButton) return;
    if (GameObject* label = slotButton->FindChild("Label"))
        if (auto* t = label->GetComponent<Text>()) t->text = text;
}

void KeyBindingsPanel::Refresh() {
    const InputBindings* found = GetEngine().FindService<InputBindings>();
    // Without the service the panel still shows the defaults, though Rebind then refuses to change
    // them.
    const InputBindings& bindings = found ? *found : InputBindings::Defaults();
    // The row is reached as the parent of its Key1 button, so without that button the name is not
    // filled in.
    for (const InputActionInfo& info : InputActions()) {
        for (std::size_t s = 0; s < std::size(kSlotNames); ++s)
            SetLabel(SlotButton(std::string(info.name), kSlotNames[s]), SlotText(bindings, info.action, s));
        // The row's name in the words the messages use.
        if (GameObject* slot = SlotButton(std::string(info.name), kSlotNames[0]); slot && slot->Parent())
            if (GameObject* name = slot->Parent()->FindChild("Name"))
                if (auto* t = name->GetComponent<Text>()) t->text = std::string(info.label);
    }
}

void KeyBindingsPanel::Say(const std::string& text) {
    if (GameObject* m = Message.Get())
        if (auto* t = m->GetComponent<Text>()) t->text = text;
}

std::string KeyBindingsPanel::MessageText() const {
    const GameObject* m = Message.Get();
    const Text* t = m ? m->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
}

// Only starts the wait: the binding changes later, in the callback, once a press arrives.
void KeyBindingsPanel::Rebind(const std::string& slotName) {
    InputAction action{};
    std::size_t slot = 0;
    // A name that does not parse returns before the Cancel below, so a wait already running goes
    // on.
    if (!ReadSlot(slotName, action, slot)) {
        GetEngine().GetLog().Write("KeyBindingsPanel: no slot \"" + slotName + "\"");
        return;
    }
    InputBindings* bindings = GetEngine().FindService<InputBindings>();
    InputCapture* capture = GetEngine().FindService<InputCapture>();
    if (!bindings || !capture) {
        Say("The keys cannot be changed here");
        return;
    }
    const std::string label(InfoOf(action).label);
    const bool pad = slot == kPadSlot;
    // Another slot that waits hears that it is given up before this one says that it waits.
    capture->Cancel();
    // Clears the dots of a slot given up just now. It has to come before the new dots are set, or
    // it would overwrite them.
    Refresh();
    SetLabel(SlotButton(std::string(InfoOf(action).name), kSlotNames[slot]), "...");
    Say(pad ? "Press a controller button for " + label + " (Escape cancels)"
            : "Press a key for " + label + " (Escape cancels)");
    // Set after Cancel, because the callback of the wait given up sets it to false.
    waiting_ = true;
    // The press can come after the panel is gone, so the callback holds a handle and does nothing
    // when it is empty.
    Handle<KeyBindingsPanel> self(this);
    capture->Begin(pad ? InputCapture::Kind::Button : InputCapture::Kind::Key,
                   [self, action, slot, pad, label](const InputCapture::Result& result) {
                       KeyBindingsPanel* panel = self.Get();
                       if (!panel) return;
                       panel->waiting_ = false;
                       InputBindings* live = panel->GetEngine().FindService<InputBindings>();
                       if (!live) return;
                       // Read before any write, so that a refusal can name what the slot keeps.
                       const std::string before = SlotText(*live, action, slot);
                       if (result.cancelled) {
                           panel->Say(label + " keeps " + before);
                       } else if (pad) {
                           if (const auto other = live->ButtonConflict(action, result.button)) {
                               panel->Say(ButtonLabel(result.button) + " is already used by " +
                                          std::string(InfoOf(*other).label) + "; " + label + " keeps " + before);
                           } else {
                               live->SetButton(action, result.button);
                               panel->Say(label + ": " + ButtonLabel(result.button));
                           }
                       } else if (KeyName(result.key).empty()) {
                           // Tested before the conflict check; nothing is written, and the slot
                           // keeps its old key.
                           panel->Say("That key has no name to keep; choose another");
                       } else if (const auto other = live->KeyConflict(action, slot, result.key)) {
                           panel->Say(KeyLabel(result.key) + " is already used by " +
                                      std::string(InfoOf(*other).label) + "; " + label + " keeps " + before);
                       } else {
                           live->SetKey(action, slot, result.key);
                           panel->Say(label + ": " + KeyLabel(result.key));
                       }
                       // Taken, refused or cancelled, the slot's real label replaces the dots
                       // here.
                       panel->Refresh();
                   });
}

void KeyBindingsPanel::ResetToDefaults() {
    // Cancelled first, so that a late press cannot land on top of the defaults; the message at the
    // end replaces the one the cancelled wait leaves.
    if (InputCapture* capture = GetEngine().FindService<InputCapture>(); capture && waiting_) capture->Cancel();
    if (InputBindings* bindings = GetEngine().FindService<InputBindings>()) bindings->ResetToDefaults();
    Refresh();
    Say("Every key and button is back to the default");
}

}  // namespace vt
