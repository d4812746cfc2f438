/*
 * Reads game time from the current World's clock, giving zero when there is no World, while
 * calendar time comes from a replaceable function or else the system's local time.
 */
#include "engine/core/Time.h"

#include <ctime>

#include "engine/core/World.h"

namespace carrot {
namespace {
std::function<DateTime()> localClock;
}

float Time::deltaTime() {
    World* w = World::current();
    if (!w) return 0.0f;
    return w->clock().inPhysics ? World::kFixedStep : w->clock().deltaTime;
}
float Time::fixedDeltaTime() { return World::kFixedStep; }
double Time::time() { return World::current() ? World::current()->clock().time : 0.0; }
float Time::timeSinceLevelLoad() {
    World* w = World::current();
    // Subtracted as doubles first, so a long-running game keeps its fractions of a second.
    return w ? static_cast<float>(w->clock().time - w->clock().levelLoadTime) : 0.0f;
}
long Time::frameCount() { return World::current() ? World::current()->clock().frameCount : 0; }

DateTime Time::now() {
    if (localClock) return localClock();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
void Time::setClock(std::function<DateTime()> clock) { localClock = std::move(clock); }

}  // namespace carrot
