/*
 * Keeps the wheel's style and running flag in one state shared by the whole process; starts are
 * not counted, so a single stop ends the wheel however often it was started.
 */
#include "engine/ui/BusyIndicator.h"

namespace carrot {
namespace {
struct Wheel {
    BusyIndicator::Style style = BusyIndicator::Style::Large;
    bool running = false;
};
Wheel wheel;
}  // namespace

void BusyIndicator::setStyle(Style s) { wheel.style = s; }
BusyIndicator::Style BusyIndicator::style() { return wheel.style; }
void BusyIndicator::start() { wheel.running = true; }
void BusyIndicator::stop() { wheel.running = false; }
bool BusyIndicator::isRunning() { return wheel.running; }

float BusyIndicator::sizeFor(Style s) { return s == Style::Small || s == Style::InverseSmall ? 24.0f : 48.0f; }

}  // namespace carrot
