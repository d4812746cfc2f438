#pragma once
#include "engine/core/Time.h"

namespace game {

// Local midnight at the start of the given day; the earliest date-time when the three do not form a
// date.
carrot::DateTime releaseDateOf(int year, int month, int day);
// The release date has been reached by the local clock.
bool releaseDateReached(const carrot::DateTime& release);

}  // namespace game
