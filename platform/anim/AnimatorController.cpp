/*
 * Finds states and parameters by name and checks a controller for mistakes. The lookups return the
 * first match or -1, and Problems uses them both to test references and to spot repeated names. It
 * gathers every message instead of stopping at the first, so an author sees them together.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>

namespace vt {

int AnimatorController::StateIndex(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorController::ParameterIndex(std::string_view parameter) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameter) return static_cast<int>(i);
    return -1;
}

int AnimatorController::EntryIndex() const {
    if (entry.empty()) return states.empty() ? -1 : 0;
    // A named entry that does not exist gives -1, which leaves an Animator without a current
    // state.
    return StateIndex(entry);
}

std::vector<std::string> AnimatorController::Problems() const {
    std::vector<std::string> out;
    if (states.empty()) out.push_back("no states");
    for (std::size_t i = 0; i < states.size(); ++i) {
        // A repeated name shows because the lookup finds the earlier one: a second "Shown" at
        // index 2 finds index 1 and is reported.
        const AnimatorState& s = states[i];
        if (s.name.empty()) out.push_back("state " + std::to_string(i) + " has no name");
        else if (StateIndex(s.name) != static_cast<int>(i)) out.push_back("state \"" + s.name + "\" is declared twice");
        // The negated comparison catches NaN as well as negative lengths.
        if (!(s.length >= 0.0) || std::isinf(s.length))
            out.push_back("state \"" + s.name + "\" has a length that is not a time in seconds");
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const AnimatorParameter& p = parameters[i];
        if (p.name.empty()) out.push_back("parameter " + std::to_string(i) + " has no name");
        else if (ParameterIndex(p.name) != static_cast<int>(i))
            out.push_back("parameter \"" + p.name + "\" is declared twice");
    }
    if (!entry.empty() && StateIndex(entry) < 0) out.push_back("the entry state \"" + entry + "\" does not exist");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string at = "transition " + std::to_string(i) + ": ";
        // An empty `from` stands for any state and is skipped, while `to` is always looked up.
        if (!t.from.empty() && StateIndex(t.from) < 0) out.push_back(at + "no state \"" + t.from + "\" to go from");
        if (StateIndex(t.to) < 0) out.push_back(at + "no state \"" + t.to + "\" to go to");
        if (!t.parameter.empty() && ParameterIndex(t.parameter) < 0)
            out.push_back(at + "no parameter \"" + t.parameter + "\"");
        // With neither a parameter nor the end to wait for, it would fire on the first frame
        // of its state every time, which is never what was meant.
        if (t.parameter.empty() && !t.atEnd) out.push_back(at + "has no condition");
    }
    return out;
}

}  // namespace vt
