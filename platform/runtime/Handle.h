#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/runtime/Object.h"

namespace vt {

// A weak reference to a scene object or component. It reads as empty once its target has been
// destroyed (at the end of the frame in which Destroy was asked for), so a rule holding one
// checks it and skips its step rather than touching a dead object.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : anchor_(target ? target->AnchorRef() : nullptr) { detail::Retain(anchor_); }
    Handle(T& target) : anchor_(target.AnchorRef()) { detail::Retain(anchor_); }
    Handle(const Handle& other) : anchor_(other.anchor_) { detail::Retain(anchor_); }
    Handle(Handle&& other) noexcept : anchor_(std::exchange(other.anchor_, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : anchor_(other.anchor_) {
        detail::Retain(anchor_);
    }
    Handle& operator=(Handle other) noexcept {
        std::swap(anchor_, other.anchor_);
        return *this;
    }
    ~Handle() { detail::Release(anchor_); }

    T* Get() const {
        if (!anchor_ || !anchor_->target) return nullptr;
        return static_cast<T*>(anchor_->target);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() {
        detail::Release(anchor_);
        anchor_ = nullptr;
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    template <class U>
    friend class Handle;
    template <class To, class From>
    friend Handle<To> HandleCast(const Handle<From>& from);

    detail::Anchor* anchor_ = nullptr;
};

// Checked downcast: empty when the target is gone or is not a To.
template <class To, class From>
Handle<To> HandleCast(const Handle<From>& from) {
    Handle<To> out;
    if (From* f = from.Get())
        if (dynamic_cast<To*>(f)) {
            out.anchor_ = from.anchor_;
            detail::Retain(out.anchor_);
        }
    return out;
}

}  // namespace vt
