/*
 * Checks the busy indicator through the draw items the UI system hands out. The indicator is
 * driven by static calls on BusyIndicator: a test picks a style, starts it, then collects draw
 * items to see the spinner's size, place and colour. With no view in the scene the spinner sits at
 * the screen's centre; a BusyIndicatorView moves it to its own rect.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/BusyIndicator.h"
#include "engine/ui/BusyIndicatorView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

using namespace carrot;

namespace uitest {
namespace {

class Busy : public UiTest {
protected:
    const UiDrawItem* spinner() {
        // Null means no spinner was drawn. The loop does not stop at a match, so with several
        // spinners the last in draw order is returned.
        const UiDrawItem* found = nullptr;
        for (const UiDrawItem& it : world().ensureSystem<UiSystem>().collectDrawItems())
            if (it.kind == UiDrawItem::Kind::Spinner) found = &it;
        return found;
    }
};

TEST_F(Busy, StartsAndStopsWithItsStyle) {
    EXPECT_FALSE(BusyIndicator::isRunning());
    EXPECT_EQ(spinner(), nullptr);
    BusyIndicator::setStyle(BusyIndicator::Style::InverseSmall);
    BusyIndicator::start();
    EXPECT_TRUE(BusyIndicator::isRunning());
    EXPECT_EQ(BusyIndicator::style(), BusyIndicator::Style::InverseSmall);
    const UiDrawItem* s = spinner();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rect.size(), glm::vec2(24, 24)) << "small";
    EXPECT_EQ(s->rect.center(), glm::vec2(270, 480)) << "the middle of the screen";
    EXPECT_LT(s->color.r, 0.5f) << "inverse is dark";
    BusyIndicator::start();  // starting twice is harmless
    // One stop ends it after two starts: starts are not counted.
    BusyIndicator::stop();
    EXPECT_FALSE(BusyIndicator::isRunning());
    EXPECT_EQ(spinner(), nullptr);
    BusyIndicator::stop();
    EXPECT_FALSE(BusyIndicator::isRunning());
}

TEST_F(Busy, OutlivesTheSceneThatStartedIt) {
    app.loadSceneJson(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ] } ] })");
    BusyIndicator::start();
    // The new scene holds no objects, so nothing in it could start the indicator again.
    app.loadSceneJson(R"({ "objects": [] })");
    app.frames(2);
    EXPECT_TRUE(BusyIndicator::isRunning()) << "the next scene stops it";
}

TEST_F(Busy, DrawnOnTopWhereItsViewIs) {
    app.loadSceneJson(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Spot", "components": [
            { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100] },
            { "type": "BusyIndicatorView" } ] },
        { "name": "Cover", "components": [ { "type": "Image" } ] } ] } ] })");
    // Twice 540x960 gives a canvas scale of 2: Spot's 100 units from the corner cover pixels 0 to
    // 200, hence the centre (100, 100).
    screen(1080, 1920);
    BusyIndicator::setStyle(BusyIndicator::Style::Large);
    BusyIndicator::start();
    auto items = world().ensureSystem<UiSystem>().collectDrawItems();
    ASSERT_FALSE(items.empty());
    const UiDrawItem& s = items.back();
    ASSERT_EQ(s.kind, UiDrawItem::Kind::Spinner) << "over every canvas";
    EXPECT_EQ(s.rect.center(), glm::vec2(100, 100));
    EXPECT_EQ(s.rect.size(), glm::vec2(96, 96)) << "large, at the canvas scale";
    EXPECT_EQ(s.color, glm::vec4(1.0f));
}

}  // namespace
}  // namespace uitest
