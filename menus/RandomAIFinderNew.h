#pragma once

// The match screen before a Multiplayer race. There is no one online to find: the screen shows
// the player's own name and avatar, runs a strip of opponent pictures and one of names past like
// a slot machine, then draws one picture and one name and slides them into place under a flare.
// The race's opponent is the computer's bus whatever is drawn here.

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vt {

class GameObject;

class RandomAIFinderNew : public Component {
public:
    static constexpr int kChoices = 9;  // pictures and names the draw picks from

    Handle<RectTransform> AIPlayers;             // the strip of pictures
    Handle<RectTransform> PlayerToactivate;      // parent of the final pictures
    Handle<RectTransform> PlayerNametoActivate;  // parent of the final names
    Handle<RectTransform> AINames;               // the strip of names
    std::vector<Handle<GameObject>> Names;
    Handle<Text> PlayerName;
    std::vector<Handle<GameObject>> PlayerAvatar;
    Handle<GameObject> Flare;

    RandomAIFinderNew();
    void OnEnable() override;
    void EnableRandomAI();
    void EnableRandomAIName();
    void EnableFlare();

private:
    // Switches every final child off and slides the drawn one in to x; returns the drawn index.
    int Draw(const Handle<RectTransform>& parent, float x);
};

}  // namespace vt
