/*
 * Gathers the game's modules behind two calls: one fills the type registry and the table of static
 * fields, the other puts run-wide state back to its start. Each module supplies its own
 * registering function, and Camera alone is described here field by field. The two calls are
 * separate: a reset registers nothing, and registering resets nothing here.
 */
#include "app/Registration.h"

#include "core/RunValues.h"
#include "menus/SelectionTypes.h"
#include "menus/MenuTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/app/LinkOpener.h"
#include "platform/audio/AudioTypes.h"
#include "platform/controls/ControlsTypes.h"
#include "platform/paths/PathTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/Reflection.h"
#include "platform/traffic/TrafficTypes.h"
#include "platform/ui/UiTypes.h"
#include "presentation/PresentationTypes.h"
#include "race/RaceTypes.h"
#include "route/RouteTypes.h"
#include "services/ServiceTypes.h"
#include "session/GameManagerU.h"

namespace vt {

void RegisterGameTypes(TypeRegistry& types, StaticFields& statics) {
    RunValues::BindStatics(statics);
    // A view that sees something: an angle short of a half turn, planes in front of the eye.
    types.Add<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView).Range(1, 179)
        .Field("nearClipPlane", &Camera::nearClipPlane).Range(0.001, 1e5)
        .Field("farClipPlane", &Camera::farClipPlane).Range(0.01, 1e7)
        .Field("isMain", &Camera::isMain);
    RegisterAudioTypes(types);
    RegisterPhysicsTypes(types);
    RegisterControlsTypes(types);
    RegisterPathTypes(types);
    RegisterTrafficTypes(types);
    RegisterUiTypes(types);
    RegisterAnimTypes(types);
    RegisterAppTypes(types);
    RegisterRenderTypes(types);
    // From here on the modules are handed the statics table as well as the registry; those above
    // get only the registry.
    RegisterServiceTypes(types, statics);
    RegisterRouteTypes(types, statics);
    RegisterPresentationTypes(types, statics);
    RegisterRaceTypes(types, statics);
    RegisterSessionTypes(types, statics);
    RegisterSelectionTypes(types, statics);
    RegisterMenuTypes(types, statics);
}

// A module that gains run-wide state needs its reset called from here, or values from one run
// carry over into the next.
void ResetGameStatics() {
    RunValues::ResetForNewRun();
    ResetServiceStatics();
    ResetRouteStatics();
    ResetCameraStatics();
    ResetRaceStatics();
    GameManagerU::ResetForNewRun();
    ResetSelectionStatics();
    ResetMenuStatics();
}

}  // namespace vt
