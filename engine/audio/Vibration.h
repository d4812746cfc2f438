#pragma once
#include <functional>

namespace carrot {

// A short buzz of the device, where it has a motor and the platform a way to it (a phone's browser);
// elsewhere nothing. The buzzes asked for are counted, for the dump.
class Vibration {
public:
    static void pulse(int milliseconds);
    // How the platform buzzes; an empty function: it cannot.
    static void setDevice(std::function<void(int)> buzz);
    static long pulses();
    static void reset();  // no device, none counted
};

}  // namespace carrot
