#include "presentation/SmoothFollow.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"

namespace vt {

namespace {

// The share of the gap that a chase closing at `rate` per second covers in `seconds`. Worked out
// from the rate, not as rate × seconds, so that a slow frame and two quick ones end in the same
// place and a long stall cannot overshoot.
float Closed(float rate, double seconds) {
    if (!(rate > 0.0f) || !(seconds > 0.0)) return 0.0f;
    return static_cast<float>(1.0 - std::exp(-static_cast<double>(rate) * seconds));
}

// From one heading towards another by the shorter way round, in degrees.
float TowardsAngle(float from, float to, float share) {
    float gap = std::fmod(to - from, 360.0f);
    if (gap > 180.0f) gap -= 360.0f;
    if (gap < -180.0f) gap += 360.0f;
    return from + gap * share;
}

}  // namespace

SmoothFollow::Framing SmoothFollow::FramingFor(std::string_view busName) {
    if (busName == "6_bus_New_Compressed" || busName == "bus1") return {16.0f, 5.0f};
    if (busName == "5_opt") return {16.0f, 6.0f};
    if (busName == "bus1_A") return {20.0f, 9.0f};
    if (busName == "bus2_A_Compressed") return {17.0f, 8.0f};
    return {16.0f, 6.0f};
}

void SmoothFollow::Start() { StartRoutine("FindTarget", FindAfterAWhile()); }

Routine SmoothFollow::FindAfterAWhile() {
    co_await WaitRealSeconds(kFindDelay);
    find_target();
}

void SmoothFollow::find_target() {
    GameObject* bus = GetEngine().FindWithTag("Player");
    if (!bus) return;
    target = bus;
    playerRigid = bus->GetComponent<Rigidbody>();
    const Framing framing = FramingFor(bus->Name());
    distance = framing.distance;
    height = framing.height;
}

void SmoothFollow::LateUpdate() {
    GameObject* bus = target.Get();
    if (!bus) return;
    GameObject& camera = Owner();
    const double seconds = GetTime().DeltaTime();
    const glm::vec3 busPosition = bus->Position();

    const Rigidbody* body = playerRigid.Get();
    speed = body ? bus->InverseTransformDirection(body->Velocity()).z * 3.6f : 0.0f;
    float wantedYaw = bus->EulerAngles().y;
    if (speed < kSwingBackSpeed) wantedYaw += 180.0f;

    const float yaw = TowardsAngle(camera.EulerAngles().y, wantedYaw, Closed(rotationDamping, seconds));
    const float cameraHeight = camera.Position().y;
    const float newHeight = cameraHeight + (busPosition.y + height - cameraHeight) * Closed(heightDamping, seconds);

    const glm::vec3 facing = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
    glm::vec3 place = busPosition - facing * distance;
    // A share of the way per frame, not per second: the heading is read back from where the camera
    // got to, so the two lags multiply, and this way the swing keeps its pace at any frame rate.
    if (isStore) place = glm::mix(camera.Position(), place, kStoreShare);
    place.y = newHeight;
    camera.SetPosition(place);
    camera.LookAt(busPosition);
}

}  // namespace vt
