#include "engine/core/Coroutine.h"

#include <new>
#include <vector>

#include "engine/core/SpareBlocks.h"

namespace carrot {
namespace {

constexpr std::size_t kClass = 64;     // frames are kept by multiples of this
constexpr std::size_t kClasses = 32;  // up to 2 KiB; larger ones come and go on the heap

// The frames of each size class that ended, for the next coroutine of that class.
SpareBlocks& frames(std::size_t c) {
    static auto* const classes = [] {
        auto* v = new std::vector<SpareBlocks>;  // never deleted: a coroutine may end after every static
        for (std::size_t i = 0; i < kClasses; ++i) v->emplace_back((i + 1) * kClass);
        return v;
    }();
    return (*classes)[c];
}

}  // namespace

void* takeCoroutineFrame(std::size_t size) {
    const std::size_t c = (size + kClass - 1) / kClass;
    if (c == 0 || c > kClasses) return ::operator new(size);
    if (void* f = frames(c - 1).take()) return f;
    return ::operator new(c * kClass);
}

void giveCoroutineFrame(void* frame, std::size_t size) {
    const std::size_t c = (size + kClass - 1) / kClass;
    if (c == 0 || c > kClasses) {
        ::operator delete(frame);
        return;
    }
    frames(c - 1).give(frame);
}

}  // namespace carrot
