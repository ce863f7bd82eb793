#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace vt {

// Memory for components, carved one after another out of large blocks. The update pass walks
// components in the order they were made; packed together they stream through the cache instead
// of being scattered among objects, strings and handles. Freed memory is reused by components of
// the same size. Frame-thread only. Under AddressSanitizer every component gets its own heap
// block instead, so use-after-free is still caught (tests/unit/runtime/ComponentPoolTest.cpp).
class ComponentPool {
public:
    ComponentPool() = default;
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;
    ~ComponentPool();

    void* Allocate(std::size_t size, std::size_t align);
    void Free(void* memory, std::size_t size, std::size_t align) noexcept;

private:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kClasses = 64;  // sizes up to 1 KiB
    static constexpr std::size_t kBlockBytes = 256 * 1024;

    struct FreeSlot {
        FreeSlot* next;
    };
    static bool Pooled(std::size_t size, std::size_t align);

    FreeSlot* free_[kClasses] = {};
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* cursor_ = nullptr;
    std::byte* end_ = nullptr;
};

}  // namespace vt
