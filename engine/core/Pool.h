#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "engine/core/SpareBlocks.h"

namespace carrot {

// Blocks of one size, kept for the next request once given back: records made and destroyed all through
// a run (objects, components) cost no allocation once as many have existed at once. The game's objects
// live on one thread, so the store has no lock.
template <std::size_t Size, std::size_t Align>
class BlockPool {
public:
    static constexpr std::size_t kSize = std::max(Size, sizeof(void*));
    static constexpr std::size_t kAlign = std::max(Align, alignof(void*));

    static void* take() {
        if (void* p = blocks().take()) return p;
        return ::operator new(kSize, std::align_val_t(kAlign));
    }
    static void give(void* p) { blocks().give(p); }

private:
    static SpareBlocks& blocks() {
        static auto* spare = new SpareBlocks(kSize);  // never deleted: records may outlive any static
        return *spare;
    }
};

// Hands single records out of the block pool of their size (a shared record and its count block are one
// allocation); arrays go to the heap as usual.
template <class T>
struct PoolAllocator {
    using value_type = T;
    using Pool = BlockPool<sizeof(T), alignof(T)>;

    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n == 1) return static_cast<T*>(Pool::take());
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(Pool::kAlign)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n == 1)
            Pool::give(p);
        else
            ::operator delete(p, std::align_val_t(Pool::kAlign));
    }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

// A shared record from the pool: constructed afresh each time, its memory reused once the last shared and
// weak handle to the one before has gone (so an old handle still reads "none").
template <class T, class... A>
std::shared_ptr<T> makePooled(A&&... args) {
    return std::allocate_shared<T>(PoolAllocator<T>{}, std::forward<A>(args)...);
}

}  // namespace carrot
