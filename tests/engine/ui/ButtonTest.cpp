#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace carrot;

namespace uitest {
namespace {

// Two buttons side by side in a full-screen panel, at 540x960: A around (170, 480) bound to "Hit" on
// TargetA, B around (370, 480) bound to "Other" on TargetB. A watcher reads the pointer like a swipe
// detector does.
const char* kScene = R"({ "objects": [
  { "name": "TargetA", "components": [ { "type": "UiTestCounter" } ] },
  { "name": "TargetB", "components": [ { "type": "UiTestCounter" } ] },
  { "name": "Swipes", "components": [ { "type": "UiTestPointerWatcher" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Panel", "components": [
        { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ],
      "children": [
        { "name": "A", "components": [
            { "type": "UiRect", "anchoredPosition": [-100, 0], "sizeDelta": [100, 100] },
            { "type": "Image" },
            { "type": "Button", "target": "TargetA", "operation": "Hit" } ],
          "children": [ { "name": "Label", "components": [
            { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "Text", "text": "A", "raycastTarget": true } ] } ] },
        { "name": "B", "components": [
            { "type": "UiRect", "anchoredPosition": [100, 0], "sizeDelta": [100, 100] },
            { "type": "Image" },
            { "type": "Button", "target": "TargetB", "operation": "Other" } ] } ] } ] } ] })";

// A canvas unit is one pixel here, so A's offset of -100 from the centre 270 gives x = 170, and
// its 100x100 rect covers x 120 to 220 and y 430 to 530. B covers x 320 to 420. kNowhere lies over
// neither.
const glm::vec2 kA{170, 480}, kB{370, 480}, kNowhere{270, 100};

class ButtonPress : public UiTest {
protected:
    // Each test gets a freshly loaded scene, so the counters begin at zero and a test may destroy
    // or rebind objects without affecting the next one.
    void SetUp() override {
        UiTest::SetUp();
        app.loadSceneJson(kScene);
        app.frames(1);
    }
    int hitsA() { return get<Counter>("TargetA").hits; }
    int othersB() { return get<Counter>("TargetB").others; }
};

TEST_F(ButtonPress, PressIsDownAndUpOverTheSameButton) {
    // a and b are the calls expected on the two counters from this case alone. Against the 24.3
    // pixel limit, the slip runs from x 158 to 182, 24 pixels, and still presses; the vertical
    // swipe moves 30 pixels and does not, though both its ends lie on A. The point (220, 480)
    // shows that the right edge is exclusive: A's x range stops just short of 220.
    struct Case {
        const char* what;
        glm::vec2 down, up;
        bool sameFrame;
        int a, b;
    } cases[] = {
        {"down and up on A", kA, kA, false, 1, 0},
        {"down and up on B", kB, kB, false, 0, 1},
        {"down on A, up on B", kA, kB, false, 0, 0},
        {"down on B, up on A", kB, kA, false, 0, 0},
        {"down on A, up off every button", kA, kNowhere, false, 0, 0},
        {"down off every button, up on A", kNowhere, kA, false, 0, 0},
        {"a tap within one frame", kA, kA, true, 1, 0},
        {"on A's label (a raycast target inside A)", kA + glm::vec2(30, 30), kA + glm::vec2(10, 10), false, 1, 0},
        {"just outside A's right edge", {220, 480}, {220, 480}, false, 0, 0},
        // The swipe distance is 4.5 % of the width, 24.3 pixels here: a press that goes further is a swipe.
        {"a slip within the swipe distance", kA - glm::vec2(12, 0), kA + glm::vec2(12, 0), false, 1, 0},
        {"a swipe across A, up still on A", kA - glm::vec2(40, 0), kA + glm::vec2(40, 0), false, 0, 0},
        {"a vertical swipe on A", kA - glm::vec2(0, 30), kA, false, 0, 0},
        {"a swipe on A within one frame", kA - glm::vec2(40, 0), kA + glm::vec2(40, 0), true, 0, 0},
    };
    for (const Case& c : cases) {
        // The counters keep their totals from case to case, so differences are compared.
        int a0 = hitsA(), b0 = othersB();
        if (c.sameFrame) {
            // Down, move and up all reach the same frame, so a press must work without the pointer
            // being seen held in an earlier frame, and a swipe must still be noticed.
            Input::pointerDown(c.down.x, c.down.y);
            Input::pointerMove(c.up.x, c.up.y);
            Input::pointerUp(c.up.x, c.up.y);
            app.frames(1);
        } else {
            down(c.down);
            // The move gets a frame of its own, so the swipe distance can be measured while the
            // pointer is still held.
            Input::pointerMove(c.up.x, c.up.y);
            app.frames(1);
            up(c.up);
        }
        EXPECT_EQ(hitsA() - a0, c.a) << c.what;
        EXPECT_EQ(othersB() - b0, c.b) << c.what;
    }
}

