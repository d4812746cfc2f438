#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "support/TestApp.h"

using carrot::Input;
using carrot::Key;

namespace {

// What this frame's input edges look like from one step of the frame.
struct Edges {
    bool down = false, space = false, focusLost = false, held = false;
    static Edges now() {
        return {Input::pointerWentDown(), Input::keyWentDown(Key::Space), Input::focusLost(), Input::pointerHeld()};
    }
    bool operator==(const Edges&) const = default;
};

struct EdgeWatcher : carrot::Component {
    std::vector<Edges> inUpdate, inLate;
    void update() override { inUpdate.push_back(Edges::now()); }
    void lateUpdate() override { inLate.push_back(Edges::now()); }
};

// A system's drawing step comes after every component pass of the frame.
struct DrawWatcher : carrot::WorldSystem {
    std::vector<Edges> inDraw;
    void draw() override { inDraw.push_back(Edges::now()); }
};

// Whether the space key went down, as seen by a component made by a scene switched to.
struct SpaceAtAwake : carrot::Component {
    static inline std::vector<bool> seen;
    void awake() override { seen.push_back(Input::keyWentDown(Key::Space)); }
};

class InputFrame : public ::testing::Test {
protected:
    void SetUp() override { Input::setFocus(true); }
    void TearDown() override {
        Input::setFocus(true);
        Input::reset();
    }
    testing_support::TestApp app;
};

TEST_F(InputFrame, AnEdgeLastsTheWholeFrameItWasFedBeforeAndNoLonger) {
    auto& watcher = app.world().createObject("Watcher").addComponent<EdgeWatcher>();
    DrawWatcher drawn;
    app.world().addSystem(&drawn);
    app.frames(1);  // the watcher starts
    Input::pointerDown(100, 200);
    Input::keyDown(Key::Space);
    Input::setFocus(false);
    app.frames(2);
    app.world().removeSystem(&drawn);
    const Edges fed{true, true, true, true}, after{false, false, false, true};
    EXPECT_EQ(watcher.inUpdate, (std::vector<Edges>{{}, fed, after}));
    EXPECT_EQ(watcher.inLate, (std::vector<Edges>{{}, fed, after}));
    EXPECT_EQ(drawn.inDraw, (std::vector<Edges>{{}, fed, after}));
}

TEST_F(InputFrame, ASceneSwitchedToAtTheFramesEndStillSeesItsInput) {
    auto& r = carrot::Registry::instance();
    if (!r.find("InputTestSpaceAtAwake")) r.component<SpaceAtAwake>("InputTestSpaceAtAwake");
    carrot::Content::setRoot(app.dir.path);
    std::ofstream(app.dir.path / "next.json")
        << R"({"objects": [{"name": "Next", "components": [{"type": "InputTestSpaceAtAwake"}]}]})";
    app->scenes().setList({{"Next", "next.json"}});
    SpaceAtAwake::seen.clear();
    auto load = app->scenes().loadAsync("Next");
    // A background load reads, then waits, then switches at the end of its third frame.
    app.frames(2);
    ASSERT_FALSE(load->isDone);
    Input::keyDown(Key::Space);
    app.frames(1);
    ASSERT_TRUE(load->isDone);
    EXPECT_EQ(SpaceAtAwake::seen, std::vector<bool>{true});
    app.frames(1);
    EXPECT_FALSE(Input::keyWentDown(Key::Space)) << "and the frame after it, the key's edge is gone";
}

}  // namespace
