#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

// Token buckets by key (an address, a player's token): `perMinute` on average, up to `burst` at once.
class RateLimiter {
public:
    RateLimiter(double perMinute, double burst) : rate_(perMinute / 60.0), burst_(burst) {}
    // True when `key` may go on now; false with the seconds until it may.
    bool allow(const std::string& key, double& retryAfter);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    double rate_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    size_t sinceSweep_ = 0;
};

}  // namespace board
