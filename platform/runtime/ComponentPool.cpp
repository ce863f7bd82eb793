#include "platform/runtime/ComponentPool.h"

#include <new>

namespace vt {

namespace {
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every component is a heap block of its own. The sanitizer's allocator
// then holds a freed component back before reusing its memory and names where it was made and
// where it was freed, so a dead component touched through a stale pointer is reported. A pool
// hands a freed slot to the next component of its size at once: the stale pointer would land
// on a live component, unseen even with the slot poisoned in between.
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif
}  // namespace

ComponentPool::~ComponentPool() = default;

bool ComponentPool::Pooled(std::size_t size, std::size_t align) {
    return kPooling && size > 0 && align <= kGranule && size <= kGranule * kClasses;
}

void* ComponentPool::Allocate(std::size_t size, std::size_t align) {
    if (!Pooled(size, align)) return ::operator new(size, std::align_val_t(align));
    const std::size_t cls = (size + kGranule - 1) / kGranule - 1;
    if (FreeSlot* slot = free_[cls]) {
        free_[cls] = slot->next;
        return slot;
    }
    const std::size_t bytes = (cls + 1) * kGranule;
    if (static_cast<std::size_t>(end_ - cursor_) < bytes) {
        // new[] of bytes is aligned for any fundamental type, which covers the granule.
        blocks_.push_back(std::make_unique<std::byte[]>(kBlockBytes));
        cursor_ = blocks_.back().get();
        end_ = cursor_ + kBlockBytes;
    }
    void* out = cursor_;
    cursor_ += bytes;
    return out;
}

void ComponentPool::Free(void* memory, std::size_t size, std::size_t align) noexcept {
    if (!memory) return;
    if (!Pooled(size, align)) {
        ::operator delete(memory, std::align_val_t(align));
        return;
    }
    const std::size_t cls = (size + kGranule - 1) / kGranule - 1;
    auto* slot = static_cast<FreeSlot*>(memory);
    slot->next = free_[cls];
    free_[cls] = slot;
}

}  // namespace vt
