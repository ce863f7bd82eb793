#pragma once

#include <string_view>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// The chase camera on the gameplay scene's main camera: behind and above the player's bus,
// swinging after it as it turns and rising and falling with it, always looking at it. It moves
// its camera only while it is enabled; the level session switches it off to fly the camera to a
// door or the finish view, and on again to let it swing back behind the bus by itself.
class SmoothFollow : public Component {
public:
    // Distance and height for a bus: each model is framed by its own size.
    struct Framing {
        float distance = 16.0f;
        float height = 6.0f;
    };
    static Framing FramingFor(std::string_view busName);

    static constexpr double kFindDelay = 0.6;         // real seconds after the start: the bus is placed by then
    static constexpr float kSwingBackSpeed = -10.0f;  // km/h: reversing faster turns the view round
    static constexpr float kStoreShare = 0.4f;        // of the way to its place closed each frame, with isStore

    std::vector<Handle<GameObject>> targets;  // a scene may list some; the bus alone is followed
    bool isStore = false;  // the place closes in on where it should be rather than being set there
    Handle<Rigidbody> playerRigid;
    Handle<GameObject> target;
    float distance = 10.0f;
    float height = 2.0f;
    float speed = 0.0f;  // km/h along the bus's nose, negative backwards
    float rotationDamping = 0.0f;  // per second
    float heightDamping = 0.0f;    // per second

    // The bus to follow: the object tagged "Player", with its body and its framing. Without one
    // nothing changes.
    void find_target();

    void Start() override;
    void LateUpdate() override;

private:
    Routine FindAfterAWhile();
};

}  // namespace vt
