/*
 * Keeps a component's named routines and delayed calls, and leaves running them to the engine
 * reached through its owner. Registering stores a factory or function in a table made on first
 * use; starting or invoking by name looks it up there and hands it to the engine with the
 * component and the name, which later serve to stop, cancel or query it. Starting, scheduling and
 * switching dereference owner_ unchecked, so the component must be attached to an object first.
 */
#include "platform/runtime/Component.h"

#include <map>

#include "platform/runtime/Engine.h"

namespace vt {

// The std::less<> comparison lets a string_view be looked up without building a string.
struct Component::Names {
    std::map<std::string, std::function<Routine()>, std::less<>> routines;
    std::map<std::string, std::function<void()>, std::less<>> calls;
};

// The engine is fetched first because owner_ cannot be read once the destructor has run; the
// memory then goes back with the size and alignment kept in the deleter.
void ComponentDeleter::operator()(Component* component) const noexcept {
    Engine& engine = component->owner_->GetEngine();
    component->~Component();
    engine.pool_.Free(component, size, align);
}

Component::Component() = default;

Component::~Component() {
    if (owner_) owner_->GetEngine().ForgetComponent(*this);
}

Engine& Component::GetEngine() const { return owner_->GetEngine(); }

const Time& Component::GetTime() const { return owner_->GetEngine().GetTime(); }

// Setting the value it already has tells the engine nothing. Otherwise the flag changes first, so
// ComponentSwitched sees the new state.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GetEngine().ComponentSwitched(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->Visible(); }

Component::Names& Component::EnsureNames() {
    if (!names_) names_ = std::make_unique<Names>();
    return *names_;
}

void Component::RegisterRoutine(std::string name, std::function<Routine()> factory) {
    EnsureNames().routines[std::move(name)] = std::move(factory);
}

void Component::RegisterCall(std::string name, std::function<void()> call) {
    EnsureNames().calls[std::move(name)] = std::move(call);
}

bool Component::HasRoutine(std::string_view name) const {
    return names_ && names_->routines.find(name) != names_->routines.end();
}

bool Component::HasCall(std::string_view name) const {
    return names_ && names_->calls.find(name) != names_->calls.end();
}

bool Component::StartRoutine(std::string_view name) {
    if (names_) {
        auto it = names_->routines.find(name);
        // The factory runs anew on each start, and the engine's own answer is returned, so a known
        // name can still give false.
        if (it != names_->routines.end()) return GetEngine().StartRoutine(*this, it->first, it->second());
    }
    GetEngine().GetLog().Write("no routine named \"" + std::string(name) + "\" on \"" + owner_->Name() + "\"");
    return false;
}

bool Component::StartRoutine(std::string name, Routine routine) {
    return GetEngine().StartRoutine(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) { GetEngine().StopRoutines(*this, name); }

// Passing nullopt in place of a name covers every routine of this component.
void Component::StopAllRoutines() { GetEngine().StopRoutines(*this, std::nullopt); }

bool Component::IsRoutineRunning(std::string_view name) const { return GetEngine().IsRoutineRunning(*this, name); }

bool Component::Invoke(std::string_view name, double seconds) {
    if (names_) {
        auto it = names_->calls.find(name);
        if (it != names_->calls.end()) {
            GetEngine().Schedule(this, it->first, seconds, it->second);
            return true;
        }
    }
    GetEngine().GetLog().Write("no call named \"" + std::string(name) + "\" on \"" + owner_->Name() + "\"");
    return false;
}

void Component::Invoke(std::string name, double seconds, std::function<void()> call) {
    GetEngine().Schedule(this, std::move(name), seconds, std::move(call));
}

void Component::CancelInvoke(std::string_view name) { GetEngine().CancelCalls(this, name); }

void Component::CancelInvoke() { GetEngine().CancelCalls(this, std::nullopt); }

bool Component::IsInvoking(std::string_view name) const { return GetEngine().HasPendingCall(this, name); }

bool Component::IsInvoking() const { return GetEngine().HasPendingCall(this, std::nullopt); }

// Runs at once, whatever the enabled flag says; unlike Invoke, a missing name is not logged.
bool Component::Call(std::string_view name) {
    if (!names_) return false;
    auto it = names_->calls.find(name);
    if (it == names_->calls.end()) return false;
    it->second();
    return true;
}

}  // namespace vt