TEST_F(ButtonPress, HiddenOrDisabledButtonsIgnorePresses) {
    // spoil makes A unpressable in one way and mend undoes just that. The second tap then proves
    // that the first failed for the named reason and left no lasting state behind.
    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
    } cases[] = {
        {"panel inactive", [this] { findAny("Panel")->setActive(false); },
         [this] { findAny("Panel")->setActive(true); }},
        {"button object inactive", [this] { findAny("A")->setActive(false); },
         [this] { findAny("A")->setActive(true); }},
        {"button component disabled", [this] { get<Button>("Canvas/Panel/A").setEnabled(false); },
         [this] { get<Button>("Canvas/Panel/A").setEnabled(true); }},
        {"not interactable", [this] { get<Button>("Canvas/Panel/A").interactable = false; },
         [this] { get<Button>("Canvas/Panel/A").interactable = true; }},
        {"canvas disabled", [this] { get<Canvas>("Canvas").setEnabled(false); },
         [this] { get<Canvas>("Canvas").setEnabled(true); }},
    };
    for (const Case& c : cases) {
        c.spoil();
        tap(kA);
        EXPECT_EQ(hitsA(), 0) << c.what;
        c.mend();
        tap(kA);
        EXPECT_EQ(hitsA(), 1) << c.what << ", mended";
        // Each case expects absolute counts of 0 and then 1, so the counter goes back to zero.
        get<Counter>("TargetA").hits = 0;
    }
}

TEST_F(ButtonPress, HiddenBetweenDownAndUpIsNoPress) {
    down(kA);
    find("Canvas/Panel")->setActive(false);
    up(kA);
    EXPECT_EQ(hitsA(), 0);
    // The next press after showing the panel again starts afresh.
    findAny("Panel")->setActive(true);
    // Were the earlier down still remembered, this release would complete it and count a hit.
    up(kA);
    EXPECT_EQ(hitsA(), 0) << "a release alone is no press";
    tap(kA);
    EXPECT_EQ(hitsA(), 1);
}

TEST_F(ButtonPress, TopmostGraphicTakesThePress) {
    // A later sibling is drawn over A: a covering image without a button blocks it; a covering button
    // takes the press itself.
    Object& panel = *find("Canvas/Panel");
    // Its 40x40 rect, centred on A, covers 150 to 190 by 460 to 500. That includes kA but not
    // (210, 520), the point tapped to reach A beside it.
    Object& cover = world().createObject("Cover", &panel);
    UiRect& r = cover.addComponent<UiRect>();
    r.anchoredPosition = {-100, 0};
    r.sizeDelta = {40, 40};
    Image& img = cover.addComponent<Image>();
    tap(kA);
    EXPECT_EQ(hitsA(), 0) << "blocked by the cover";
    tap(kA + glm::vec2(40, 40));
    EXPECT_EQ(hitsA(), 1) << "A's part outside the cover";
    img.raycastTarget = false;
    tap(kA);
    EXPECT_EQ(hitsA(), 2) << "a cover that takes no rays lets the press through";
    // With the image taking rays again the cover is hit first, and it now has a button to receive
    // the press, so A's count stays at 2.
    img.raycastTarget = true;
    Button& b = cover.addComponent<Button>();
    b.target = find("TargetB")->ref();
    b.operation = "Other";
    tap(kA);
    EXPECT_EQ(hitsA(), 2);
    EXPECT_EQ(othersB(), 1) << "the covering button";
}

