#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>

#include <glm/glm.hpp>

#include "app/AppContext.h"
#include "app/ScriptArgs.h"
#include "app/ScriptInput.h"
#include "app/ScriptLine.h"
#include "app/ScriptRunner.h"
#include "app/ScriptTarget.h"
#include "platform/physics/ComputerDriver.h"
#include "platform/runtime/HeadlessHost.h"

namespace vt::script {

// A run reached one of the bounds its options set (ScriptOptions::limits); the rest is skipped.
struct OutOfBounds {
    std::string what;
};

// A field or an operation of a component, as `TARGET.member` names it.
struct Member {
    Component* component = nullptr;
    const TypeDecl* type = nullptr;
    const FieldDecl* field = nullptr;          // for a field
    const OperationDecl* operation = nullptr;  // for an operation
};

// One run of the runner: the game headless, the counts, and what the commands and expectations
// share (time under the run's bounds, targets, members, comparisons).
class Session {
public:
    Session(const ScriptOptions& options, std::ostream& out, const std::filesystem::path& prefsFile);

    int passed = 0, failed = 0;
    bool stop = false;

    // Runs one line (already checked against the tables when it was read).
    void Run(const Line& line);

    AppContext& App() { return app_; }
    Engine& E() { return app_.GetEngine(); }
    std::ostream& Out() { return out_; }
    const ScriptOptions& Options() const { return options_; }
    Handle<ComputerDriver>& AutopilotDriver() { return autopilot_; }
    ScriptInput& Input() { return input_; }

    // Counts an expectation; a failed one prints its line.
    void Expectation(bool held, const std::string& got);

    // Time, within the run's bounds.
    void RunFrames(std::uint64_t count);
    void RunFor(double seconds);
    void SetStep(double seconds) { host_.SetStep(seconds); }
    void Sleep(double seconds);

    // Targets and members; each fails the command (naming the target) when it names nothing.
    Target Resolve(const std::string& text);
    GameObject& Obj(const std::string& text);
    // `PATH:Type` or `Type`: a target that names a component.
    Component& ComponentAt(const std::string& text);
    Member Field(const std::string& written);
    Member Operation(const std::string& written);
    // A field's value; `TARGET.field[k]` and `TARGET.field[k].key` reach into a list of records
    // (`expect field Ads._FloatValues[0].value == 4`).
    Json FieldValue(const std::string& written);
    // The value of a named field on the first of these element types the object carries.
    Json FieldOn(GameObject& o, std::initializer_list<const char*> types, const char* field);
    // Object paths in values (`set GameManagerU.target Canvas/Panel`) read as TARGETs.
    const RefResolver& Refs() const { return refs_; }

private:
    struct TargetRefs final : RefResolver {
        Session& session;
        explicit TargetRefs(Session& s) : session(s) {}
        GameObject* Object(std::string_view path) const override;
    };

    void Fail(const Line& line, const std::string& got);
    Member Find(const std::string& written, bool operation);
    void OneFrame();

    const ScriptOptions& options_;
    std::ostream& out_;
    AppContext app_;
    HeadlessHost host_;
    ScriptInput input_{app_, host_};
    TargetRefs refs_;
    const Line* current_ = nullptr;
    Handle<ComputerDriver> autopilot_;
    std::uint64_t framesRun_ = 0;
    double gameTimeRun_ = 0, slept_ = 0;
};

// OP VALUE comparisons: OP is ==, !=, <, <=, >, >= or contains; numbers within `tol`.
bool IsOp(const std::string& s);
bool Compare(const Json& got, const std::string& op, const Json& want, double tol);
// `OP VALUE [~ TOL]` starting at word i.
bool Check(const Json& got, const Args& a, std::size_t i);
std::string ShowVec(const glm::vec3& v);
// The gap between two angles in degrees, modulo 360.
float AngleGap(float a, float b);

}  // namespace vt::script
