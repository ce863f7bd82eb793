#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

class RegistrySlot;

namespace detail {
class RegistryBase {
public:
    RegistryBase() = default;
    RegistryBase(const RegistryBase&) = delete;
    RegistryBase& operator=(const RegistryBase&) = delete;
    virtual ~RegistryBase() = default;

protected:
    friend class vt::RegistrySlot;
    virtual void Erase(RegistrySlot& slot) = 0;
};
}  // namespace detail

// A component's place on the list of its kind (ComponentRegistry), kept inside the component.
// It takes the component off the list when the component goes, so a list never hands out a
// component that is gone, even one that somehow left without its OnDisable.
class RegistrySlot {
public:
    RegistrySlot() = default;
    RegistrySlot(const RegistrySlot&) = delete;
    RegistrySlot& operator=(const RegistrySlot&) = delete;
    ~RegistrySlot() { Leave(); }

    bool Listed() const { return list_ != nullptr; }
    // Off its list, if it is on one.
    void Leave() {
        if (list_) list_->Erase(*this);
    }

private:
    template <class T>
    friend class ComponentRegistry;

    detail::RegistryBase* list_ = nullptr;
    std::size_t index_ = 0;
};

// The components of one type that are enabled on visible objects, for a system that visits all
// of them every frame (the renderer's meshes, the UI's canvases, the sound output's sources):
// they join in their OnEnable and leave in their OnDisable, so a frame costs what is shown,
// not the whole scene tree. The engine keeps one per type (Engine::Registry<T>()).
//
// The order is not the tree's: a component that leaves hands its place to the last one.
template <class T>
class ComponentRegistry final : public detail::RegistryBase {
public:
    ComponentRegistry() = default;
    ~ComponentRegistry() override {
        for (RegistrySlot* slot : slots_) slot->list_ = nullptr;
    }

    const std::vector<T*>& Items() const { return items_; }
    std::size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    // Goes up whenever a component joins or leaves.
    std::uint64_t Version() const { return version_; }

    // Lists `item`, whose slot is `slot`; listing it again changes nothing.
    void Add(T& item, RegistrySlot& slot) {
        if (slot.list_ == this) return;
        slot.Leave();
        slot.list_ = this;
        slot.index_ = items_.size();
        items_.push_back(&item);
        slots_.push_back(&slot);
        ++version_;
    }

private:
    void Erase(RegistrySlot& slot) override {
        const std::size_t i = slot.index_;
        items_[i] = items_.back();
        slots_[i] = slots_.back();
        slots_[i]->index_ = i;
        items_.pop_back();
        slots_.pop_back();
        slot.list_ = nullptr;
        ++version_;
    }

    std::vector<T*> items_;
    std::vector<RegistrySlot*> slots_;
    std::uint64_t version_ = 0;
};

}  // namespace vt
