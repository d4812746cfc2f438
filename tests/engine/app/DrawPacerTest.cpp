// The window's drawing on still screens: every frame unless a panel that shows no running world is up,
// then only what changes the interface's picture, a request, or the idle rate.
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/DrawPacer.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/StillScreens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "support/TestApp.h"

namespace {

using namespace carrot;

class Pacing : public ::testing::Test {
protected:
    void SetUp() override {
        Display::setSize(540, 960);
        Object& canvas = app.world().createObject("Canvas");
        canvas.addComponent<Canvas>();
        screens = &app.world().createObject("Screens", &canvas);
        screens->addComponent<UiRect>();
        // The in-game display shows the running world; the menu, like any other panel, does not.
        hud = &app.world().createObject("InGame", screens);
        hud->addComponent<UiRect>().sizeDelta = {100, 40};
        hud->addComponent<Text>().text = "123";
        hud->setActive(false);
        screen = &app.world().createObject("Menu", screens);
        screen->addComponent<UiRect>().sizeDelta = {300, 200};
        label = &screen->addComponent<Text>();
        label->text = "Paused";
        idle = &screens->addComponent<StillScreens>();
        idle->live.push_back(hud->ref());
        idle->drawsPerSecond = 4.0f;
        app.frames(1);
    }
    // Steps `frames` frames of 1/60 s, asking the pacer after each as the window does; the frames drawn.
    int run(int frames, bool asked = false) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            app.frames(1);
            now += 1.0 / 60.0;
            drawn += pacer.shouldDraw(app.world(), now, asked);
        }
        return drawn;
    }

    testing_support::TestApp app;
    DrawPacer pacer;
    double now = 0.0;
    Object* screens = nullptr;
    Object* hud = nullptr;
    Object* screen = nullptr;
    Text* label = nullptr;
    StillScreens* idle = nullptr;
};

TEST_F(Pacing, AStillScreenIsDrawnAtItsIdleRate) {
    EXPECT_EQ(run(1), 1) << "the first frame of a still screen";
    EXPECT_EQ(run(120), 8) << "two seconds at 4 a second";
}

TEST_F(Pacing, EveryFrameIsDrawnWithNoStillScreen) {
    screen->setActive(false);
    EXPECT_EQ(run(60), 60) << "no panel up: the world shows";
    screen->setActive(true);
    run(1);
    EXPECT_EQ(run(30), 2) << "still again";
}

// A panel is still unless it is one that shows the running world; one still panel over it is enough.
TEST_F(Pacing, OnlyAPanelOfTheRunningWorldIsDrawnEveryFrame) {
    struct Case {
        const char* what;
        bool hud, menu, another;
        int drawn;  // of 60 frames, after one to settle
    };
    Object* other = &app.world().createObject("GameOver", screens);
    other->addComponent<UiRect>().sizeDelta = {200, 100};
    other->addComponent<Text>().text = "Game over";
    const Case cases[] = {
        {"the in-game display alone", true, false, false, 60},
        {"a panel no one marked, alone", false, false, true, 4},
        {"the menu over the in-game display", true, true, false, 4},
        {"a panel no one marked over the in-game display", true, false, true, 4},
    };
    for (const Case& c : cases) {
        hud->setActive(c.hud);
        screen->setActive(c.menu);
        other->setActive(c.another);
        run(1);
        EXPECT_EQ(run(60), c.drawn) << c.what;
    }
}

// Anything that changes the picture of the interface is drawn in the frame it changes.
TEST_F(Pacing, AChangeOfTheInterfaceIsDrawnAtOnce) {
    run(1);
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    Image* img = &app.world().createObject("Bar", screen).addComponent<Image>();
    run(1);
    // The changes run in this order and stay in force. Hiding the image comes last because the
    // colour and fill changes need it on screen.
    const Change changes[] = {
        {"a label's text", [&] { label->text = "Resume?"; }},
        {"an image's colour", [&] { img->color = glm::vec4(1, 0, 0, 1); }},
        {"an image's fill", [&] { img->setFillAmount(0.5f); }},
        {"an element's place", [&] { screen->getComponent<UiRect>()->anchoredPosition.x += 10; }},
        {"an element shown", [&] { img->object().setActive(false); }},
    };
    for (const Change& c : changes) {
        run(2);  // settled
        // The frame before the change must go undrawn, so that the draw after it can be put down
        // to the change.
        ASSERT_EQ(run(1), 0) << c.what << ": nothing changed yet";
        c.make();
        EXPECT_EQ(run(1), 1) << c.what;
        EXPECT_EQ(run(1), 0) << c.what << ": then still again";
    }
}

TEST_F(Pacing, AButtonHeldDownIsDrawnAtOnce) {
    screen->addComponent<Image>();
    Button& b = screen->addComponent<Button>();
    b.operation = "Nothing";
    run(3);
    // The middle of the 540 x 960 screen, where the menu is expected to take the press.
    Input::pointerDown(270, 480);
    EXPECT_EQ(run(1), 1) << "the pressed look";
    EXPECT_EQ(run(1), 0);
    Input::pointerUp(270, 480);
    EXPECT_EQ(run(1), 1) << "and its release";
}

TEST_F(Pacing, AFrameAskedForIsDrawn) {
    run(1);
    // Three frames last 0.05 s, well inside the 0.25 s idle gap, so these draws come from the
    // request.
    EXPECT_EQ(run(3, true), 3);
}

}  // namespace
