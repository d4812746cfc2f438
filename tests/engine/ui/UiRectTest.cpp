/*
 * Checks how anchors, pivot, offset and size become a screen rectangle, under the canvas scale and
 * under transform scales. Tables hold the inputs with hand-worked pixels; the tests place an
 * element, set the screen size and ask for its rectangle. No frame is run between a change and the
 * query, so the answer must reflect the state at that moment. Coordinates start at the lower left
 * corner with y upwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

using namespace carrot;

namespace uitest {
namespace {

struct LayoutCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    // Expected at 540x960 (scale 1) and at 1080x1920 (scale 2).
    glm::vec2 min1, max1, min2, max2;
};

// The anchors pick a span in the parent, the size is added to that span, and the pivot says which
// point of the box sits at the anchor plus offset. With pivot (0.25, 0.75) and a 100x40 box at
// (270, 480), the lower left corner is 270 - 25 = 245 and 480 - 30 = 450. A width below zero is
// held to 0 rather than turned inside out.
const LayoutCase kLayouts[] = {
    {"centred 100x100", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100},
     {220, 430}, {320, 530}, {440, 860}, {640, 1060}},
    {"full screen", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0}, {540, 960}, {0, 0}, {1080, 1920}},
    {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40},
     {10, 20}, {530, 940}, {20, 40}, {1060, 1880}},
    {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 30}, {10, 10}, {60, 40}, {20, 20}, {120, 80}},
    {"upper right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40},
     {450, 910}, {530, 950}, {900, 1820}, {1060, 1900}},
    {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 60}, {0, 900}, {540, 960}, {0, 1800}, {1080, 1920}},
    {"pivot off centre moves the box, not the anchor", {.5f, .5f}, {.5f, .5f}, {.25f, .75f}, {0, 0}, {100, 40},
     {245, 450}, {345, 490}, {490, 900}, {690, 980}},
    {"negative size is empty", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {-30, 10},
     {270, 475}, {270, 485}, {540, 950}, {540, 970}},
};

class RectLayout : public UiTest {
protected:
    Object& element(const LayoutCase& c) {
        Object& canvas = world().createObject("Canvas");
        canvas.addComponent<Canvas>();
        Object& e = world().createObject("E", &canvas);
        UiRect& r = e.addComponent<UiRect>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.position;
        r.sizeDelta = c.size;
        return e;
    }
    // A 200x100 panel with its lower left corner at (100, 200), a group with no rect in it, and in that a
    // child filling the right half less 10 reference pixels.
    Object& panelWithChild() {
        Object& canvas = world().createObject("Canvas");
        canvas.addComponent<Canvas>();
        Object& panel = world().createObject("Panel", &canvas);
        UiRect& pr = panel.addComponent<UiRect>();
        pr.anchorMin = pr.anchorMax = {0, 0};
        pr.pivot = {0, 0};
        pr.anchoredPosition = {100, 200};
        pr.sizeDelta = {200, 100};
        Object& group = world().createObject("Group", &panel);  // no rect: takes the panel's
        Object& child = world().createObject("Child", &group);
        UiRect& cr = child.addComponent<UiRect>();
        cr.anchorMin = {0.5f, 0};
        cr.anchorMax = {1, 1};
        cr.pivot = {0, 0};
        // The right half of the panel is 100x100 starting at (200, 200); taking 10 off with the
        // pivot at the lower left shortens the right and top, giving (200, 200) to (290, 290).
        cr.sizeDelta = {-10, -10};
        return child;
    }
};

void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

TEST_F(RectLayout, AnchorsPivotAndOffsetsAtTwoScreenSizes) {
    for (const LayoutCase& c : kLayouts) {
        Object& e = element(c);
        screen(540, 960);
        expectRect(UiRect::screenRectOf(e), c.min1, c.max1, std::string(c.what) + " at 540x960");
        screen(1080, 1920);
        expectRect(UiRect::screenRectOf(e), c.min2, c.max2, std::string(c.what) + " at 1080x1920");
        // Destroying the root takes the canvas and its element together. A frame follows because
        // destroyed objects can still be in the world's list, and the next case makes another
        // Canvas.
        world().destroy(*e.root());
        app.frames(1);
    }
}

TEST_F(RectLayout, ChildrenAreLaidOutInTheirParentsRectangle) {
    Object& child = panelWithChild();
    screen(540, 960);
    expectRect(UiRect::screenRectOf(child), {200, 200}, {290, 290}, "scale 1");
    screen(1080, 1920);
    expectRect(UiRect::screenRectOf(child), {400, 400}, {580, 580}, "scale 2");
}

// The panel of the test above (200x100 at (100, 200), child in its right half) under transform scales.
struct ScaleCase {
    const char* what;
    glm::vec2 panelPivot;
    glm::vec3 panelScale, groupScale, childScale;
    glm::vec2 min, max;  // the child at 540x960
};

// Each scale works about the pivot of its own element. Halving the panel about (100, 200) turns
// the child's x of 200 to 290 into 150 to 195. With a centre pivot the panel itself first moves to
// 0..200 by 150..250, so the child starts from (100, 150) and ends at (100, 175). The group has
// the panel's rectangle, so its centre is (200, 250). Mirroring maps 290 to -90 and 200 to 0, and
// the two are swapped to keep min below max.
const ScaleCase kScales[] = {
    {"unscaled", {0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {200, 200}, {290, 290}},
    {"panel halved about its corner pivot", {0, 0}, {.5f, .5f, 1}, {1, 1, 1}, {1, 1, 1}, {150, 200}, {195, 245}},
    {"panel halved about its centre pivot", {.5f, .5f}, {.5f, .5f, 1}, {1, 1, 1}, {1, 1, 1}, {100, 175}, {145, 220}},
    {"panel squashed vertically only", {0, 0}, {1, .5f, 1}, {1, 1, 1}, {1, 1, 1}, {200, 200}, {290, 245}},
    {"child doubles back what the panel halves", {0, 0}, {.5f, .5f, 1}, {1, 1, 1}, {2, 2, 1}, {150, 200}, {240, 290}},
    {"a rectless group scales about its rectangle's centre", {0, 0}, {1, 1, 1}, {.5f, .5f, 1}, {1, 1, 1},
     {200, 225}, {245, 270}},
    {"the z scale is no part of the interface", {0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 1}, {200, 200}, {290, 290}},
    {"mirrored stays ordered", {0, 0}, {-1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {-90, 200}, {0, 290}},
};

TEST_F(RectLayout, TransformScaleShrinksAnElementAndItsChildrenAboutItsPivot) {
    Object& child = panelWithChild();
    Object& group = *child.parent();
    Object& panel = *group.parent();
    UiRect& pr = *panel.getComponent<UiRect>();
    for (const ScaleCase& c : kScales) {
        // One panel serves all cases, so the pivot and all three scales are set each time, and the
        // screen goes back to 540x960 after the doubled check.
        pr.pivot = c.panelPivot;
        panel.transform().setLocalScale(c.panelScale);
        group.transform().setLocalScale(c.groupScale);
        child.transform().setLocalScale(c.childScale);
        screen(540, 960);
        expectRect(UiRect::screenRectOf(child), c.min, c.max, c.what);
        // The canvas scale applies on top: twice the screen, twice every coordinate.
        screen(1080, 1920);
        expectRect(UiRect::screenRectOf(child), c.min * 2.0f, c.max * 2.0f, std::string(c.what) + " at scale 2");
    }
}

// Match 0 follows width, 1 follows height, and 0.5 gives the geometric mean: sqrt(2 * 2.4375) =
// 2.208. The plain average, 2.219, is outside the tolerance and would fail.
TEST_F(RectLayout, ScaleFollowsWidthHeightOrABlend) {
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {540, 960, 0.0f, 1.0f},   {1080, 1920, 0.5f, 2.0f},   {1080, 2340, 0.0f, 2.0f},
        {1080, 2340, 1.0f, 2.4375f}, {1080, 2340, 0.5f, std::sqrt(2.0f * 2.4375f)}, {270, 960, 1.0f, 1.0f},
        {1080, 2340, 7.0f, 2.4375f},  // out-of-range match is held to 1
    };
    Object& o = world().createObject("Canvas");
    Canvas& c = o.addComponent<Canvas>();
    for (const Case& k : cases) {
        screen(k.w, k.h);
        c.match = k.match;
        EXPECT_NEAR(c.scaleFactor(), k.scale, 1e-4f) << k.w << "x" << k.h << " match " << k.match;
    }
    // A taller screen matched by width gives the canvas more reference height, not a stretched layout.
    screen(1080, 2340);
    // At scale 2 the canvas is 2340 / 2 = 1170 units tall instead of 960. The bar keeps its 60
    // units, 120 pixels, below the top edge.
    c.match = 0;
    Object& bar = world().createObject("Bar", &o);
    UiRect& r = bar.addComponent<UiRect>();
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.sizeDelta = {0, 60};
    expectRect(UiRect::screenRectOf(bar), {0, 2220}, {1080, 2340}, "top bar on a tall screen");
}

// The lower and left edges belong to the rectangle, the upper and right ones do not, so a point on
// an edge shared by two neighbours is in just one of them.
TEST_F(RectLayout, EdgesAreHalfOpen) {
    ScreenRect r{{10, 10}, {20, 20}};
    EXPECT_TRUE(r.contains({10, 10}));
    EXPECT_TRUE(r.contains({19.9f, 19.9f}));
    EXPECT_FALSE(r.contains({20, 15}));
    EXPECT_FALSE(r.contains({15, 20}));
    EXPECT_FALSE(r.contains({9.9f, 15}));
}

}  // namespace
}  // namespace uitest
