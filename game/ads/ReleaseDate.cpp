/*
 * Checks a calendar date and compares it with the clock from year down to second; an invalid date
 * becomes the earliest one, so it counts as reached.
 */
#include "game/ads/ReleaseDate.h"

#include <tuple>

namespace game {

namespace {
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}
// The tuple holds references into d, so d must outlive the comparison.
auto key(const carrot::DateTime& d) { return std::tie(d.year, d.month, d.day, d.hour, d.minute, d.second); }
}  // namespace

carrot::DateTime releaseDateOf(int year, int month, int day) {
    carrot::DateTime earliest{1, 1, 1, 0, 0, 0};
    // The month test must precede daysIn, which indexes its table with it; 29 February 2023 fails,
    // as 29 > 28.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month)) return earliest;
    return carrot::DateTime{year, month, day, 0, 0, 0};
}

bool releaseDateReached(const carrot::DateTime& release) {
    carrot::DateTime now = carrot::Time::now();
    return key(release) <= key(now);
}

}  // namespace game
