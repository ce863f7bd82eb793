#include "session/GameManagerU.h"

#include "platform/audio/AudioTypes.h"
#include "platform/ui/UiTypes.h"

namespace vt {

// Every field of the record, in its declared order (the one list in GameManagerU.h): the scene
// wires them by these names and scripts read and write them.
void RegisterSessionTypes(TypeRegistry& types, StaticFields& statics) {
    auto type = types.Add<GameManagerU>("GameManagerU");
#define VT_BIND_FIELD(type_, name, init) type.Field(#name, &GameManagerU::name);
    VT_GAMEMANAGERU_FIELDS(VT_BIND_FIELD)
#undef VT_BIND_FIELD
    GameManagerU::RegisterSetup(type);
    GameManagerU::RegisterLoop(type);
    GameManagerU::RegisterOutcome(type);
    GameManagerU::RegisterVideos(type);
    GameManagerU::RegisterControls(type);
    GameManagerU::RegisterMenus(type);
    GameManagerU::RegisterDoors(type);
    statics.Bind("GameManagerU.count", &GameManagerU::count);
    statics.Bind("GameManagerU.femaleTalkingBool", &GameManagerU::femaleTalkingBool);
}

void GameManagerU::ResetForNewRun() {
    instance = nullptr;
    count = 0;
    femaleTalkingBool = false;
}

}  // namespace vt
