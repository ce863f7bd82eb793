#include "presentation/IntroSession.h"

#include "platform/runtime/Handle.h"

namespace vt {

namespace {

// A weak handle: a destroyed session reads as none, so the next scene's intro cannot reach a
// session of the one before.
Handle<Component>& CurrentSession() {
    static Handle<Component> session;
    return session;
}

}  // namespace

IntroSession* IntroSession::Current() { return dynamic_cast<IntroSession*>(CurrentSession().Get()); }

void IntroSession::MakeCurrent(Component& session) { CurrentSession() = Handle<Component>(&session); }

}  // namespace vt
