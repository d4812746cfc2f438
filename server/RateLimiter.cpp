#include "server/RateLimiter.h"

#include <algorithm>

namespace board {

bool RateLimiter::allow(const std::string& key, double& retryAfter) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    // Full buckets say nothing: drop them now and then so that the table stays the size of the busy keys.
    if (++sinceSweep_ > 10000) {
        sinceSweep_ = 0;
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            double t = it->second.tokens + std::chrono::duration<double>(now - it->second.at).count() * rate_;
            it = t >= burst_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * rate_);
    b.at = now;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    retryAfter = rate_ > 0 ? (1.0 - b.tokens) / rate_ : 3600;
    return false;
}

}  // namespace board
