#include "engine/core/Coroutine.h"

#include <new>

#include "engine/core/Pool.h"

namespace carrot {
namespace {

constexpr std::size_t kClass = 64;     // frames are kept by multiples of this
constexpr std::size_t kClasses = 32;  // up to 2 KiB; larger ones come and go on the heap

struct Free {
    Free* next;
};
Free* gFree[kClasses] = {};

}  // namespace

void* takeCoroutineFrame(std::size_t size) {
    const std::size_t c = (size + kClass - 1) / kClass;
    if (c == 0 || c > kClasses) return ::operator new(size);
    if (Free* f = gFree[c - 1]) {
        CARROT_UNPOISON(f, c * kClass);
        gFree[c - 1] = f->next;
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
    Free* f = static_cast<Free*>(frame);
    f->next = gFree[c - 1];
    gFree[c - 1] = f;
    CARROT_POISON(f, c * kClass);  // out of bounds to the sanitizer while it waits, as freed memory would be
}

}  // namespace carrot
