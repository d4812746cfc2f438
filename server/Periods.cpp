#include "server/Periods.h"

#include <cstdio>

#include "server/Token.h"

namespace board {

std::string Periods::day(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char s[16];
    std::strftime(s, sizeof s, "%Y-%m-%d", &tm);
    return s;
}

std::string Periods::week(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char s[16];
    std::strftime(s, sizeof s, "%G-W%V", &tm);
    return s;
}

uint64_t Periods::dailySeed(const std::string& secret, const std::string& day) {
    std::string h = Token::sha256Hex(secret + "/daily/" + day);
    return std::stoull(h.substr(0, 8), nullptr, 16) & 0x7fffffffu;
}

}  // namespace board
