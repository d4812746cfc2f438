#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CARROT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CARROT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CARROT_POISON(p, n) ((void)(p), (void)(n))
#define CARROT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace carrot {

// Raw blocks of one size (at least a pointer's), given back by their user and handed to the next: chained
// through their own first bytes, so that keeping one allocates nothing, and kept without limit; last in,
// first out. A block waiting for reuse is out of bounds to the sanitizer, as freed memory would be.
// Single-threaded, like the objects that use it.
class SpareBlocks {
public:
    explicit SpareBlocks(std::size_t blockSize) : size_(std::max(blockSize, sizeof(void*))) {}

    void give(void* block) {
        std::memcpy(block, &head_, sizeof head_);
        CARROT_POISON(block, size_);
        head_ = block;
        ++count_;
    }
    // A kept block, or nullptr when none is kept.
    void* take() {
        if (!head_) return nullptr;
        void* block = head_;
        CARROT_UNPOISON(block, size_);
        std::memcpy(&head_, block, sizeof head_);
        --count_;
        return block;
    }
    std::size_t size() const { return count_; }
    std::size_t blockSize() const { return size_; }

private:
    std::size_t size_;
    void* head_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace carrot
