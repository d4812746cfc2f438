#include "engine/ui/Display.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace carrot {
namespace {
struct State {
    float dpi = Display::kUnknownDpi;
    Display::Insets insets;
    bool keepAwake = false;
};
State state;

float nonNegative(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
}  // namespace

int Display::width() { return Input::screenWidth(); }
int Display::height() { return Input::screenHeight(); }
float Display::dpi() { return state.dpi; }
void Display::setDpi(float dpi) { state.dpi = std::isfinite(dpi) && dpi > 0.0f ? dpi : kUnknownDpi; }
Display::Insets Display::insets() { return state.insets; }
void Display::setInsets(const Insets& in) {
    state.insets = {nonNegative(in.left), nonNegative(in.top), nonNegative(in.right), nonNegative(in.bottom)};
}
bool Display::keepAwake() { return state.keepAwake; }
void Display::setKeepAwake(bool on) { state.keepAwake = on; }
void Display::reset() { state = State{}; }

ScreenRect Display::safeArea() {
    ScreenRect screen = Canvas::screenRect();
    const Insets& in = state.insets;
    ScreenRect r;
    r.min = {std::min(in.left, screen.max.x), std::min(in.bottom, screen.max.y)};
    // The left and bottom insets win when opposite ones overlap: 80 and 50 on a screen 100 wide
    // give an empty span at 80.
    r.max = {std::max(screen.max.x - in.right, r.min.x), std::max(screen.max.y - in.top, r.min.y)};
    return r;
}

// 25.4 millimetres to the inch: at 160 dpi this is about 56.7 pixels.
float Display::touchTargetPixels() { return kTouchTargetMillimetres * state.dpi / 25.4f; }

}  // namespace carrot
