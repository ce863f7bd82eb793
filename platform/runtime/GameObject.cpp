/*
 * Implements the object tree and its transforms: each object owns its children and components,
 * while the Engine handles activation, reparenting and component memory. Setters store pose
 * relative to the parent and mark the subtree dirty; LocalToWorld rebuilds a matrix only when it
 * is read. World-space setters convert through the parent and end in the local ones, so every move
 * passes through the same marking step. That step also raises the version and feeds watched
 * objects to the engine's moved list. The free functions at the end convert between Euler degrees,
 * directions and quaternions.
 */
#include "platform/runtime/GameObject.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/runtime/Engine.h"

namespace vt {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() {
    // The engine's moved list holds raw pointers, so a listed object must take itself out before
    // its memory goes.
    if (inMovedList_) engine_->ForgetMoved(*this);
    // Children first, then our own components, so nothing below us outlives what it hangs on.
    children_.clear();
    components_.clear();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having a visible parent. Under a hidden parent only the flag changes, and
    // no activation runs here.
    const bool parentVisible = parent_ ? parent_->visible_ : true;
    if (active && parentVisible)
        engine_->ActivateTree(*this);
    else if (!active && visible_)
        engine_->DeactivateTree(*this);
}

GameObject& GameObject::Root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

GameObject* GameObject::Child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// An empty path gives null, not this object. "A/B" looks for A among the children, then B among
// A's; a trailing slash as in "A/" still finds A, since the rest of the path is then empty.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (at && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (const auto& child : at->children_) {
            if (child->name_ == step) {
                next = child.get();
                break;
            }
        }
        at = next;
    }
    return const_cast<GameObject*>(at == this ? nullptr : at);
}

GameObject* GameObject::FindInSubtree(std::string_view name, bool includeHidden) {
    // Nothing below a hidden object can be visible, so the whole branch is skipped.
    if (!includeHidden && !visible_) return nullptr;
    if (name_ == name) return this;
    for (const auto& child : children_)
        if (GameObject* found = child->FindInSubtree(name, includeHidden)) return found;
    return nullptr;
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() { return engine_->ListOf(*this); }

std::size_t GameObject::SiblingIndex() const {
    auto& list = const_cast<GameObject*>(this)->SiblingList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& list = SiblingList();
    const std::size_t from = SiblingIndex();
    // The list holds at least this object, so size - 1 cannot wrap around.
    index = std::min(index, list.size() - 1);
    if (from == index) return;
    auto self = std::move(list[from]);
    // The index is the final position, counted after removal: moving A to 2 in A, B, C leaves B,
    // C, then inserts A last. Only the owning pointers move, so object addresses stay valid.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

bool GameObject::IsDescendantOf(const GameObject& other) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

bool GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    return engine_->Reparent(*this, parent, keepWorldPose);
}

void* GameObject::AllocateComponent(std::size_t size, std::size_t align) { return engine_->pool_.Allocate(size, align); }

void GameObject::FreeComponent(void* memory, std::size_t size, std::size_t align) noexcept {
    engine_->pool_.Free(memory, size, align);
}

Component& GameObject::Attach(ComponentPtr component) {
    component->owner_ = this;
    // The reference is taken before the pointer is moved into the list. The component has its
    // owner and its place there before the engine is told of it.
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_->Attached(ref);
    return ref;
}

void GameObject::MarkWorldDirty() {
    // This holds because reading a matrix cleans the parents first, so a clean object never sits
    // under a dirty one. Several moves without a read between them therefore raise the version
    // once.
    if (worldDirty_) return;  // a dirty object's whole subtree is dirty already
    worldDirty_ = true;
    ++transformVersion_;
    if (watchers_ && !inMovedList_) {
        inMovedList_ = true;
        engine_->moved_.push_back(this);
    }
    for (auto& child : children_) child->MarkWorldDirty();
}

void GameObject::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkWorldDirty();
}

void GameObject::SetLocalRotation(const glm::quat& q) {
    // Kept at unit length, so the matrix built from it turns without adding scale.
    localRotation_ = glm::normalize(q);
    MarkWorldDirty();
}

glm::vec3 GameObject::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }

void GameObject::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

void GameObject::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkWorldDirty();
}

const glm::mat4& GameObject::LocalToWorld() const {
    if (worldDirty_) {
        // Points are scaled, then turned, then moved: with scale 2, no turn and position (1, 0,
        // 0), local (1, 0, 0) lands on (3, 0, 0) in the parent's space.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

glm::vec3 GameObject::Position() const { return glm::vec3(LocalToWorld()[3]); }

void GameObject::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat GameObject::Rotation() const {
    // Composed from the quaternions rather than read from the matrix, where scale would be mixed
    // in.
    return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void GameObject::SetRotation(const glm::quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

glm::vec3 GameObject::EulerAngles() const { return EulerFromQuat(Rotation()); }

void GameObject::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

glm::vec3 GameObject::LossyScale() const {
    // A per-axis product that ignores rotation, so it cannot express the skew of a turned child
    // under an unevenly scaled parent.
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void GameObject::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 GameObject::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f)); }

glm::vec3 GameObject::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(p, 1.0f));
}

void GameObject::LookAt(const glm::vec3& worldPoint) {
    const glm::vec3 towards = worldPoint - Position();
    if (glm::length(towards) < 1e-6f) return;
    SetRotation(LookRotation(towards));
}

namespace {
float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of a value a hair under 360 can come back as 360 after the addition.
    return d >= 360.0f ? 0.0f : d;
}
}  // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
    // m = Ry * Rx * Rz; glm stores columns, so m[c][r] is row r of column c.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[2][1] is -sin(x). Rounding can push it slightly past 1, where asin would give NaN, hence
    // the clamp.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    // Both pairs below carry a factor cos(x), which cancels in atan2 but fades to nothing near 90
    // degrees; the limit falls at about 89.74. Past it, angles of (90, 30, 10) read back as (90,
    // 20, 0), the same rotation.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    if (length < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = forward / length;
    glm::vec3 u = glm::length(up) > 1e-6f ? glm::normalize(up) : glm::vec3(0, 1, 0);
    // An up nearly parallel to forward would make the cross product vanish. World z replaces it,
    // or world x when forward itself runs close to z.
    if (std::abs(glm::dot(f, u)) > 0.9999f) u = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    const glm::vec3 r = glm::normalize(glm::cross(u, f));
    // The columns are right, up and forward. Crossing f with r gives an up square to both, so the
    // given up only has to be roughly right.
    return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
}

}  // namespace vt
