#pragma once

#include <memory>
#include <string>

namespace vt {

class AppContext;
class HeadlessHost;

// The script runner's keyboard and game controller: `key NAME [down|up]` and `pad NAME [down|up]`
// as the window's input layer sees them. What a script presses waits for the next frame; the host
// hands it over just before that frame, as a window hands over its events, to an input mapper of
// its own, over a controller that exists only in the script, with the same game keys bound as the
// window's. The controller is plugged in at the first `pad`.
class ScriptInput {
public:
    // The host's step before each frame is its, for as long as it lives.
    ScriptInput(AppContext& app, HeadlessHost& host);
    ScriptInput(const ScriptInput&) = delete;
    ScriptInput& operator=(const ScriptInput&) = delete;
    ~ScriptInput();

    // `how` is "" (pressed and released in the next frame), "down" (held from the next frame on)
    // or "up" (let go). Returns what is wrong, or "" when it was taken.
    std::string Key(const std::string& name, const std::string& how);
    std::string Pad(const std::string& name, const std::string& how);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vt