TEST_F(ButtonPress, LaterCanvasIsOnTop) {
    Object& top = world().createObject("Overlay");
    // Neither canvas has been given a sortOrder, so the tie goes to the one created later.
    Canvas& c = top.addComponent<Canvas>();
    top.addComponent<Image>();  // a full-screen blocker, like a modal's dim background
    tap(kA);
    EXPECT_EQ(hitsA(), 0);
    c.sortOrder = -1;  // now drawn below the first canvas
    tap(kA);
    EXPECT_EQ(hitsA(), 1);
}

TEST_F(ButtonPress, PressLeavesThePointerToEveryoneElse) {
    down(kA);
    up(kA);
    EXPECT_EQ(hitsA(), 1);
    // The watcher gets both events at the pressed position: a button acts on the pointer without
    // consuming it, so a swipe detector keeps working over buttons.
    std::vector<std::string> want = {"down 170 480", "up 170 480"};
    EXPECT_EQ(get<PointerWatcher>("Swipes").seen, want);
    EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(ButtonPress, PressIsHandledBeforeTheFramesCalls) {
    // The watcher's update in the frame of the release already sees the operation's effect.
    struct Peek : Component {
        Counter* c = nullptr;
        // Minus one tells an update that did not see the release apart from one that saw it before
        // the operation ran, which would leave 0.
        int seenInRelease = -1;
        void update() override {
            if (Input::pointerWentUp()) seenInRelease = c->hits;
        }
    };
    Object& o = world().createObject("Peek");
    Peek& p = o.addComponent<Peek>();
    // Set before any release, because update dereferences it in the frame where the pointer goes
    // up.
    p.c = &get<Counter>("TargetA");
    app.frames(1);
    tap(kA);
    EXPECT_EQ(p.seenInRelease, 1);
}

TEST_F(ButtonPress, BrokenBindingIsLoggedNotCalled) {
    Button& a = get<Button>("Canvas/Panel/A");
    // The target exists but lacks this operation, so the press ends in a log line that names both.
    a.operation = "Nope";
    tap(kA);
    EXPECT_TRUE(Log::contains("TargetA has no operation 'Nope'"));
    a.operation = "Hit";
    world().destroy(*find("TargetA"));
    app.frames(1);
    // The reference reads as null once its object is destroyed. The button still tells this from a
    // target that is unset: it logs the loss instead of looking on its own object and its parents,
    // as it does after reset().
    EXPECT_FALSE(a.target);
    Log::clear();
    tap(kA);
    EXPECT_TRUE(Log::contains("the target of 'Hit' is gone"));
}

TEST_F(ButtonPress, NoTargetMeansTheButtonsOwnObject) {
    Object& b = *find("Canvas/Panel/B");
    Counter& own = b.addComponent<Counter>();
    // With the target unset the operation goes to a component on B itself. The former target's
    // counter must stay untouched.
    get<Button>("Canvas/Panel/B").target.reset();
    tap(kB);
    EXPECT_EQ(own.others, 1);
    EXPECT_EQ(othersB(), 0);
}

TEST_F(ButtonPress, NoTargetFallsBackToTheNearestAncestorThatHasTheOperation) {
    // Both ancestors offer 'Other' and B itself does not, so the search goes upwards. Canvas
    // staying at 0 shows that it stops at the first match instead of calling every one.
    Counter& panel = find("Canvas/Panel")->addComponent<Counter>();
    Counter& canvas = find("Canvas")->addComponent<Counter>();
    Button& b = get<Button>("Canvas/Panel/B");
    b.target.reset();
    tap(kB);
    EXPECT_EQ(panel.others, 1);
    EXPECT_EQ(canvas.others, 0);
    b.operation = "Nope";
    // Called directly, press() reports the failure to its caller as well as logging it.
    EXPECT_FALSE(b.press());
    EXPECT_TRUE(Log::contains("B: neither it nor its parents have an operation 'Nope'"));
}

// A panel shrunk by its show/hide animation: its buttons are drawn and pressed where they now are.
TEST_F(ButtonPress, AScaledPanelIsPressedAndDrawnWhereItIsShown) {
    Object& panel = *find("Canvas/Panel");
    panel.transform().setLocalScale({0.5f, 0.5f, 1.0f});  // about the screen's centre (270, 480)
    // Halving the distances from the centre moves A from 170 to 270 - 50 = 220 and B from 370 to
    // 320. A's half width falls from 50 to 25, so it is drawn from x 195 to 245 and y 455 to 505,
    // and kA at x = 170 now misses it.
    const glm::vec2 shrunkA{220, 480}, shrunkB{320, 480};
    tap(kA);
    EXPECT_EQ(hitsA(), 0) << "A's unscaled place is empty now";
    tap(shrunkA);
    EXPECT_EQ(hitsA(), 1);
    tap(shrunkB);
    EXPECT_EQ(othersB(), 1);
    // Zero would fail the comparison below, so a label absent from the draw items is caught.
    float labelSize = 0.0f;
    for (const UiDrawItem& it : app.world().system<UiSystem>()->collectDrawItems()) {
        if (it.source->name == "A" && it.kind == UiDrawItem::Kind::Image) {
            EXPECT_NEAR(it.rect.min.x, 195, 1e-3f);
            EXPECT_NEAR(it.rect.max.x, 245, 1e-3f);
            EXPECT_NEAR(it.rect.min.y, 455, 1e-3f);
            EXPECT_NEAR(it.rect.max.y, 505, 1e-3f);
        }
        if (it.source->name == "Label") labelSize = it.fontSize;
    }
    const float fullSize = get<Text>("Canvas/Panel/A/Label").fontSize;
    EXPECT_NEAR(labelSize, fullSize * 0.5f, 1e-3f) << "labels shrink with their panel";
    panel.transform().setLocalScale({0.0f, 0.0f, 1.0f});
    // Tries both the place where A was last shown and the point the panel has collapsed onto.
    tap(shrunkA);
    tap({270, 480});
    EXPECT_EQ(hitsA(), 1) << "a panel scaled to nothing takes no press";
}

// A target named, not pathed: found among the loaded objects at the press, one kept from an earlier
// scene too, and nothing but one log line when there is none.
TEST_F(ButtonPress, ANamedTargetIsFoundAmongTheLoadedObjectsAtThePress) {
    Button& a = get<Button>("Canvas/Panel/A");
    // TargetA stays set as the pathed target and does have 'Other', so a fallback would show up in
    // its counter.
    a.targetName = "Keeper";
    a.operation = "Other";
    // The whole log is compared below, so lines from the set-up must go first.
    Log::clear();
    tap(kA);
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"Button A: no loaded object 'Keeper' for 'Other'"}))
        << "one line for the press";
    EXPECT_EQ(hitsA() + get<Counter>("TargetA").others, 0) << "nor does it fall back on the pathed target";

    Object& keeper = world().createObject("Keeper");
    Counter& kept = keeper.addComponent<Counter>();
    // Without this the second load would destroy the keeper, and with it the counter that kept
    // refers to.
    world().dontDestroyOnLoad(keeper);
    tap(kA);
    EXPECT_EQ(kept.others, 1);
    // A new scene of the same data: its button finds the object the first scene left behind.
    app.loadSceneJson(kScene);
    app.frames(1);
    // The old button went with its scene, so the reference a must not be used after the load. The
    // scene data sets no targetName, hence the binding is made again.
    Button& again = get<Button>("Canvas/Panel/A");
    again.targetName = "Keeper";
    again.operation = "Other";
    tap(kA);
    EXPECT_EQ(kept.others, 2);
    keeper.setActive(false);
    tap(kA);
    EXPECT_EQ(kept.others, 2) << "an inactive object is not among those found";
}

