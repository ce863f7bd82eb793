#pragma once

#include <memory>

namespace vt {

class Object;

namespace detail {
// Outlives its object for as long as any handle points at it, so a handle can tell that the
// object is gone instead of dereferencing freed memory.
struct Anchor {
    Object* target;
};
}  // namespace detail

// Base of everything the runtime can destroy: scene objects and their components.
class Object {
public:
    Object() : anchor_(std::make_shared<detail::Anchor>(detail::Anchor{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { anchor_->target = nullptr; }

    const std::shared_ptr<detail::Anchor>& AnchorRef() const { return anchor_; }

private:
    std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace vt
