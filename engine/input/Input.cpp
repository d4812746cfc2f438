#include "engine/input/Input.h"

namespace carrot {
namespace {
struct State {
    bool down = false, up = false, held = false;
    glm::vec2 pos{0.0f};
    bool keyDown[2] = {false, false};
    bool keyUp[2] = {false, false};
    int width = 540, height = 960;
    SwipeKey swipe = SwipeKey::None;
    bool focused = true;
    bool focusLost = false, focusGained = false;
};
State s;
int idx(Key k) { return k == Key::Space ? 0 : 1; }
}  // namespace

bool Input::pointerWentDown() { return s.down; }
bool Input::pointerWentUp() { return s.up; }
bool Input::pointerHeld() { return s.held; }
glm::vec2 Input::pointerPosition() { return s.pos; }
bool Input::keyWentDown(Key k) { return s.keyDown[idx(k)]; }
bool Input::keyWentUp(Key k) { return s.keyUp[idx(k)]; }
int Input::screenWidth() { return s.width; }
int Input::screenHeight() { return s.height; }
SwipeKey Input::injectedSwipe() { return s.swipe; }
bool Input::hasFocus() { return s.focused; }
bool Input::focusLost() { return s.focusLost; }
bool Input::focusGained() { return s.focusGained; }

void Input::setScreenSize(int w, int h) {
    s.width = w;
    s.height = h;
}
void Input::pointerDown(float x, float y) {
    s.down = true;
    s.held = true;
    s.pos = {x, y};
}
void Input::pointerMove(float x, float y) { s.pos = {x, y}; }
void Input::pointerUp(float x, float y) {
    s.up = true;
    s.held = false;
    s.pos = {x, y};
}
void Input::keyDown(Key k) { s.keyDown[idx(k)] = true; }
void Input::keyUp(Key k) { s.keyUp[idx(k)] = true; }
void Input::injectSwipe(SwipeKey direction) { s.swipe = direction; }
void Input::setFocus(bool focused) {
    if (focused == s.focused) return;
    s.focused = focused;
    (focused ? s.focusGained : s.focusLost) = true;
}
void Input::endFrame() {
    s.focusLost = s.focusGained = false;
    s.down = s.up = false;
    s.swipe = SwipeKey::None;
    s.keyDown[0] = s.keyDown[1] = false;
    s.keyUp[0] = s.keyUp[1] = false;
}
void Input::reset() {
    int w = s.width, h = s.height;
    s = State{};
    s.width = w;
    s.height = h;
}

}  // namespace carrot
