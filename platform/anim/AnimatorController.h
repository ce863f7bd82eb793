#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// One state of an animator: the clip it shows and how long that takes.
struct AnimatorState {
    std::string name;
    std::string clip;
    double length = 1.0;  // seconds
    bool loop = false;
};

// "From this state (or from any state), when this parameter is true (or false), go to that
// state." A transition may also wait for the end of its state; one with no parameter and
// `atEnd` set simply moves on once the state has played through.
struct AnimatorTransition {
    std::string from;       // "" for any state
    std::string parameter;  // "" for no condition on a parameter
    bool value = true;
    bool atEnd = false;
    std::string to;
};

struct AnimatorParameter {
    std::string name;
    bool defaultValue = false;
};

// The description of an animation state machine, shared by every animator that uses it.
struct AnimatorController {
    std::string name;  // the asset name, when it came from the asset list; "" when written in place
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::string entry;  // "" for the first state
    std::vector<AnimatorTransition> transitions;

    // -1 when there is none of that name.
    int StateIndex(std::string_view state) const;
    int ParameterIndex(std::string_view parameter) const;
    int EntryIndex() const;
    // One message for each thing that would make the machine misbehave: no states, names
    // missing or repeated, a length that is negative or not a number, and transitions or an
    // entry naming states or parameters that do not exist.
    std::vector<std::string> Problems() const;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace vt
