#include "engine/display/Display.h"

#include <algorithm>
#include <cmath>

namespace carrot {
namespace {
struct State {
    int width = 540, height = 960;
    float dpi = Display::kUnknownDpi;
    Display::Insets insets;
    bool keepAwake = false;
};
State state;

float nonNegative(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
}  // namespace

int Display::width() { return state.width; }
int Display::height() { return state.height; }
void Display::setSize(int width, int height) {
    state.width = width;
    state.height = height;
}
float Display::dpi() { return state.dpi; }
void Display::setDpi(float dpi) { state.dpi = std::isfinite(dpi) && dpi > 0.0f ? dpi : kUnknownDpi; }
Display::Insets Display::insets() { return state.insets; }
void Display::setInsets(const Insets& in) {
    state.insets = {nonNegative(in.left), nonNegative(in.top), nonNegative(in.right), nonNegative(in.bottom)};
}
bool Display::keepAwake() { return state.keepAwake; }
void Display::setKeepAwake(bool on) { state.keepAwake = on; }
void Display::reset() {
    const int w = state.width, h = state.height;
    state = State{};
    state.width = w;
    state.height = h;
}

float Display::touchTargetPixels() { return kTouchTargetMillimetres * state.dpi / 25.4f; }

}  // namespace carrot
