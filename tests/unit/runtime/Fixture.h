/*
 * Gives the runtime tests an engine they can step by hand and a component that journals the hooks
 * it receives, so a test can compare the order of events with a list.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessHost.h"

namespace vt::test {

// An engine with a quiet log and a host stepping 1/60 s frames.
struct EngineFixture {
    // The order of these members matters: the engine is built on the log and the host on the
    // engine, and they are destroyed in reverse.
    Log log;
    Engine engine;
    HeadlessHost host;

    explicit EngineFixture(Engine::Settings settings = {})
        : engine((log.SetSinks({}), log), settings), host(engine) {}
};

// Writes "<object>:<hook>" for every hook it receives.
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>& journal) : journal_(journal) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "Unfocus"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* hook) { journal_.push_back(Owner().Name() + ":" + hook); }
    // Held by reference, so the journal must outlive the component, shutdown included.
    std::vector<std::string>& journal_;
};

// The colon before the hook must match too, so asking for "Update" does not also pick up
// "A:LateUpdate".
inline std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& line : journal)
        if (line.size() > hook.size() && line.compare(line.size() - hook.size(), hook.size(), hook) == 0 &&
            line[line.size() - hook.size() - 1] == ':')
            out.push_back(line);
    return out;
}

}  // namespace vt::test
