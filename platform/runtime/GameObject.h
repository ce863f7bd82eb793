#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Object.h"

namespace vt {

class Engine;

// A scene object: a name, a tag, an own active flag, a place in the tree and a transform, with
// the components that give it behaviour. "Shown" and "hidden" are its own flag; it is visible
// when it and all its parents are shown. Objects are made and destroyed through the Engine.
class GameObject final : public Object {
public:
    ~GameObject() override;

    Engine& GetEngine() const { return *engine_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool Visible() const { return visible_; }
    void SetActive(bool active);

    // Tree. Children keep their order; new children go last.
    GameObject* Parent() const { return parent_; }
    GameObject& Root();
    std::size_t ChildCount() const { return children_.size(); }
    GameObject* Child(std::size_t index) const;
    // A direct child by name, or a path of names ("Canvas/Panel/Play"); first match at each step.
    GameObject* FindChild(std::string_view path) const;
    // Depth-first, this object first.
    GameObject* FindInSubtree(std::string_view name, bool includeHidden = true);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    bool IsDescendantOf(const GameObject& other) const;
    // Keeps the world pose by default, so a passenger detached from the bus stays where it stood.
    bool SetParent(GameObject* parent, bool keepWorldPose = true);
    bool SurvivesSceneLoads() const { return persistent_; }
    bool DestroyQueued() const { return destroyQueued_; }

    // Transform. Rotations are quaternions; the Euler helpers are degrees applied about z, then
    // x, then y, and read back in [0, 360).
    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    const glm::mat4& LocalToWorld() const;
    // Goes up whenever the world pose may have changed (this object's or any parent's move), so a
    // system mirroring poses (physics) can skip objects that stood still.
    std::uint32_t TransformVersion() const { return transformVersion_; }
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    // Turns the object so its forward points at a world point, its up as near the world's up as
    // it can be. A point where the object stands gives no direction: the rotation stays.
    void LookAt(const glm::vec3& worldPoint);

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeHidden = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const;
    template <class T>
    T* GetComponentInParent() const;
    std::size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(std::size_t index) const { return components_[index].get(); }

private:
    friend class Engine;

    GameObject(Engine& engine, std::string name);
    Component& Attach(ComponentPtr component);
    void* AllocateComponent(std::size_t size, std::size_t align);
    void FreeComponent(void* memory, std::size_t size, std::size_t align) noexcept;
    void MarkWorldDirty();
    std::vector<std::unique_ptr<GameObject>>& SiblingList();

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<ComponentPtr> components_;
    bool activeSelf_ = true;
    bool visible_ = false;
    bool persistent_ = false;
    bool destroyQueued_ = false;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable bool worldDirty_ = true;
    bool inMovedList_ = false;
    std::uint16_t watchers_ = 0;
    std::uint32_t transformVersion_ = 0;
};

// Euler degrees (about z, then x, then y) to a rotation and back.
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);
// A rotation whose forward (+z) points along `forward` and whose up is as near `up` as it can be;
// straight along `up` it keeps the world's z as its up instead. A zero `forward` is no rotation.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from vt::Component");
    void* memory = AllocateComponent(sizeof(T), alignof(T));
    T* component;
    try {
        component = new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
        FreeComponent(memory, sizeof(T), alignof(T));
        throw;
    }
    component->owner_ = this;
    Attach(ComponentPtr(component, ComponentDeleter{sizeof(T), alignof(T)}));
    return *component;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeHidden) const {
    if (!includeHidden && !visible_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>(includeHidden)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeHidden) const {
    std::vector<T*> out;
    if (!includeHidden && !visible_) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children_)
        for (auto* t : child->GetComponentsInChildren<T>(includeHidden)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace vt
