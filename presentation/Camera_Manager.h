#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// The views a bus can be watched from, in the order the camera button steps through them: the
// chase view first, then the bus's own (the driver's seat, low at the road, each side). One is
// shown at a time; the others are switched off with their objects.
class Camera_Manager : public Component {
public:
    std::vector<Handle<GameObject>> player_Cameras;
    Handle<GameObject> PlayerG;  // the bus's glass, tagged "Glass"
    // The view the next press shows. It lasts the run, and each bus that starts sets it back.
    static inline int camera_NO = 1;

    void Start() override;
    // Shows the next view, round to the first after the last.
    void switch_camera();
    // What the view just shown is called in the game's analytics, by camera_NO after the press;
    // null for a view that is not reported.
    static const char* EventFor(int cameraNo);
};

// The camera button of the driving screen: it steps the bus in use through its views.
class SwithCamras : public Component {
public:
    static constexpr double kFindDelay = 0.3;  // game seconds: the session has shown the bus by then

    Handle<GameObject> current_car;
    Handle<GameObject> gamemanger;
    int respCount = 0;
    bool respunbool = false;

    SwithCamras();
    void Start() override;
    void switch_Camera();
    void FindPlayer();
    void truebool();
    // Lets the bus's body move again.
    void AgainTrue();
};

}  // namespace vt
