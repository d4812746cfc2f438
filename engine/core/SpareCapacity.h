#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CARROT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CARROT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CARROT_POISON(p, n) ((void)(p), (void)(n))
#define CARROT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace carrot {

// Things that own memory (texts, lists, records of lists; raw blocks below), given back when their user goes
// and handed to the next user of the same kind, so that what is made and dropped all through a run stops
// allocating once as many have existed at once. Containers are handed out roomiest first, so that one that
// had to grow serves the users that need as much from then on; anything else comes back last in, first out.
// A container is kept as given (the caller empties it if its contents hold anything); one with no more
// memory than a new one is not kept. Single-threaded, like the objects that use it.
template <class T>
class SpareCapacity {
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // Keeps at most `most` at a time; a bounded store takes its own memory up front, so giving allocates
    // nothing.
    explicit SpareCapacity(std::size_t most = kNoLimit) : most_(most) {
        if (most != kNoLimit) spares_.reserve(most);
    }

    // Keeps `from` for a later take; false (and `from` untouched) when full or when it holds no memory.
    bool give(T&& from) {
        if (spares_.size() >= most_) return false;
        if constexpr (kContainer) {
            if (from.capacity() <= T().capacity()) return false;
            spares_.push_back(std::move(from));
            std::push_heap(spares_.begin(), spares_.end(), roomier);
        } else {
            spares_.push_back(std::move(from));
        }
        return true;
    }

    // Moves a kept one into `into`; false (and `into` untouched) when none is kept.
    bool take(T& into) {
        if (spares_.empty()) return false;
        if constexpr (kContainer) std::pop_heap(spares_.begin(), spares_.end(), roomier);
        into = std::move(spares_.back());
        spares_.pop_back();
        return true;
    }

    std::size_t size() const { return spares_.size(); }

private:
    static constexpr bool kContainer = requires(const T& t) { t.capacity(); };
    static bool roomier(const T& a, const T& b) {
        if constexpr (kContainer)
            return a.capacity() < b.capacity();
        else
            return false;
    }

    std::vector<T> spares_;
    std::size_t most_;
};

// Raw blocks of one size (at least a pointer's): chained through their own first bytes, so that keeping one
// allocates nothing; last in, first out. A block waiting for reuse is out of bounds to the sanitizer, as
// freed memory would be.
template <>
class SpareCapacity<void*> {
public:
    explicit SpareCapacity(std::size_t blockSize) : size_(std::max(blockSize, sizeof(void*))) {}

    bool give(void*&& block) {
        std::memcpy(block, &head_, sizeof head_);
        CARROT_POISON(block, size_);
        head_ = block;
        ++count_;
        return true;
    }
    bool take(void*& into) {
        if (!head_) return false;
        void* block = head_;
        CARROT_UNPOISON(block, size_);
        std::memcpy(&head_, block, sizeof head_);
        --count_;
        into = block;
        return true;
    }
    std::size_t size() const { return count_; }
    std::size_t blockSize() const { return size_; }

private:
    std::size_t size_;
    void* head_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace carrot
