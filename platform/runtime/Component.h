#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"

namespace vt {

class Collider;
class Component;
class Engine;
struct Collision;
class GameObject;
class Time;

// Components live in their engine's pool; this hands the memory back.
struct ComponentDeleter {
    std::uint32_t size = 0;
    std::uint32_t align = 0;
    void operator()(Component* component) const noexcept;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDeleter>;

// A piece of behaviour attached to a scene object. The engine calls the hooks below at the
// moments written in docs/frame-order.md; a component overrides the ones it needs.
//
// A component that never overrides Update, LateUpdate or FixedUpdate costs nothing per frame:
// the base versions note that they were reached and the engine drops the component from that
// pass. So an override must not call Component::Update() (or the other two) itself.
class Component : public Object {
public:
    ~Component() override;

    GameObject& Owner() const { return *owner_; }
    Engine& GetEngine() const;
    const Time& GetTime() const;

    // The component's own switch. It takes part in the frame only while it is enabled and its
    // object is visible.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { skipHooks_ |= kHookUpdate; }
    virtual void LateUpdate() { skipHooks_ |= kHookLateUpdate; }
    virtual void FixedUpdate() { skipHooks_ |= kHookFixedUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}

    // Physics events, after the physics step that found them. A trigger's events reach the
    // components of both sides' objects (and of the bodies they belong to); `other` is the
    // collider of the far side.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // Timed routines, started and stopped by name. A routine ends when it returns, when it is
    // stopped, or when its object is hidden or destroyed; it cannot start on a hidden object.
    bool StartRoutine(std::string_view name);  // one registered with RegisterRoutine
    bool StartRoutine(std::string name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;
    bool HasRoutine(std::string_view name) const;

    // Delayed calls by name, in game time. They go on while the object is hidden and are dropped
    // when it is destroyed.
    bool Invoke(std::string_view name, double seconds);  // one registered with RegisterCall
    void Invoke(std::string name, double seconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;
    bool HasCall(std::string_view name) const;
    // Runs a registered call now; false when there is none of that name.
    bool Call(std::string_view name);

    static constexpr std::uint8_t kHookUpdate = 1;
    static constexpr std::uint8_t kHookLateUpdate = 2;
    static constexpr std::uint8_t kHookFixedUpdate = 4;

protected:
    Component();

    // Names under which other components (and the script runner) may start this component's
    // routines and call its operations.
    void RegisterRoutine(std::string name, std::function<Routine()> factory);
    void RegisterCall(std::string name, std::function<void()> call);

private:
    friend class Engine;
    friend class GameObject;
    friend struct ComponentDeleter;

    struct Names;
    const Names* FindNames() const { return names_.get(); }
    Names& EnsureNames();

    // Packed: the update pass streams through components, so every byte here costs per frame.
    GameObject* owner_ = nullptr;
    std::unique_ptr<Names> names_;
    std::int32_t updateSlot_ = -1;  // place in the update pass; the short late and fixed passes are searched
    std::uint8_t skipHooks_ = 0;    // hooks found not overridden, one bit per pass
    std::uint8_t inPasses_ = 0;     // one bit per pass
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledInEffect_ = false;  // OnEnable has run and OnDisable has not since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
};

}  // namespace vt
