#include "engine/input/Input.h"

#include <algorithm>

#include "engine/display/Display.h"

namespace carrot {
namespace {
struct State {
    bool down = false, up = false, held = false;
    glm::vec2 pos{0.0f};
    glm::vec2 pressPos{0.0f};
    bool pressSwiped = false;  // the latest press has gone past the swipe distance
    bool keyDown[2] = {false, false};
    bool keyUp[2] = {false, false};
    SwipeKey swipe = SwipeKey::None;
    bool focused = true;
    bool focusLost = false, focusGained = false;
};
State s;
std::function<void(const InputEvent&)> listener;
int idx(Key k) { return k == Key::Space ? 0 : 1; }
void travel(glm::vec2 p) {
    glm::vec2 d = glm::abs(p - s.pressPos);
    if (std::max(d.x, d.y) > Input::kSwipeShare * static_cast<float>(Display::width())) s.pressSwiped = true;
}
void heard(InputEvent::Kind kind, float x, float y, Key key = Key::Space) {
    if (listener) listener(InputEvent{kind, x, y, key});
}
}  // namespace

bool Input::pointerWentDown() { return s.down; }
bool Input::pointerWentUp() { return s.up; }
bool Input::pointerHeld() { return s.held; }
glm::vec2 Input::pointerPosition() { return s.pos; }
glm::vec2 Input::pointerPressPosition() { return s.pressPos; }
bool Input::pressIsSwipe() { return s.pressSwiped; }
bool Input::keyWentDown(Key k) { return s.keyDown[idx(k)]; }
bool Input::keyWentUp(Key k) { return s.keyUp[idx(k)]; }
void Input::takeKey(Key k) { s.keyDown[idx(k)] = s.keyUp[idx(k)] = false; }
SwipeKey Input::injectedSwipe() { return s.swipe; }
bool Input::hasFocus() { return s.focused; }
bool Input::focusLost() { return s.focusLost; }
bool Input::focusGained() { return s.focusGained; }

void Input::screenResized(int w, int h) {
    Display::setSize(w, h);
    heard(InputEvent::Kind::ScreenSize, static_cast<float>(w), static_cast<float>(h));
}
void Input::pointerDown(float x, float y) {
    s.down = true;
    s.held = true;
    s.pos = s.pressPos = {x, y};
    s.pressSwiped = false;
    heard(InputEvent::Kind::PointerDown, x, y);
}
void Input::pointerMove(float x, float y) {
    s.pos = {x, y};
    if (s.held) travel(s.pos);
    heard(InputEvent::Kind::PointerMove, x, y);
}
void Input::pointerUp(float x, float y) {
    s.up = true;
    if (s.held) travel({x, y});
    s.held = false;
    s.pos = {x, y};
    heard(InputEvent::Kind::PointerUp, x, y);
}
void Input::keyDown(Key k) {
    s.keyDown[idx(k)] = true;
    heard(InputEvent::Kind::KeyDown, 0.0f, 0.0f, k);
}
void Input::keyUp(Key k) {
    s.keyUp[idx(k)] = true;
    heard(InputEvent::Kind::KeyUp, 0.0f, 0.0f, k);
}
void Input::injectSwipe(SwipeKey direction) {
    s.swipe = direction;
    if (listener) {
        InputEvent e;
        e.kind = InputEvent::Kind::Swipe;
        e.swipe = direction;
        listener(e);
    }
}
void Input::setFocus(bool focused) {
    if (focused == s.focused) return;
    s.focused = focused;
    (focused ? s.focusGained : s.focusLost) = true;
    if (listener) {
        InputEvent e;
        e.kind = InputEvent::Kind::Focus;
        e.focused = focused;
        listener(e);
    }
}
void Input::feed(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::PointerDown: pointerDown(e.x, e.y); break;
    case InputEvent::Kind::PointerMove: pointerMove(e.x, e.y); break;
    case InputEvent::Kind::PointerUp: pointerUp(e.x, e.y); break;
    case InputEvent::Kind::KeyDown: keyDown(e.key); break;
    case InputEvent::Kind::KeyUp: keyUp(e.key); break;
    case InputEvent::Kind::ScreenSize: screenResized(static_cast<int>(e.x), static_cast<int>(e.y)); break;
    case InputEvent::Kind::Focus: setFocus(e.focused); break;
    case InputEvent::Kind::Swipe: injectSwipe(e.swipe); break;
    }
}
void Input::setListener(std::function<void(const InputEvent&)> fn) { listener = std::move(fn); }
void Input::endFrame() {
    s.focusLost = s.focusGained = false;
    s.down = s.up = false;
    s.swipe = SwipeKey::None;
    s.keyDown[0] = s.keyDown[1] = false;
    s.keyUp[0] = s.keyUp[1] = false;
}
void Input::reset() { s = State{}; }

}  // namespace carrot
