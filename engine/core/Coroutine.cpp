#include "engine/core/Coroutine.h"

#include <new>

#include "engine/core/Pool.h"
#include "engine/core/SpareCapacity.h"

namespace carrot {
namespace {

constexpr std::size_t kClass = 64;     // frames are kept by multiples of this
constexpr std::size_t kClasses = 32;  // up to 2 KiB; larger ones come and go on the heap

// The frames of each size class that ended, for the next coroutine of that class.
SpareCapacity<void*>& frames(std::size_t c) {
    // Never deleted: a coroutine may end after every static is gone.
    static auto* const classes = new SpareCapacity<void*>[kClasses];
    return classes[c];
}

}  // namespace

void* takeCoroutineFrame(std::size_t size) {
    const std::size_t c = (size + kClass - 1) / kClass;
    if (c == 0 || c > kClasses) return ::operator new(size);
    if (void* f = nullptr; frames(c - 1).take(f)) {
        CARROT_UNPOISON(f, c * kClass);
        return f;
    }
    return ::operator new(c * kClass);
}

void giveCoroutineFrame(void* frame, std::size_t size) {
    const std::size_t c = (size + kClass - 1) / kClass;
    if (c == 0 || c > kClasses) {
        ::operator delete(frame);
        return;
    }
    CARROT_POISON(frame, c * kClass);  // out of bounds to the sanitizer while it waits, as freed memory would be
    frames(c - 1).give(std::move(frame));
}

}  // namespace carrot
