/*
 * Ties the names used in scene data to the code behind them, from the registry's declarations up
 * to a running scene. The first test compares declared field and operation names with fixed lists.
 * The second loads a JSON scene from a temporary content root, runs one frame so that components
 * start, checks the enum value, object references and template paths they ended up with, then
 * sends a swipe and calls operations by name. The content root is shared static state, so the
 * fixture saves it, redirects it and puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "game/RunFixture.h"
#include "game/pickups/powerUpsScript.h"

namespace {

using game::BunnyScript;
using game::PowerUpsTrigger;

// The run's components are built from scene data by these names, with these fields and operations.
TEST(RunData, ComponentsAreDeclaredByTheirOwnNames) {
    testing_support::registerAllTypes();
    struct Declared {
        const char* type;
        std::vector<std::string> fields, operations;
    };
    // Both detector types must declare the same fields in the same order, so one list serves both
    // rows.
    const std::vector<std::string> swipe = {"fInitialX", "fInitialY", "fFinalX", "fFinalY", "inputX", "inputY",
                                            "slope", "fDistance", "iTouchStateFlag", "sSwipeDirection"};
    const Declared declared[] = {
        {"gamemanager",
         {"startingposition", "currentposition", "distancedriven", "anim", "experienceLevel"},
         {"missioncomplete", "AnimationStart"}},
        {"SwipeControls", swipe, {}},
        {"SwipeControls2", swipe, {}},
        {"BunnyScript",
         {"swpc", "swpc2", "lookAt", "shadow", "anim", "rigd", "targetx", "speed", "oneTime", "noOfLanes", "deathFx",
          "shieldFx", "shiledFxParticle"},
         {"ShieldOff"}},
        {"PowerUpsTrigger",
         {"carrotFx", "shieldFx", "magnetFX", "anim", "gliderCarrots"},
         {"offMagnet", "Coin2XOff", "BlinkCoin", "offCoin2X", "OffShield", "OffGlider"}},
        {"powerUpsScript", {}, {}},
        {"AudioMangaer", {"musicManager"}, {}},
    };
    for (const Declared& d : declared) {
        SCOPED_TRACE(d.type);
        const carrot::ComponentTypeInfo* info = carrot::Registry::instance().find(d.type);
        // Stops the whole test at an unknown type, because info is dereferenced just below; the
        // trace names the type.
        ASSERT_NE(info, nullptr);
        std::vector<std::string> fields;
        for (auto& f : info->fields) fields.push_back(f.name);
        // Vector equality includes order, so a reordered declaration fails here even when the
        // names still match.
        EXPECT_EQ(fields, d.fields);
        std::vector<std::string> ops;
        for (auto& [name, fn] : info->operations) ops.push_back(name);
        std::vector<std::string> want = d.operations;
        // Only the expected names are sorted, so the registry has to yield its operations in plain
        // string order, capitals first: for PowerUpsTrigger that is BlinkCoin, Coin2XOff,
        // OffGlider, OffShield, offCoin2X, offMagnet.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(ops, want);
    }
}

// A game-scene fragment written as the content would write it: runner, effects, visuals, audio.
class RunScene : public gametest::RunFixture {
protected:
    RunScene() {
        const std::filesystem::path source = carrot::Content::root();
        std::filesystem::copy(source / "Sound", content.path / "Sound", std::filesystem::copy_options::recursive);
        // Each template is reduced to its name: fx/death becomes templates/fx/death.json holding
        // only the name death.
        for (const char* t : {"fx/death", "fx/shield_break", "fx/carrot", "glider/arc", "glider/line"}) {
            std::filesystem::path file = content.path / "templates" / (std::string(t) + ".json");
            // An ofstream does not create missing folders, so they are made first; a folder that
            // already exists is no error.
            std::filesystem::create_directories(file.parent_path());
            std::string name = std::filesystem::path(t).filename().string();
            // The temporary stream closes at the end of this statement, so the text is written out
            // before the root is switched.
            std::ofstream(file) << R"({"name": ")" << name << R"("})";
        }
        // Switched last, because the copy above reads from the old root.
        carrot::Content::setRoot(content.path);
    }
    ~RunScene() override { carrot::Content::setRoot(source_); }

    testing_support::TempDir content;
    // Member initialisers run before the constructor body, so this holds the root from before the
    // switch.
    std::filesystem::path source_ = carrot::Content::root();
};

// Objects are referenced by path (Road/LookAt), templates by content path, and the lane count by
// its enum name. BunnyScript gets no entry for swpc2, anim or rigd, although the test uses them,
// so they have to be filled from its own object at start.
constexpr const char* kScene = R"({"objects": [
  {"name": "Road", "children": [{"name": "LookAt"}]},
  {"name": "Shadow"},
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "Sound/music", "loop": true}]},
  {"name": "AudioManager", "components": [{"type": "AudioSource"}, {"type": "AudioMangaer", "musicManager": "Music"}]},
  {"name": "Bunny", "tag": "Player",
   "components": [
     {"type": "RigidBody"},
     {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.3, 0.5, 0.3]},
     {"type": "SwipeControls"}, {"type": "SwipeControls2"},
     {"type": "Animation", "playAutomatically": false,
      "clips": [{"name": "Take 001", "length": 1}, {"name": "Left", "length": 1}, {"name": "Death_1", "length": 1}]},
     {"type": "gamemanager", "anim": "Bunny"},
     {"type": "BunnyScript", "noOfLanes": "FourLane", "lookAt": "Road/LookAt", "shadow": "Shadow",
      "deathFx": "templates/fx/death", "shieldFx": "templates/fx/shield_break", "shiledFxParticle": "Bunny/ShieldParticle"},
     {"type": "PowerUpsTrigger", "carrotFx": "templates/fx/carrot", "shieldFx": "Bunny/ShieldVisual",
      "magnetFX": "Bunny/MagnetVisual", "anim": "Bunny", "gliderCarrots": ["templates/glider/arc", "templates/glider/line"]}],
   "children": [{"name": "ShieldParticle"}, {"name": "ShieldVisual"}, {"name": "MagnetVisual"}]},
  {"name": "CarrotRow", "components": [{"type": "powerUpsScript"}], "children": [{"name": "Normal"}, {"name": "Doubled"}]}
]})";

TEST_F(RunScene, RunnerBuiltFromSceneDataRuns) {
    app.loadSceneJson(kScene);
    app.frames(1);
    carrot::Object* bunny = world().find("Bunny");
    ASSERT_NE(bunny, nullptr);
    auto* b = bunny->getComponent<BunnyScript>();
    auto* p = bunny->getComponent<PowerUpsTrigger>();
    ASSERT_TRUE(b && p);
    EXPECT_EQ(b->noOfLanes, game::NoOfLane::FourLane);
    EXPECT_EQ(b->lookAt.get(), world().find("Road/LookAt"));
    EXPECT_EQ(b->shadow.get(), world().find("Shadow"));
    EXPECT_EQ(b->deathFx.path, "templates/fx/death");
    EXPECT_EQ(b->shieldFx.path, "templates/fx/shield_break");
    EXPECT_EQ(b->shiledFxParticle.get(), world().find("Bunny/ShieldParticle"));
    EXPECT_EQ(b->rigd.get(), bunny->getComponent<carrot::RigidBody>());
    EXPECT_EQ(p->carrotFx.path, "templates/fx/carrot");
    ASSERT_EQ(p->gliderCarrots.size(), 2u);
    EXPECT_EQ(p->gliderCarrots[1].path, "templates/glider/line");
    // The data does not mark these children inactive, so they are hidden by start code during the
    // single frame above.
    EXPECT_FALSE(bunny->transform().find("ShieldVisual")->object().activeSelf()) << "hidden at start";
    EXPECT_FALSE(bunny->transform().find("MagnetVisual")->object().activeSelf());
    // The effects source is the one on AudioManager itself; the Music object is reached through
    // the musicManager field instead.
    EXPECT_EQ(game::AudioMangaer::sfxManager.get(), world().find("AudioManager")->getComponent<carrot::AudioSource>());
    EXPECT_EQ(game::gamemanager::scoreMult, 2);

    // Released by the intro: the first sideways swipe in four-lane mode goes to a middle lane.
    goLive();
    // Set directly on the detector, as if a drag had been recognised; the runner consumes it in
    // the next frame.
    b->swpc2->sSwipeDirection = game::SwipeDirection::Left;
    frameOnly();
    EXPECT_EQ(b->targetx, -0.375f);
    EXPECT_STREQ(b->anim->currentClip()->name.c_str(), "Left");

    // Operations are reachable by name, as delayed calls and scene bindings reach them.
    PowerUpsTrigger::shield = PowerUpsTrigger::magnet = true;
    // ShieldOff is declared by BunnyScript and offMagnet by PowerUpsTrigger, so the call has to
    // look through the object's components for the name.
    EXPECT_TRUE(carrot::Registry::instance().call(*bunny, "ShieldOff"));
    EXPECT_FALSE(PowerUpsTrigger::shield);
    EXPECT_TRUE(carrot::Registry::instance().call(*bunny, "offMagnet"));
    EXPECT_FALSE(PowerUpsTrigger::magnet);
}

}  // namespace
