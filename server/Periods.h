#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace board {

// The boards' periods, in UTC: a day "2027-01-03", an ISO week "2026-W53".
struct Periods {
    static std::string day(std::time_t t);
    static std::string week(std::time_t t);
    // The seed of the day: from the server's secret, so that no one knows tomorrow's road today. Below
    // 2^31, so every client reads it exactly.
    static uint64_t dailySeed(const std::string& secret, const std::string& day);
};

}  // namespace board
