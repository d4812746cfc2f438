#include "engine/audio/Vibration.h"

namespace carrot {
namespace {
std::function<void(int)> device;
long count = 0;
}  // namespace

void Vibration::pulse(int milliseconds) {
    if (milliseconds <= 0) return;
    ++count;
    if (device) device(milliseconds);
}
void Vibration::setDevice(std::function<void(int)> buzz) { device = std::move(buzz); }
long Vibration::pulses() { return count; }
void Vibration::reset() {
    device = nullptr;
    count = 0;
}

}  // namespace carrot
