#pragma once
// Small scenes for the run's tests: a runner with its detectors and clips, pick-ups, a floor, hurdles,
// the sound-effect source. Header only: each test program of tests/game includes it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioLog.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/PrefStore.h"
#include "game/pickups/InstantiatePowerUps.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/BunnyScript.h"
#include "game/run/SwipeControls.h"
#include "game/run/SwipeControls2.h"
#include "game/run/gamemanager.h"
#include "game/screens/AudioMangaer.h"
#include "game/screens/CanvasController.h"
#include "game/shared/PlayerObject.h"
#include "support/TestApp.h"

namespace gametest {

inline const char* const kRunnerClips[] = {
    "Take 001", "Magnet_run", "ShieldRun", "GliderRun", "Left", "Right", "MagnetLeft", "MagnetRight",
    "ShieldLeft", "ShieldRight", "GliderLeft", "GliderRight", "Jump_1", "Jump_2", "Magnetjump", "ShieldJump",
    "Roll_1", "Roll_2", "MagnetSlide", "ShieldSlide", "GliderStart", "GliderLand", "Death_1", "StartGameAnim"};

// Every static of the run as it is when the process starts: statics outlive a test.
inline void resetRunStatics() {
    game::gamemanager::resetStatics();
    game::BunnyScript::resetStatics();
    game::PowerUpsTrigger::resetStatics();
    game::AudioMangaer::sfxManager.reset();
    game::CanvasController::resetStatics();
    game::InstantiatePowerUps::resetStatics();
    game::forgetPlayerObject();
}

// Stands in for the screen controller's first-start writes, which it makes when it starts.
class FirstStartWriter : public carrot::Component {
public:
    void start() override {
        if (carrot::Prefs::getInt("NotFirstTime") != 0) return;
        carrot::Prefs::setInt("ScoreMulti", 2);
        carrot::Prefs::setInt("SoundManager", 1);
        carrot::Prefs::setInt("MusicManager", 1);
        carrot::Prefs::setInt("NotFirstTime", 1);
    }
};

// A template held in memory, for effect and formation fields.
inline carrot::Prefab prefab(const std::string& name) {
    return carrot::Prefab{"templates/test/" + name, std::make_shared<const carrot::Json>(carrot::Json{{"name", name}})};
}

struct Runner {
    carrot::Object* object = nullptr;
    game::BunnyScript* bunny = nullptr;
    game::SwipeControls* vertical = nullptr;
    game::SwipeControls2* horizontal = nullptr;
    carrot::Animation* anim = nullptr;
    carrot::RigidBody* body = nullptr;  // only when asked for
    game::PowerUpsTrigger* pickups = nullptr;
    carrot::Object* lookAt = nullptr;
    carrot::Object* shadow = nullptr;

    glm::vec3 position() const { return object->transform().position(); }
    const char* clip() const {
        const carrot::AnimationClip* c = anim->currentClip();
        return c ? c->name.c_str() : "";
    }
};

struct RunnerOptions {
    game::NoOfLane lanes = game::NoOfLane::threeLane;
    bool physics = false;  // a rigid body and a solid box
    bool pickups = true;   // PowerUpsTrigger on the runner
    float clipLength = 100.0f;  // clips outlast the test unless asked otherwise
};

class RunFixture : public ::testing::Test {
protected:
    RunFixture() {
        resetRunStatics();
        carrot::Input::reset();
        carrot::Display::setSize(1000, 2000);
        carrot::AudioLog::clear();
    }
    ~RunFixture() override { resetRunStatics(); }

    carrot::World& world() { return app.world(); }

    carrot::Object& sfxSource() {
        carrot::Object& o = world().createObject("Audio");
        o.addComponent<carrot::AudioSource>();
        o.addComponent<game::AudioMangaer>();
        return o;
    }

    Runner makeRunner(RunnerOptions opt = {}) {
        Runner r;
        r.lookAt = &world().createObject("LookAt");
        r.lookAt->transform().setLocalPosition(glm::vec3(0.0f, 0.0f, 0.85f));
        r.shadow = &world().createObject("Shadow");
        r.object = &world().createObject("Bunny");
        r.object->tag = "Player";
        world().beginBuild();
        r.vertical = &r.object->addComponent<game::SwipeControls>();
        r.horizontal = &r.object->addComponent<game::SwipeControls2>();
        r.anim = &r.object->addComponent<carrot::Animation>();
        r.anim->playAutomatically = false;
        for (const char* name : kRunnerClips) {
            carrot::AnimationClip c;
            c.name = name;
            c.length = opt.clipLength;
            r.anim->clips.push_back(c);
        }
        if (opt.physics) {
            r.body = &r.object->addComponent<carrot::RigidBody>();
            auto& box = r.object->addComponent<carrot::BoxCollider>();
            box.size = glm::vec3(0.3f, 0.5f, 0.3f);
            box.center = glm::vec3(0.0f, 0.25f, 0.0f);
        }
        r.bunny = &r.object->addComponent<game::BunnyScript>();
        r.bunny->noOfLanes = opt.lanes;
        r.bunny->lookAt = r.lookAt->ref();
        r.bunny->shadow = r.shadow->ref();
        r.bunny->deathFx = prefab("DeathFx");
        r.bunny->shieldFx = prefab("ShieldBreakFx");
        if (opt.pickups) {
            r.pickups = &r.object->addComponent<game::PowerUpsTrigger>();
            r.pickups->anim = carrot::Ref<carrot::Animation>(r.anim);
            r.pickups->carrotFx = prefab("CarrotFx");
            r.pickups->gliderCarrots = {prefab("GliderCarrots")};
        }
        world().endBuild();
        return r;
    }

    // A box on its own, solid or a trigger.
    carrot::Object& box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger,
                        const std::string& tag = "Untagged") {
        carrot::Object& o = world().createObject(name);
        o.tag = tag;
        o.transform().setPosition(at);
        world().beginBuild();
        auto& c = o.addComponent<carrot::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        world().endBuild();
        return o;
    }
    carrot::Collider& colliderOf(carrot::Object& o) { return *o.getComponent<carrot::Collider>(); }

    static carrot::Collision contactWith(carrot::Object& o) {
        carrot::Collision c;
        c.other = &o;
        c.collider = o.getComponent<carrot::Collider>();
        return c;
    }

    // The run as the intro leaves it: started, released, not paused or failed.
    static void goLive() {
        game::gamemanager::startGame = false;
        game::gamemanager::runBunny = true;
        game::gamemanager::gamepaused = false;
        game::gamemanager::gamefailed = false;
    }

    static int playsOf(const std::string& clip) {
        int n = 0;
        for (auto& p : carrot::AudioLog::plays()) n += p.clip == clip;
        return n;
    }

    // One physics step and nothing else in this frame's catch-up.
    void step() { app.frames(1, carrot::World::kFixedStep); }
    // A frame with no physics step in it (the accumulator stays below one step).
    void frameOnly() { app.frames(1, 0.0f); }

    testing_support::TestApp app;
};

}  // namespace gametest
