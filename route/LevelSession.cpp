#include "route/LevelSession.h"

namespace vt {

namespace {
// A handle, so a session destroyed with its scene is never returned.
Handle<Component>& CurrentSession() {
    static Handle<Component> current;
    return current;
}
}  // namespace

LevelSession* LevelSession::Current() { return dynamic_cast<LevelSession*>(CurrentSession().Get()); }

void LevelSession::MakeCurrent(Component& session) { CurrentSession() = Handle<Component>(&session); }

}  // namespace vt
