#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "engine/core/SpareCapacity.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CARROT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CARROT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CARROT_POISON(p, n) ((void)(p), (void)(n))
#define CARROT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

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
        void* p = nullptr;
        if (blocks().take(p)) {
            CARROT_UNPOISON(p, kSize);
            return p;
        }
        return ::operator new(kSize, std::align_val_t(kAlign));
    }
    static void give(void* p) {
        // A block waiting for reuse is out of bounds to the sanitizer, as freed memory would be.
        CARROT_POISON(p, kSize);
        blocks().give(std::move(p));
    }

private:
    static SpareCapacity<void*>& blocks() {
        static auto* spare = new SpareCapacity<void*>;  // never deleted: records may outlive any static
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
