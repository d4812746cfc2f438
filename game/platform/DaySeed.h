#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace game {

// The road of the day: one seed for everyone who plays the daily run on that (UTC) day.
struct DaySeed {
    std::string date;  // "2027-01-03"
    uint64_t seed = 0;
    bool operator==(const DaySeed&) const = default;

    static std::string utcDate(std::time_t t);  // the day `t` falls on, in UTC, as `date` writes it
};

}  // namespace game
