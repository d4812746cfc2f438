#include <gtest/gtest.h>

#include <fstream>

#include "UiFixture.h"
#include "engine/app/App.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"

using namespace carrot;

namespace uitest {
namespace {

// The harness's script step {"click": NAME} against a scene with one button bound to "Hit".
class HarnessClick : public ::testing::Test {
protected:
    int run(const std::string& script) {
        testing_support::registerAllTypes();
        registerTestTypes();
        Log::clear();
        std::ofstream(dir.path / "script.jsonl") << script;
        AppOptions o;
        o.headless = true;
        o.seed = 1;
        o.seconds = 1.0;
        o.dataDir = (dir.path / "data").string();
        o.script = (dir.path / "script.jsonl").string();
        app = std::make_unique<App>(o);
        Content::buildScene(app->world(), Json::parse(R"({ "objects": [
          { "name": "Target", "components": [ { "type": "UiTestCounter" } ] },
          { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Start", "components": [ { "type": "Image" },
                { "type": "UiRect", "anchoredPosition": [-100, 50], "sizeDelta": [120, 60] },
                { "type": "Button", "target": "Target", "operation": "Hit" } ] },
            { "name": "Locked", "components": [ { "type": "Image" },
                { "type": "UiRect", "anchoredPosition": [100, -200], "sizeDelta": [50, 50] },
                { "type": "Button", "target": "Target", "operation": "Other", "interactable": false } ] } ] } ] })"),
                            "harness scene");
        return app->harness().runHeadless();
    }
    int hits() { return app->world().find("Target")->getComponent<Counter>()->hits; }

    // Declared before app and so destroyed after it: the directory holding the app's data outlives
    // the app.
    testing_support::TempDir dir;
    std::unique_ptr<App> app;
};

TEST_F(HarnessClick, PressesTheBoundButton) {
    EXPECT_EQ(run("{\"t\":0.1,\"click\":\"Hit\"}\n{\"t\":0.5,\"click\":\"Hit\"}\n"), 0);
    EXPECT_EQ(hits(), 2);
}

TEST_F(HarnessClick, AStepWithNoActiveButtonFailsTheRun) {
    // A button bound to 'Other' exists but is not interactable, which counts the same as having
    // none.
    EXPECT_EQ(run("{\"t\":0.1,\"click\":\"Other\"}\n"), 3);
    EXPECT_TRUE(Log::contains("script line 1")) << "the log names the line";
    EXPECT_EQ(hits(), 0);
}

TEST_F(HarnessClick, OptionalStepIsSkippedQuietly) {
    EXPECT_EQ(run("{\"t\":0.1,\"click\":\"Other\",\"optional\":true}\n{\"t\":0.2,\"click\":\"Hit\"}\n"), 0);
    EXPECT_EQ(hits(), 1);
    EXPECT_FALSE(Log::contains("script line"));
}

TEST_F(HarnessClick, TheDumpSaysWhereEachPressableButtonIs) {
    ASSERT_EQ(run(""), 0);
    Json buttons = app->harness().dump()["buttons"];
    ASSERT_TRUE(buttons.contains("Hit")) << buttons.dump();
    EXPECT_FALSE(buttons.contains("Other")) << "a button that cannot be pressed is not listed";
    // 540x960, centred and moved 100 left and 50 up: a real pointer pressing there presses the button.
    EXPECT_EQ(buttons["Hit"], Json::parse("[110, 500, 230, 560]"));
    glm::vec2 centre((buttons["Hit"][0].get<float>() + buttons["Hit"][2].get<float>()) / 2,
                     (buttons["Hit"][1].get<float>() + buttons["Hit"][3].get<float>()) / 2);
    Input::pointerDown(centre.x, centre.y);
    app->step(1.0f / 60);
    Input::pointerUp(centre.x, centre.y);
    app->step(1.0f / 60);
    EXPECT_EQ(hits(), 1);
}

}  // namespace
}  // namespace uitest
