/*
 * Drives the scene manager through a two-scene list written to a temporary content folder: Menu
 * holds a component with delayed work, Game one that creates a system. The tests cover immediate
 * switches, loads that wait for the end of the frame and background loads, and look at what is
 * gone, kept or built again afterwards. Results are kept in static fields of Pending, which can
 * still be read once the components are destroyed, so SetUp resets them.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// A scene component with a pending delayed call and a sequence, both a second after start.
struct Pending : carrot::Component {
    static inline std::vector<std::string> fired;
    static inline int awakes = 0;  // a static field: scene loads leave it alone
    std::string label;
    void awake() override { ++awakes; }
    void start() override {
        // The delayed call and the sequence fall due at the same time but are kept by different
        // means, so a reload has to drop both.
        invoke("fire", 1.0f, [this] { fired.push_back(label + " call"); });
        startCoroutine(later());
    }
    carrot::Task later() {
        co_await carrot::seconds(1.0f);
        fired.push_back(label + " sequence");
    }
};

// A system that a scene's component creates on first use, as the physics world is.
struct LateSystem : carrot::WorldSystem {
    int draws = 0;
    void draw() override { ++draws; }
};
struct NeedsSystem : carrot::Component {
    // Runs while the scene is being put in place, so the system is added in the middle of the
    // switch.
    void onEnable() override { world().ensureSystem<LateSystem>(); }
};

struct Scenes : ::testing::Test {
    void SetUp() override {
        coretest::registerTestTypes();
        auto& r = carrot::Registry::instance();
        // The registry lasts for the whole process while SetUp runs for each test, so the types
        // are registered only the first time.
        if (!r.find("CoreTestPending")) {
            r.component<Pending>("CoreTestPending").field("label", &Pending::label);
            r.component<NeedsSystem>("CoreTestNeedsSystem");
        }
        Pending::fired.clear();
        Pending::awakes = 0;
        // A scene's position in this list is its index: Menu is 0 and Game is 1.
        content.write("scenes.json", R"([{"name": "Menu", "file": "scenes/menu.json"},
                                         {"name": "Game", "file": "scenes/game.json"}])");
        content.write("scenes/menu.json", R"({"objects": [
            {"name": "Local", "components": [{"type": "CoreTestPending", "label": "scene"}]}]})");
        content.write("scenes/game.json", R"({"objects": [
            {"name": "Road", "components": [{"type": "CoreTestNeedsSystem"}],
             "children": [{"name": "Lane"}]}]})");
        // Comes after the files are written, since it reads the list from the content folder.
        scenes().loadList();
    }
    testing_support::TestApp app;  // first: it points the content folder at the source tree
    coretest::TempContent content;
    carrot::World& world() { return app.world(); }
    carrot::SceneManager& scenes() { return app->scenes(); }
};

TEST_F(Scenes, ListLoadsByIndexAndByName) {
    EXPECT_EQ(scenes().indexOf("Game"), 1);
    EXPECT_EQ(scenes().indexOf("Nowhere"), -1);
    scenes().load("Game");
    EXPECT_EQ(world().find("Road"), nullptr) << "a load takes effect at the end of the frame";
    app.frames(1);
    EXPECT_EQ(scenes().activeName(), "Game");
    EXPECT_NE(world().find("Road/Lane"), nullptr);
    scenes().load(0);
    app.frames(1);
    EXPECT_EQ(scenes().activeIndex(), 0);
    EXPECT_EQ(world().find("Road"), nullptr);
    EXPECT_NE(world().find("Local"), nullptr);
    // A bad index or name throws from the call itself, with no frame needed.
    EXPECT_THROW(scenes().load(7), carrot::ContentError);
    EXPECT_THROW(scenes().load("Nowhere"), carrot::ContentError);
}

// Both components start in the first frame, so their work falls due after about 1 s. The reload
// comes at about 0.5 s and the first check at about 1.1 s: the kept work has run, the old scene's
// would have run too had it survived, and the rebuilt scene's is due only at about 1.5 s.
TEST_F(Scenes, ReloadDropsPendingCallsWhileKeptObjectsAndStaticFieldsSurvive) {
    scenes().switchTo(0);
    carrot::Object& keeper = world().createObject("Keeper");
    keeper.addComponent<Pending>().label = "kept";
    world().dontDestroyOnLoad(keeper);
    // switchTo acts at once, so the object is found without running a frame; the Ref turns empty
    // when the object is destroyed.
    carrot::Ref<carrot::Object> oldLocal = world().find("Local")->ref();
    app.frames(1);  // both start: their calls fall due one second from now
    app.seconds(0.5f);
    scenes().reload();
    app.frames(1);
    double reloadedAt = carrot::Time::time();
    EXPECT_FALSE(oldLocal) << "the old scene's objects are gone";
    EXPECT_NE(world().find("Local"), nullptr) << "and built again";
    EXPECT_TRUE(keeper.ref());
    // Three awakes: the scene's component, the keeper's, and the scene's again after the reload.
    EXPECT_EQ(Pending::awakes, 3) << "static fields keep their values across loads";
    EXPECT_LT(carrot::Time::timeSinceLevelLoad(), 0.02f);
    app.seconds(0.6f);  // past the old calls' time
    EXPECT_EQ(Pending::fired, (std::vector<std::string>{"kept call", "kept sequence"}))
        << "the kept object's calls run; the old scene's are gone";
    while (carrot::Time::time() < reloadedAt + 1.1) app.frames(1);
    EXPECT_EQ(Pending::fired, (std::vector<std::string>{"kept call", "kept sequence", "scene call", "scene sequence"}));
}

TEST_F(Scenes, KeptObjectKeepsItsChildrenAndPlacement) {
    scenes().switchTo(0);
    carrot::Object& parent = world().createObject("Parent");
    parent.transform().setLocalPosition({1, 2, 3});
    carrot::Object& kept = world().createObject("Kept", &parent);
    kept.transform().setLocalPosition({1, 0, 0});
    world().createObject("KeptChild", &kept);
    world().dontDestroyOnLoad(kept);
    EXPECT_EQ(kept.parent(), nullptr) << "kept objects are roots";
    // Detaching keeps the place in the world: the parent's (1, 2, 3) plus the local (1, 0, 0) is
    // (2, 2, 3).
    EXPECT_EQ(kept.transform().position(), glm::vec3(2, 2, 3));
    scenes().load("Game");
    app.frames(1);
    EXPECT_EQ(world().find("Parent"), nullptr);
    EXPECT_NE(world().find("Kept/KeptChild"), nullptr);
    EXPECT_TRUE(kept.keptAcrossLoads());
}

TEST_F(Scenes, BackgroundLoadHoldsAtNineTenthsUntilAllowed) {
    scenes().switchTo(0);
    auto op = scenes().loadAsync("Game");
    // Set before any frame runs, so the load has no chance to switch scenes first.
    op->allowSceneActivation = false;
    float last = 0.0f;
    for (int i = 0; i < 30; ++i) {
        app.frames(1);
        EXPECT_GE(op->progress, last) << "progress only climbs";
        EXPECT_LE(op->progress, 0.9f);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(scenes().activeName(), "Menu");
    EXPECT_NE(world().find("Local"), nullptr);
    op->allowSceneActivation = true;
    app.frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(scenes().activeName(), "Game");
    EXPECT_EQ(world().find("Local"), nullptr);
    EXPECT_NE(world().find("Road"), nullptr);
}

TEST_F(Scenes, SceneThatCreatesASystemDuringTheSwitchRunsOn) {
    // The switch of a background load happens while the world walks its systems.
    scenes().switchTo(0);
    auto op = scenes().loadAsync(1);
    // The limit of five frames turns a load that never finishes into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 5 && !op->isDone; ++i) app.frames(1);
    ASSERT_TRUE(op->isDone);
    LateSystem* s = world().system<LateSystem>();
    ASSERT_NE(s, nullptr);
    app.frames(2);
    // The loop stopped right after the frame of the switch, so 2 means that the new system draws
    // once in each later frame and did not draw in that one.
    EXPECT_EQ(s->draws, 2);
}

}  // namespace