class PressByOperation : public ButtonPress {};

// pressByOperation goes by the operation's name and needs no pointer position; true means a button
// was found and its operation called. Deactivating the panel rules out both buttons at once, since
// an object under an inactive parent is not active either.
TEST_F(PressByOperation, FindsOnlyActivePressableBoundButtons) {
    EXPECT_TRUE(Button::pressByOperation(world(), "Hit"));
    EXPECT_EQ(hitsA(), 1);
    EXPECT_FALSE(Button::pressByOperation(world(), "Missing"));
    EXPECT_FALSE(Button::pressByOperation(world(), "")) << "an unbound name";

    get<Button>("Canvas/Panel/A").interactable = false;
    EXPECT_FALSE(Button::pressByOperation(world(), "Hit"));
    get<Button>("Canvas/Panel/A").interactable = true;
    find("Canvas/Panel")->setActive(false);
    EXPECT_FALSE(Button::pressByOperation(world(), "Hit"));
    EXPECT_FALSE(Button::pressByOperation(world(), "Other"));
    EXPECT_EQ(hitsA(), 1);
    EXPECT_EQ(othersB(), 0);
}

TEST_F(PressByOperation, PrefersTheTopmostOfSeveral) {
    // A second button bound to "Hit" drawn over the first, aimed at the other counter.
    Object& panel = *find("Canvas/Panel");
    // Created last under the panel, so it counts as topmost although it has no image: the order in
    // the tree decides, not which graphic a pointer would hit.
    Object& later = world().createObject("Later", &panel);
    later.addComponent<UiRect>();
    Button& b = later.addComponent<Button>();
    b.target = find("TargetB")->ref();
    b.operation = "Hit";
    EXPECT_TRUE(Button::pressByOperation(world(), "Hit"));
    EXPECT_EQ(get<Counter>("TargetB").hits, 1);
    EXPECT_EQ(hitsA(), 0);
    // With the topmost match inactive, the search moves on to A instead of failing.
    later.setActive(false);
    EXPECT_TRUE(Button::pressByOperation(world(), "Hit"));
    EXPECT_EQ(hitsA(), 1);
}

