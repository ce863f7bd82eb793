#pragma once

// The level lists and the store stand beside the main menu (MenuManager) on the menu scene and
// hand over to it: it starts the level, opens the store or the Classic list, goes back to the main
// panel, and owns the match screen and the loading overlays. They reach it the way its buttons
// do, by the names it declares, so neither screen has to be built against the other's header.
// When the scene holds no menu, the step is skipped with one log line.

#include <string_view>

namespace vt {

class Engine;
class GameObject;
class Text;

struct MenuLink {
    // Runs the menu's operation ("LoadGamePlay", "OnclickStore", "OnclickPlay", "ShowMenu");
    // false when there is no menu or it has no such operation.
    static bool Call(Engine& engine, std::string_view operation);
    // The object held in one of the menu's fields ("PlayerMAtchScreen", "TempLoading"), or null.
    static GameObject* Object(const Engine& engine, std::string_view field);
    // The text held in one of the menu's fields ("CurrentCash"), or null.
    static Text* TextField(const Engine& engine, std::string_view field);
};

}  // namespace vt
