/*
 * Steps through a bus's camera views and logs an event for each change. Camera_Manager sits on the
 * bus and owns the list of views; SwithCamras finds the object tagged "Player" after a delay and
 * passes switch requests on to it. Between calls camera_NO is the index of the next view to show,
 * which is also the number, counted from 1, of the one showing.
 */
#include "presentation/Camera_Manager.h"

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"
#include "presentation/SmoothFollow.h"
#include "services/AdsManager.h"

namespace vt {

void Camera_Manager::Start() {
    // Takes the first view as already showing, so the first switch goes to index 1.
    camera_NO = 1;
    PlayerG = GetEngine().FindWithTag("Glass");
}

// Takes the number counted from 1. Any number outside 1 to 5 gives null, and then no event is
// logged.
const char* Camera_Manager::EventFor(int cameraNo) {
    switch (cameraNo) {
        case 1: return "Main Cam Enabled";
        case 2: return "Interior Cam Enabled";
        case 3: return "Ground Cam Enabled";
        case 4: return "Left Cam Enabled";
        case 5: return "Right Cam Enabled";
        default: return nullptr;
    }
}

void Camera_Manager::switch_camera() {
    const int views = static_cast<int>(player_Cameras.size());
    // Wraps round: with 5 views, a camera_NO of 5 becomes 0 here, shows the first view and ends
    // the call as 1.
    if (camera_NO >= views || camera_NO < 0) camera_NO = 0;
    for (int k = 0; k < views; ++k)
        if (k != camera_NO)
            if (GameObject* view = player_Cameras[k].Get()) view->SetActive(false);
    // Shown after the others are off, so there is never a frame with two main cameras to choose from.
    if (views > 0)
        if (GameObject* view = player_Cameras[camera_NO].Get()) view->SetActive(true);
    camera_NO += 1;
    if (camera_NO == 1) {
        // Back in the chase view: a view of the bus's own may have switched the chase camera off.
        if (SmoothFollow* follow = GetEngine().FindObjectOfType<SmoothFollow>(true); follow && !follow->Enabled())
            follow->SetEnabled(true);
    }
    if (const char* event = EventFor(camera_NO))
        if (adsManager* ads = adsManager::Instance.Get()) ads->LogEvent(event);
}

SwithCamras::SwithCamras() { RegisterCall("FindPlayer", [this] { FindPlayer(); }); }

// Until the delayed FindPlayer has run, current_car has not been set by this class and switch
// requests do nothing.
void SwithCamras::Start() {
    respunbool = true;
    Invoke("FindPlayer", kFindDelay);
}

void SwithCamras::FindPlayer() { current_car = GetEngine().FindWithTag("Player"); }

void SwithCamras::switch_Camera() {
    GameObject* bus = current_car.Get();
    if (Camera_Manager* views = bus ? bus->GetComponent<Camera_Manager>() : nullptr) views->switch_camera();
}

void SwithCamras::truebool() { respunbool = true; }

// Gives the bus back to the physics simulation by ending its kinematic state; without a bus or a
// body it does nothing.
void SwithCamras::AgainTrue() {
    GameObject* bus = current_car.Get();
    if (Rigidbody* body = bus ? bus->GetComponent<Rigidbody>() : nullptr) body->SetIsKinematic(false);
}

}  // namespace vt