TEST_F(PressByOperation, FailsWhenTheOperationCannotBeCalled) {
    get<Button>("Canvas/Panel/B").target = find("TargetA")->ref();
    // A button bound to 'Nope' does exist, so false comes from the failed call here: a match alone
    // is not enough for true.
    get<Button>("Canvas/Panel/B").operation = "Nope";
    EXPECT_FALSE(Button::pressByOperation(world(), "Nope"));
}

TEST_F(PressByOperation, IsTheHarnessClick) {
    ASSERT_TRUE(app->harness().click);
    EXPECT_TRUE(app->harness().click("Other"));
    EXPECT_EQ(othersB(), 1);
    EXPECT_FALSE(app->harness().click("Missing"));
}

// Uses a bare TestApp and loads no canvas or button, so the search has to cope with finding
// nothing at all.
TEST(PressByOperationWithoutInterface, IsFalse) {
    testing_support::TestApp app;
    EXPECT_FALSE(Button::pressByOperation(app.world(), "Hit"));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// What the drawing shows of a press: the held button and what lies on it, while the pointer stays over it.
TEST_F(ButtonPress, DrawItemsOfAHeldButtonAreMarkedPressedWhileThePointerIsOverIt) {
    // Names come in draw order, so A's image precedes the text of the label lying on it. Any kind
    // other than Text is listed as an image.
    auto pressedNames = [&] {
        std::vector<std::string> names;
        for (const UiDrawItem& it : app.world().system<UiSystem>()->collectDrawItems())
            if (it.pressed) names.push_back(it.source->name + (it.kind == UiDrawItem::Kind::Text ? ":text" : ":image"));
        return names;
    };
    EXPECT_TRUE(pressedNames().empty());
    Input::pointerDown(kA.x, kA.y);
    app.frames(1);
    EXPECT_EQ(pressedNames(), (std::vector<std::string>{"A:image", "Label:text"})) << "B stays as it was";
    // 20 pixels stays below the swipe distance of 24.3.
    Input::pointerMove(kA.x + 20, kA.y);
    app.frames(1);
    EXPECT_EQ(pressedNames().size(), 2u) << "a slip short of a swipe";
    Input::pointerMove(kNowhere.x, kNowhere.y);
    app.frames(1);
    EXPECT_TRUE(pressedNames().empty()) << "slid off";
    // The pointer is back where it went down, so its present distance is zero. Only a swipe
    // remembered since the press keeps the button unmarked.
    Input::pointerMove(kA.x, kA.y);
    app.frames(1);
    EXPECT_TRUE(pressedNames().empty()) << "back on it, but the press has become a swipe and will not fire";
    Input::pointerUp(kA.x, kA.y);
    app.frames(1);
    EXPECT_EQ(hitsA(), 0);
    Input::pointerDown(kA.x, kA.y);
    app.frames(1);
    EXPECT_EQ(pressedNames().size(), 2u) << "the next press starts afresh";
    Input::pointerUp(kA.x, kA.y);
    app.frames(1);
    EXPECT_TRUE(pressedNames().empty()) << "released";
}

// The back key (Escape) goes to the topmost canvas that owns it, and no further.
class BackKeys : public ButtonPress {
protected:
    // A screen over the panel: a canvas with a close button bound to "Other" on TargetB, owning the key.
    BackKey& overlay(int sortOrder, bool closable) {
        Object& root = world().createObject("Overlay");
        root.addComponent<Canvas>().sortOrder = sortOrder;
        Object& close = world().createObject("Close", &root);
        auto& b = close.addComponent<Button>();
        b.target = find("TargetB")->ref();
        b.operation = "Other";
        // A screen that may not be closed still owns the key; its button just refuses the press.
        b.interactable = closable;
        auto& k = root.addComponent<BackKey>();
        k.button = Ref<Button>(&b);
        // Handed back so that a case can switch off the owner while its canvas stays.
        return k;
    }
    // One frame with a release of the back key; whether a component's update still heard it.
    bool back() {
        // Down and up fall within one frame. heardBack is not cleared here, so the caller does
        // that before each call.
        Input::keyDown(Key::Escape);
        Input::keyUp(Key::Escape);
        app.frames(1);
        return get<PointerWatcher>("Swipes").heardBack;
    }
};

TEST_F(BackKeys, GoesToTheTopmostOwnerAndNoFurther) {
    // heardBelow is whether the game under the screens still hears the key, closes how many times
    // the close button fired. With two screens, the one at order 20 takes the key even though its
    // button cannot be pressed, and the closable one at order 10 gets no turn, although it was
    // created later.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        bool heardBelow;
        int closes;
    } cases[] = {
        {"no screen over the game", [] {}, true, 0},
        {"a closable screen", [this] { overlay(10, true); }, false, 1},
        {"a screen that cannot be closed yet", [this] { overlay(10, false); }, false, 0},
        {"the topmost of two decides", [this] {
             overlay(20, false);
             overlay(10, true);
         }, false, 0},
        {"a disabled owner is none", [this] { overlay(10, true).setEnabled(false); }, true, 0},
    };
    for (const Case& c : cases) {
        c.setUp();
        // A frame passes with the new screens in place before the key arrives.
        app.frames(1);
        get<PointerWatcher>("Swipes").heardBack = false;
        int before = othersB();
        EXPECT_EQ(back(), c.heardBelow) << c.what;
        EXPECT_EQ(othersB() - before, c.closes) << c.what;
        // The screens share one name, so both of the two-screen case are removed here. One left
        // behind could own the key in the next case.
        for (auto& o : world().objects())
            if (o->name == "Overlay") world().destroy(*o);
        app.frames(1);
    }
}

}  // namespace
}  // namespace uitest
