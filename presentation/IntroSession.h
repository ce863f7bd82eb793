#pragma once

#include "platform/runtime/Component.h"

namespace vt {

// What the intro fly-by asks of the level session when it hands the level over: the session
// sits above the cameras, so the intro reaches it through this interface, which the session
// implements and makes current while it lives. Without a session the intro still ends, and
// simply has nobody to hand the controls to.
class IntroSession {
public:
    // The session of the loaded gameplay scene, or null.
    static IntroSession* Current();
    // Starts the race (the opponent's engine) and shows the driving controls.
    virtual void StartCountDown() = 0;
    // The minimap of the mode, with the driving controls.
    virtual void ShowMiniMapCanvas() = 0;

protected:
    IntroSession() = default;
    ~IntroSession() = default;
    static void MakeCurrent(Component& session);
};

}  // namespace vt
