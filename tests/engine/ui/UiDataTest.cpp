/*
 * Loads scenes from JSON text and checks what comes out: component fields, the draw list made from
 * them, and the errors for bad data. One loading screen serves the first two tests. Its objects
 * are found by path, its button names a target object and an operation, and the draw list turns
 * canvas units into screen pixels. The scene refers to the counter component by its registered
 * name, so the fixture has to register it before a scene is loaded.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Content.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace carrot;

namespace uitest {
namespace {

// A loading screen: a background, a progress bar, a percentage label and a hidden panel with a button.
const char* kLoading = R"({ "objects": [
  { "name": "Loader", "components": [ { "type": "UiTestCounter" } ] },
  { "name": "Canvas", "components": [
      { "type": "Canvas", "referenceResolution": [540, 960], "match": 0.5, "sortOrder": 2 } ],
    "children": [
      { "name": "Background", "components": [
          { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "Image", "color": [0.1, 0.2, 0.3, 1], "raycastTarget": false } ] },
      { "name": "Bar", "components": [
          { "type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
            "anchoredPosition": [0, 100], "sizeDelta": [400, 20] },
          { "type": "Image", "sprite": "Ui/bar", "fillAmount": 1.5 } ] },
      { "name": "Percent", "components": [
          { "type": "UiRect", "anchoredPosition": [0, -200], "sizeDelta": [200, 50] },
          { "type": "Text", "text": "56%", "fontSize": 30, "color": [1, 1, 1, 1], "alignment": "MiddleCenter" } ] },
      { "name": "Hidden", "active": false, "components": [
          { "type": "Image" }, { "type": "Button", "target": "Loader", "operation": "Hit", "interactable": true } ] } ] } ] })";

class UiData : public UiTest {};

TEST_F(UiData, CanvasSceneLoadsEveryField) {
    app.loadSceneJson(kLoading);
    app.frames(1);
    Canvas& c = get<Canvas>("Canvas");
    EXPECT_EQ(c.sortOrder, 2);
    EXPECT_FLOAT_EQ(c.match, 0.5f);
    Image& bar = get<Image>("Canvas/Bar");
    EXPECT_EQ(bar.sprite, "Ui/bar");
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f) << "a fill above 1 in the data is held to 1";
    EXPECT_FALSE(get<Image>("Canvas/Background").raycastTarget);
    Text& t = get<Text>("Canvas/Percent");
    EXPECT_EQ(t.text, "56%");
    EXPECT_FLOAT_EQ(t.fontSize, 30.0f);
    EXPECT_EQ(t.alignment, TextAlignment::MiddleCenter);
    // Looked up by name through the full object list, which takes in inactive objects too.
    Object* hidden = findAny("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());
    Button* b = hidden->getComponent<Button>();
    ASSERT_NE(b, nullptr);
    // The target's name in the data has been resolved to the object itself.
    EXPECT_EQ(b->target.get(), find("Loader"));
    EXPECT_EQ(b->operation, "Hit");
    // A refused press must not reach the target either: the count of 1 at the end is from the
    // second press alone.
    EXPECT_FALSE(Button::pressByOperation(world(), "Hit")) << "its panel is hidden";
    hidden->setActive(true);
    EXPECT_TRUE(Button::pressByOperation(world(), "Hit"));
    EXPECT_EQ(get<Counter>("Loader").hits, 1);
}

TEST_F(UiData, DrawListIsBackToFrontInScreenPixels) {
    app.loadSceneJson(kLoading);
    get<Image>("Canvas/Bar").setFillAmount(0.25f);
    // Both sides are twice the 540x960 reference, so the scale is 2. The bar is centred on x = 540
    // at the bottom: 800 wide gives 140 to 940, raised 200 and 40 tall. A quarter of 800 is 200,
    // so the fill ends at 340.
    screen(1080, 1920);
    auto items = world().ensureSystem<UiSystem>().collectDrawItems();
    ASSERT_EQ(items.size(), 3u) << "background, bar, label; the hidden panel draws nothing";
    EXPECT_EQ(items[0].source, find("Canvas/Background"));
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Image);
    EXPECT_FLOAT_EQ(items[0].color.g, 0.2f);
    EXPECT_EQ(items[0].rect.max, glm::vec2(1080, 1920));

    const UiDrawItem& bar = items[1];
    EXPECT_EQ(bar.sprite, "Ui/bar");
    EXPECT_FLOAT_EQ(bar.fill, 0.25f);
    EXPECT_EQ(bar.rect.min, glm::vec2(140, 200));
    EXPECT_EQ(bar.rect.max, glm::vec2(940, 240));
    EXPECT_EQ(bar.filledRect().max, glm::vec2(340, 240)) << "filled from the left";
    EXPECT_EQ(bar.filledRect().min, bar.rect.min);

    const UiDrawItem& label = items[2];
    EXPECT_EQ(label.kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(label.text, "56%");
    EXPECT_FLOAT_EQ(label.fontSize, 60.0f) << "font size scales with the canvas";
    EXPECT_EQ(label.alignment, TextAlignment::MiddleCenter);

    // The list follows the scene from call to call.
    get<Text>("Canvas/Percent").text = "100%";
    // With the background gone the bar moves to index 0 and the label to 1. No frame runs in
    // between, so the list has to be made from the scene's present state.
    find("Canvas/Background")->setActive(false);
    items = world().system<UiSystem>()->collectDrawItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, "100%");
}

TEST_F(UiData, BadDataNamesTheField) {
    // The kinds of bad data are an unknown alignment name, one number where two are needed, text
    // for a number, a target that no object bears, and a field the component does not take.
    struct Case {
        const char* component;
        const char* field;
    } cases[] = {
        {R"({ "type": "Text", "alignment": "Sideways" })", "alignment"},
        {R"({ "type": "UiRect", "pivot": [0.5] })", "pivot"},
        {R"({ "type": "Image", "fillAmount": "full" })", "fillAmount"},
        {R"({ "type": "Button", "target": "Nobody", "operation": "Hit" })", "target"},
        {R"({ "type": "Canvas", "scale": 2 })", "scale"},
    };
    for (const Case& c : cases) {
        std::string scene = std::string(R"({ "objects": [ { "name": "Canvas", "components": [ )") + c.component + " ] } ] }";
        try {
            app.loadSceneJson(scene);
            // Reached only when loading did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << c.component << " loaded";
        } catch (const ContentError& e) {
            // A substring match, so the reported field may carry more than the bare name.
            EXPECT_NE(e.field.find(c.field), std::string::npos) << e.what();
            EXPECT_EQ(e.object, "Canvas") << e.what();
        }
    }
}

}  // namespace
}  // namespace uitest
