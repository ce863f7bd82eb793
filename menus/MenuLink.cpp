/*
 * Finds the menu through the type registry and runs its operations or reads its object fields by
 * name. Each call searches afresh and keeps nothing, so no pointer to a menu outlives the scene it
 * came from. Only Call logs a failure; the two lookups just return null.
 */
#include "menus/MenuLink.h"

#include <string>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Text.h"

namespace vt {

namespace {

constexpr std::string_view kMenuType = "MenuManager";

// The type can be set while the menu is null: declared, but with no instance found. Callers
// therefore check both.
struct FoundMenu {
    const TypeDecl* type = nullptr;
    Component* menu = nullptr;
};

FoundMenu FindMenu(const Engine& engine) {
    FoundMenu found;
    const auto* types = engine.FindService<TypeRegistry>();
    if (!types) return found;
    found.type = types->Find(kMenuType);
    if (found.type) found.menu = FindFirstOfType(engine, *found.type);
    return found;
}

}  // namespace

bool MenuLink::Call(Engine& engine, std::string_view operation) {
    const FoundMenu found = FindMenu(engine);
    const OperationDecl* op = found.type ? found.type->Operation(operation) : nullptr;
    if (!found.menu || !op) {
        engine.GetLog().Write("menu: no main menu with \"" + std::string(operation) + "\" is loaded; the step is skipped");
        return false;
    }
    // An empty string from the operation means success; other text is logged and turns the result
    // to false.
    const std::string error = op->callWith(*found.menu, {});
    if (!error.empty()) engine.GetLog().Write("menu: " + std::string(operation) + ": " + error);
    return error.empty();
}

GameObject* MenuLink::Object(const Engine& engine, std::string_view field) {
    const FoundMenu found = FindMenu(engine);
    const FieldDecl* f = found.type ? found.type->Field(field) : nullptr;
    if (!found.menu || !f || !f->objectAt) return nullptr;
    return f->objectAt(*found.menu, 0);
}

Text* MenuLink::TextField(const Engine& engine, std::string_view field) {
    GameObject* o = Object(engine, field);
    return o ? o->GetComponent<Text>() : nullptr;
}

}  // namespace vt
