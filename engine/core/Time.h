#pragma once
#include <functional>

namespace carrot {

struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The clocks of the running world. The game clock is not stopped by a game's pause flag.
class Time {
public:
    static float deltaTime();       // the frame's time; inside a physics step, the step length
    static float fixedDeltaTime();  // physics step length
    static double time();           // game clock since the world began
    static float timeSinceLevelLoad();
    static long frameCount();
    static DateTime now();  // local date-time
    // Tests set the local clock; pass nullptr to go back to the system clock.
    static void setClock(std::function<DateTime()> clock);
};

}  // namespace carrot
