#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "support/TestApp.h"

namespace uitest {

// The target of test buttons: counts the operations "Hit" and "Other" called on it.
class Counter : public carrot::Component {
public:
    int hits = 0, others = 0;
    void Hit() { ++hits; }
    void Other() { ++others; }
};

// Records, frame by frame, the pointer edges a game component (a swipe detector) sees in its update.
class PointerWatcher : public carrot::Component {
public:
    std::vector<std::string> seen;  // "down x y" / "up x y"
    bool heardBack = false;         // the back key's release reached it
    void update() override;
};

void registerTestTypes();  // "UiTestCounter", "UiTestPointerWatcher"

// A headless app at a chosen screen size, restored afterwards.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void screen(int w, int h) { carrot::Display::setSize(w, h); }
    carrot::World& world() { return app.world(); }
    carrot::Object* find(const std::string& path) { return world().find(path); }
    // By name, active or not.
    carrot::Object* findAny(const std::string& name) {
        for (auto& o : world().objects())
            if (o->name == name && !o->destroyed()) return o.get();
        return nullptr;
    }
    template <class T>
    T& get(const std::string& path) {
        carrot::Object* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        T* t = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
    // One frame with a pointer press at p; then one with its release at q.
    void down(glm::vec2 p) {
        carrot::Input::pointerDown(p.x, p.y);
        app.frames(1);
    }
    void up(glm::vec2 p) {
        carrot::Input::pointerUp(p.x, p.y);
        app.frames(1);
    }
    void tap(glm::vec2 p) {
        down(p);
        up(p);
    }

    testing_support::TestApp app;
};

}  // namespace uitest
