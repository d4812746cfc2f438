#include "game/platform/DaySeed.h"

namespace game {

std::string DaySeed::utcDate(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char s[16];
    std::strftime(s, sizeof s, "%Y-%m-%d", &tm);
    return s;
}

}  // namespace game
