#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/runtime/Component.h"

namespace vt {

// Runs an animation state machine: one current state, its time, and bool parameters that
// transitions test.
//
// Each Update first advances the current state, then takes the first transition (in the order
// they are declared) whose conditions hold, landing in its new state at time 0; so a parameter
// set during a frame is seen at the animator's next Update, and at most one transition is taken
// per frame. A transition from any state never re-enters the state that is already current.
//
// Showing the object again (or enabling the animator) restarts the machine: entry state, time 0,
// so a panel's entrance plays every time the panel appears. Parameters keep their values across
// hiding and showing, and may be set while hidden: code that sets a parameter and then shows the
// panel gets the same result as code that does it the other way round. Giving the animator a new
// controller sets every parameter to the controller's default.
class Animator : public Component {
public:
    float speed = 1.0f;  // below 0 counts as 0: states do not run backwards
    // Runs on real time, for animations that must play while the pause screen has stopped the
    // game's clock.
    bool unscaledTime = false;

    const AnimatorControllerRef& Controller() const { return controller_; }
    void SetController(AnimatorControllerRef controller);

    // False, with a log line, for a parameter the controller does not declare.
    bool SetBool(std::string_view name, bool value);
    // False for a parameter the controller does not declare.
    bool GetBool(std::string_view name) const;

    // Jumps to a state at time 0; a name the controller does not have is logged and ignored.
    void Play(const std::string& state);
    // Back to the entry state at time 0.
    void Restart();

    // "" when there is no controller.
    const std::string& CurrentState() const;
    const std::string& CurrentClip() const;
    bool IsInState(std::string_view state) const { return state_ >= 0 && CurrentState() == state; }
    // Seconds into the current state.
    double StateTime() const { return time_; }
    // Through the state's length: a looping state goes round 0..1, one that plays once stops at 1.
    double NormalizedTime() const;

    void OnEnable() override;
    void Update() override;

private:
    bool StateEnded() const;
    void Enter(int state);

    AnimatorControllerRef controller_;
    std::vector<bool> parameters_;  // the controller's parameters, in its order
    int state_ = -1;
    double time_ = 0.0;
};

}  // namespace vt
