#pragma once
#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace carrot {

// Things that own memory (texts, lists, records of lists; raw blocks are SpareBlocks'), given back when their user goes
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

}  // namespace carrot
