/*
 * Passes a link configured on a scene object to the Application service, and registers the
 * component's field and operation under their names.
 */
#include "platform/app/LinkOpener.h"

#include "platform/app/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Reflection.h"

namespace vt {

bool LinkOpener::Open() {
    auto* app = GetEngine().FindService<Application>();
    return app && app->OpenUrl(url);
}

void RegisterAppTypes(TypeRegistry& types) {
    types.Add<LinkOpener>("LinkOpener").Field("url", &LinkOpener::url).Operation("Open", &LinkOpener::Open);
}

}  // namespace vt
