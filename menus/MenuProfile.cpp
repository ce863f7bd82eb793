// The first-run profile: the player's name and avatar, shown later on the match screen.

#include "menus/MenuManager.h"

#include <charconv>

#include "core/Prefs.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

namespace vt {

namespace {

constexpr float kAvatarScale = 1.74f;
constexpr float kChosenAvatarScale = 2.0f;

// The avatar buttons are named by their index ("0", "1", ...); anything else is no avatar.
bool AvatarIndex(const GameObject* pressed, int& index) {
    if (!pressed) return false;
    const std::string& name = pressed->Name();
    // The whole name has to be a number: "12" gives 12, "1a" stops before the a and is refused,
    // and an empty name is an error. A minus sign is accepted, so "-1" passes and the caller has
    // to check the range.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    return error == std::errc() && end == name.data() + name.size();
}

}  // namespace

void MenuManager::RegisterProfile(TypeBuilder<MenuManager>& type) {
    type.Operation("EnterName", &MenuManager::EnterName)
        .Operation("OnAvatarClick", &MenuManager::OnAvatarClick)
        .Operation("ProfileSaved", &MenuManager::ProfileSaved)
        .Operation("LoadMenuAfterProfileCreation", &MenuManager::LoadMenuAfterProfileCreation);
}

void MenuManager::EnterName() {
    SetShown(EnterNameButton, false);
    SetShown(InpputNameField, true);
    // The field takes the keys at once: a player who came by the keyboard types straight away.
    if (InputField* field = inputText.Get())
        if (EventSystem* events = GetEngine().FindService<EventSystem>()) events->Select(field->Owner());
}

void MenuManager::OnAvatarClick() {
    const EventSystem* events = GetEngine().FindService<EventSystem>();
    int index = 0;
    // The avatar is taken from the name of the pressed object, so the button names have to match
    // the positions in PlayerAvatars.
    if (!events || !AvatarIndex(events->PressedObject(), index)) return;
    if (auto* tweens = GetEngine().FindService<TweenSystem>()) {
        // All avatars, the earlier choice included, are sent back to 1.74 first; the chosen one's
        // growth to 2.0 is asked for after that.
        for (const Handle<RectTransform>& avatar : PlayerAvatars)
            if (RectTransform* rect = avatar.Get()) tweens->Scale(rect->Owner(), glm::vec3(kAvatarScale), 0.1);
        // The sign is tested first, since the cast would turn a negative index into a huge one.
        if (index >= 0 && static_cast<std::size_t>(index) < PlayerAvatars.size())
            if (RectTransform* chosen = PlayerAvatars[static_cast<std::size_t>(index)].Get())
                tweens->Scale(chosen->Owner(), glm::vec3(kChosenAvatarScale), 0.3);
    }
    StoredPrefs().SetInt("CurrentPlayerAvatar", index);
    if (GameObject* flare = InputFlare.Get()) {
        if (auto* animation = flare->GetComponent<Animation>()) animation->SetEnabled(true);
        if (auto* animator = flare->GetComponent<Animator>()) animator->SetEnabled(true);
    }
}

void MenuManager::ProfileSaved() {
    Prefs& prefs = StoredPrefs();
    // An absent field counts as an empty name. The profile is marked as created and saved either
    // way; only the name label below depends on there being a name.
    const std::string name = inputText ? inputText->Text() : std::string();
    prefs.SetInt("ProfileCreated", 1);
    // The key's spelling is part of the stored data: GetString below reads the name back by the
    // same letters.
    prefs.SetString("palyer_name", name);
    prefs.Save();
    SetShown(InpputNameField, false);
    SetShown(SkipButton, false);
    if (!name.empty()) {
        SetShown(YourNameText, true);
        if (GameObject* label = YourNameText.Get(); label && label->ChildCount() > 0)
            if (auto* text = label->Child(0)->GetComponent<Text>()) text->text = prefs.GetString("palyer_name");
    }
    SetShown(NxtBtonToLoadPlayerMatchScreen, true);
}

void MenuManager::LoadMenuAfterProfileCreation() {
    SetShown(ProfileCreator, false);
    SetShown(MenuPanel, true);
    // Set here too, so a player who gets here without ProfileSaved still counts as having a
    // profile.
    StoredPrefs().SetInt("ProfileCreated", 1);
}

}  // namespace vt
