#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/display/Display.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayout.h"

using namespace carrot;

namespace uitest {
namespace {

void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

bool inside(const ScreenRect& inner, const ScreenRect& outer, float slack = 0.01f) {
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack && inner.max.x <= outer.max.x + slack &&
           inner.max.y <= outer.max.y + slack;
}

class ScreenFit : public UiTest {
protected:
    Object& canvas(Canvas::ScreenMatchMode mode = Canvas::ScreenMatchMode::Expand) {
        Object& o = world().createObject("Canvas");
        o.addComponent<Canvas>().screenMatchMode = mode;
        return o;
    }
    Object& element(Object& parent, const std::string& name, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot, glm::vec2 pos,
                    glm::vec2 size) {
        Object& e = world().createObject(name, &parent);
        UiRect& r = e.addComponent<UiRect>();
        r.anchorMin = aMin;
        r.anchorMax = aMax;
        r.pivot = pivot;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return e;
    }
    // Anchors on opposite corners with no size added give the element the same rectangle as the
    // one its parent offers.
    Object& stretched(Object& parent, const std::string& name) { return element(parent, name, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}); }
};

TEST_F(ScreenFit, ExpandKeepsTheWholeReferenceOnScreenShrinkCoversIt) {
    struct Case {
        int w, h;
        Display::Insets insets;
        float expand, shrink;
    } cases[] = {
        {540, 960, {}, 1.0f, 1.0f},
        {1280, 720, {}, 0.75f, 1280.0f / 540.0f},
        {1080, 2400, {}, 2.0f, 2.5f},
        {320, 480, {}, 0.5f, 320.0f / 540.0f},
        // The scale is taken from the safe part: a 132-pixel notch leaves 2400 of 2532 rows.
        {1170, 2532, {0, 132, 0, 0}, 1170.0f / 540.0f, 2400.0f / 960.0f},
        {2400, 1080, {132, 0, 132, 60}, 1020.0f / 960.0f, 2136.0f / 540.0f},
    };
    Object& o = canvas();
    Canvas& c = *o.getComponent<Canvas>();
    for (const Case& k : cases) {
        screen(k.w, k.h);
        Display::setInsets(k.insets);
        c.screenMatchMode = Canvas::ScreenMatchMode::Expand;
        EXPECT_NEAR(c.scaleFactor(), k.expand, 1e-4f) << k.w << "x" << k.h;
        glm::vec2 reference = c.referenceResolution * c.scaleFactor();
        EXPECT_LE(reference.x, Canvas::safeArea().size().x + 1e-2f) << k.w << "x" << k.h;
        EXPECT_LE(reference.y, Canvas::safeArea().size().y + 1e-2f) << k.w << "x" << k.h;
        c.screenMatchMode = Canvas::ScreenMatchMode::Shrink;
        EXPECT_NEAR(c.scaleFactor(), k.shrink, 1e-4f) << k.w << "x" << k.h;
    }
}

TEST_F(ScreenFit, ASafeAreaElementFillsItsRectangleAndHoldsItsChildrenInsideTheSafePart) {
    screen(1170, 2532);
    Display::setInsets({10, 132, 20, 68});
    Object& root = canvas();
    Object& panel = stretched(root, "Panel");
    panel.addComponent<SafeArea>();
    Object& content = stretched(panel, "Content");
    Object& corner = element(panel, "Corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
    expectRect(UiRect::screenRectOf(panel), {0, 0}, {1170, 2532}, "the panel itself, and so its backdrop");
    expectRect(UiRect::screenRectOf(content), {10, 68}, {1150, 2400}, "what it holds");
    float s = root.getComponent<Canvas>()->scaleFactor();
    expectRect(UiRect::screenRectOf(corner), {1150 - 60 * s, 2400 - 60 * s}, {1150 - 10 * s, 2400 - 10 * s}, "top right corner");
    // Insets larger than the screen leave an empty, not an inverted, area.
    Display::setInsets({900, 2000, 900, 2000});
    ScreenRect none = Canvas::safeArea();
    EXPECT_GE(none.size().x, 0.0f);
    EXPECT_GE(none.size().y, 0.0f);
    EXPECT_TRUE(inside(none, Canvas::screenRect()));
    Display::setInsets({-5, std::nanf(""), 0, 0});
    expectRect(Canvas::safeArea(), {0, 0}, {1170, 2532}, "nonsense insets count as none");
}

TEST_F(ScreenFit, DensityGivesTheTouchTargetItsPixels) {
    EXPECT_FLOAT_EQ(Display::dpi(), 160.0f) << "unknown";
    // Nine millimetres at 25.4 to the inch: 9 / 25.4 * 160 = 56.69 pixels, and three times that at
    // 480 dpi.
    EXPECT_NEAR(Display::touchTargetPixels(), 56.69f, 0.01f);
    Display::setDpi(480);
    EXPECT_NEAR(Display::touchTargetPixels(), 170.08f, 0.01f);
    Display::setDpi(0);
    EXPECT_FLOAT_EQ(Display::dpi(), 160.0f) << "SDL's 0 reads as unknown";
}

TEST_F(ScreenFit, ASmallButtonIsHitOverItsWholeTouchTarget) {
    Object& root = canvas(Canvas::ScreenMatchMode::MatchWidthOrHeight);
    Object& target = world().createObject("Target");
    Counter& counter = target.addComponent<Counter>();
    // At scale 1 the square covers 260 to 280 across, while the target reaches 28.35 pixels each
    // way from the centre. A tap 25 off therefore hits and one 30 off misses; at 320 dpi the reach
    // doubles to 56.69, so 50 off hits.
    Object& b = element(root, "Small", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {20, 20});
    b.addComponent<Image>();
    Button& button = b.addComponent<Button>();
    button.target = target.ref();
    button.operation = "Hit";
    app.frames(1);
    auto buttons = world().system<UiSystem>()->pressableButtons();
    ASSERT_EQ(buttons.size(), 1u);
    expectRect(buttons[0].second, glm::vec2(270, 480) - 28.3464f, glm::vec2(270, 480) + 28.3464f, "9 mm at 160 dpi");
    tap({270 + 25, 480 - 25});
    EXPECT_EQ(counter.hits, 1) << "inside the touch target, outside the drawn square";
    tap({270 + 30, 480});
    EXPECT_EQ(counter.hits, 1) << "past the touch target";
    Display::setDpi(320);
    tap({270 + 50, 480});
    EXPECT_EQ(counter.hits, 2) << "a denser screen needs more pixels for the same finger";
    // At the screen's edge the target grows inwards, not off the screen or into a notch.
    Display::setDpi(160);
    Display::setInsets({0, 0, 0, 30});
    root.addComponent<SafeArea>();
    UiRect& r = *b.getComponent<UiRect>();
    // The button now stands on the bottom of the safe part, about 20 pixels tall. A target centred
    // on it would reach down to about y = 12, into the inset, so it must be moved up to start at
    // 30 with its full height kept.
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.0f};
    app.frames(1);
    buttons = world().system<UiSystem>()->pressableButtons();
    ASSERT_EQ(buttons.size(), 1u);
    expectRect(buttons[0].second, {270 - 28.3464f, 30}, {270 + 28.3464f, 30 + 56.6929f}, "above the bottom inset");
    EXPECT_TRUE(inside(UiRect::screenRectOf(b), buttons[0].second)) << "still over the whole button";
}

TEST_F(ScreenFit, AColumnStacksItsRowsAndShrinksThemWhenTheyRunLong) {
    Object& root = canvas(Canvas::ScreenMatchMode::MatchWidthOrHeight);
    // The list spans x 20 to 520 and y 100 to 400. Rows are laid from the top down, each 40 tall
    // with a gap of 20, so the first three tops are at 400, 340 and 280.
    Object& list = element(root, "List", {0, 0}, {1, 0}, {.5f, 0}, {0, 100}, {-40, 300});
    list.addComponent<VerticalLayout>().spacing = 20;
    std::vector<Object*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(&element(list, "Row" + std::to_string(i), {0, 0}, {1, 0}, {.5f, .5f}, {0, 0}, {0, 40}));
    expectRect(UiRect::screenRectOf(*rows[0]), {20, 360}, {520, 400}, "first row at the top");
    expectRect(UiRect::screenRectOf(*rows[2]), {20, 240}, {520, 280}, "third row two rows and two gaps down");
    rows[1]->setActive(false);
    expectRect(UiRect::screenRectOf(*rows[2]), {20, 300}, {520, 340}, "a hidden row leaves no gap");
    rows[1]->setActive(true);
    for (int i = 3; i < 10; ++i) rows.push_back(&element(list, "Row" + std::to_string(i), {0, 0}, {1, 0}, {.5f, .5f}, {0, 0}, {0, 40}));
    // Ten rows and nine gaps are 580 tall in a 300 box: all shrink by 300/580.
    const float k = 300.0f / 580.0f;
    // A row is now 40 * 0.517 = 20.7 pixels tall and a gap 10.3, so ten rows and nine gaps come to
    // exactly 300.
    expectRect(UiRect::screenRectOf(*rows[9]), {20, 100}, {520, 100 + 40 * k}, "the last row ends at the bottom");
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(UiRect::screenRectOf(*rows[i]).max.y, UiRect::screenRectOf(*rows[i - 1]).min.y + 1e-3f) << "rows never overlap";
}

struct FitCase {
    const char* what;
    std::string text;
    glm::vec2 box;
    float size;
    bool wrap;
    float expectSize;  // < 0: smaller than the given size
    int lines;
};

TEST_F(ScreenFit, TextShrinksOrWrapsIntoItsBoxAndNeverRunsOut) {
    const Font& font = Font::standard();
    // Boxes are measured from the font itself, so the cases do not depend on its exact letter
    // widths; the extra 1 leaves room for rounding.
    const float lh = TextFit::lineHeight(font, 40);
    const float w = font.drawnWidth("Games service", 40);
    const FitCase cases[] = {
        {"fits as it is", "Games service", {w + 1, lh + 1}, 40, false, 40, 1},
        {"too wide: smaller, one line", "Games service", {w / 2, lh + 1}, 40, false, -1, 1},
        {"too low: smaller", "Games service", {w + 1, lh / 2}, 40, false, -1, 1},
        {"wraps at the space at full size", "Games service", {w * 0.7f, 2 * lh + 1}, 40, true, 40, 2},
        {"wraps and shrinks when two lines are too tall", "Games service", {w * 0.7f, 1.5f * lh}, 40, true, -1, 2},
        {"a word longer than the box shrinks", "Achievements", {60, 400}, 40, true, -1, 1},
        {"line breaks are kept", "one\ntwo", {400, 3 * lh}, 40, false, 40, 2},
        {"an empty box draws nothing", "x", {0, 50}, 40, false, 0, 1},
    };
    for (const FitCase& c : cases) {
        TextFit::Result r;
        TextFit::fit(font, c.text, c.box, c.size, c.wrap, r);
        if (c.expectSize < 0) {
            EXPECT_LT(r.size, c.size) << c.what;
            EXPECT_GT(r.size, c.size * 0.2f) << c.what;
        } else {
            EXPECT_FLOAT_EQ(r.size, c.expectSize) << c.what;
        }
        EXPECT_EQ(1 + std::count(r.lines.begin(), r.lines.end(), '\n'), c.lines) << c.what << ": " << r.lines;
        // Placed away from the origin, so ink that ignores the box position falls outside.
        ScreenRect box{{100, 100}, glm::vec2(100, 100) + c.box};
        // Alignment values 0 to 8 are tried in turn; a size of 0 has no ink to measure.
        for (int a = 0; a < 9 && r.size > 0; ++a) {
            ScreenRect ink = TextFit::ink(font, r.lines, r.size, box, static_cast<TextAlignment>(a));
            EXPECT_TRUE(inside(ink, box)) << c.what << " alignment " << a;
        }
    }
}

TEST_F(ScreenFit, DrawnLabelsAreTheFittedOnes) {
    Object& root = canvas(Canvas::ScreenMatchMode::MatchWidthOrHeight);
    Object& label = element(root, "Label", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {120, 120});
    Text& t = label.addComponent<Text>();
    t.text = "Watch a video";
    t.fontSize = 46;
    t.wrap = true;
    app.frames(1);
    auto items = world().system<UiSystem>()->collectDrawItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NE(items[0].text.find('\n'), std::string::npos) << items[0].text;
    EXPECT_LE(items[0].fontSize, 46.0f);
    auto texts = world().system<UiSystem>()->visibleTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(inside(texts[0].ink, texts[0].box));
    EXPECT_EQ(texts[0].text, "Watch a video");
    // A panel scaled down for its show animation draws its label smaller, set the same way.
    label.transform().setLocalScale(glm::vec3(0.5f, 0.5f, 1.0f));
    auto half = world().system<UiSystem>()->collectDrawItems();
    const glm::vec2 setIn = glm::vec2(120, 120) - 2.0f * t.padding;
    EXPECT_EQ(std::string(half[0].text), std::string(t.fitted(setIn, 46).lines));
    EXPECT_NEAR(half[0].fontSize, t.fitted(setIn, 46).size * 0.5f, 1e-3f);
}

// A label too long for its button is brought down to the box less its padding, never to the box's
// edges; the padding scales with the canvas, and a padding wider than the box leaves nothing drawn.
TEST_F(ScreenFit, ALabelKeepsItsPaddingInsideItsBox) {
    struct Case {
        const char* what;
        std::optional<glm::vec2> padding;  // none: the label's own
        int screenWidth;                   // the reference is 540 wide: 1080 draws everything twice as large
        TextAlignment alignment;
        glm::vec2 margin;  // reference pixels the ink keeps from the box's sides, at least
    };
    const Case cases[] = {
        {"a label's own padding", std::nullopt, 540, TextAlignment::MiddleCenter, {6, 0}},
        {"on a screen twice as large", std::nullopt, 1080, TextAlignment::MiddleCenter, {6, 0}},
        {"left-aligned", glm::vec2(12, 6), 540, TextAlignment::UpperLeft, {12, 6}},
        {"right-aligned", glm::vec2(12, 6), 540, TextAlignment::LowerRight, {12, 6}},
    };
    Object& root = canvas();
    Object& button = element(root, "Button", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {150, 110});
    Text& t = button.addComponent<Text>();
    t.text = "Settings and more";
    t.fontSize = 38;
    const glm::vec2 own = t.padding;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen(c.screenWidth, c.screenWidth * 960 / 540);
        t.alignment = c.alignment;
        t.padding = c.padding.value_or(own);
        app.frames(1);
        auto texts = world().system<UiSystem>()->visibleTexts();
        ASSERT_EQ(texts.size(), 1u);
        const float k = static_cast<float>(c.screenWidth) / 540.0f;
        const ScreenRect& box = texts[0].box;
        const ScreenRect& ink = texts[0].ink;
        EXPECT_NEAR(box.size().x, 150.0f * k, 0.01f);
        EXPECT_GE(ink.min.x, box.min.x + c.margin.x * k - 0.01f);
        EXPECT_LE(ink.max.x, box.max.x - c.margin.x * k + 0.01f);
        EXPECT_GE(ink.min.y, box.min.y + c.margin.y * k - 0.01f);
        EXPECT_LE(ink.max.y, box.max.y - c.margin.y * k + 0.01f);
        EXPECT_GT(ink.size().x, box.size().x - 2.0f * t.padding.x * k - 1.0f) << "shrunk no further than it must";
    }
    button.setActive(false);
    Object& tiny = element(root, "Tiny", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {12, 40});
    tiny.addComponent<Text>().text = "Hi";
    app.frames(1);
    auto items = world().system<UiSystem>()->collectDrawItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].fontSize, 0.0f) << "8 px either side of a 12 px box leaves no room";
}

}  // namespace
}  // namespace uitest
