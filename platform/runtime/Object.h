#pragma once

#include <atomic>
#include <cstdint>

namespace vt {

class Object;

namespace detail {
// Outlives its object for as long as any handle points at it, so a handle can tell that the
// object is gone instead of dereferencing freed memory. Made on the first handle taken; handles
// may be copied on any thread (service callbacks carry them to the frame loop).
struct Anchor {
    Object* target;
    std::atomic<std::uint32_t> refs;
};

inline void Retain(Anchor* a) noexcept {
    if (a) a->refs.fetch_add(1, std::memory_order_relaxed);
}
inline void Release(Anchor* a) noexcept {
    if (a && a->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete a;
}
}  // namespace detail

// Base of everything the runtime can destroy: scene objects and their components.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        if (anchor_) {
            anchor_->target = nullptr;
            detail::Release(anchor_);
        }
    }

    // The anchor that handles share; frame thread only.
    detail::Anchor* AnchorRef() const {
        if (!anchor_) anchor_ = new detail::Anchor{const_cast<Object*>(this), 1};
        return anchor_;
    }

private:
    mutable detail::Anchor* anchor_ = nullptr;
};

}  // namespace vt
