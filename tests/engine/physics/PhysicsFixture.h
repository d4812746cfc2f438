/*
 * Supplies the world, the box builder and the recording components that the contact tests share. A
 * StepCounter advances gStep once per physics step, and each Recorder stamps its callbacks with
 * that number, writing them both to its own log and to the global journal gHeard. The fixture's
 * constructor resets both globals, so every test starts at step 0 with an empty journal.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "support/TestApp.h"

namespace physicstest {

// Counts physics steps, so that events can be placed in time.
inline long gStep = 0;
struct StepCounter : carrot::Component {
    void fixedUpdate() override { ++gStep; }
};

// Every recorder's entries by receiver, kept after the recorders' objects are gone.
struct Heard {
    // Names are stored, not pointers, so an entry stays readable after its objects are destroyed.
    std::string receiver, kind, other;
    long step;
};
inline std::vector<Heard> gHeard;
// Matches receiver and kind by exact text; objects that share a name are counted together.
inline int heard(const std::string& receiver, const std::string& kind) {
    int n = 0;
    for (auto& h : gHeard) n += h.receiver == receiver && h.kind == kind;
    return n;
}

// Everything an object is told about its contacts, in order.
struct Recorder : carrot::Component {
    struct Entry {
        std::string kind;  // "hit", "unhit", "enter", "exit"
        std::string other;
        long step;
        // The clock's state at the moment of the callback, which shows whether the event came from
        // within the physics step.
        bool inPhysics;
    };
    std::vector<Entry> log;
    std::vector<carrot::Collision> hits;

    // The one place where entries are written, so the log and the journal cannot disagree.
    void note(const char* kind, const std::string& other) {
        log.push_back({kind, other, gStep, world().clock().inPhysics});
        gHeard.push_back({object().name, kind, other, gStep});
    }
    void onCollisionEnter(const carrot::Collision& c) override {
        note("hit", c.other->name);
        hits.push_back(c);
    }
    void onCollisionExit(carrot::Object& o) override { note("unhit", o.name); }
    void onTriggerEnter(carrot::Collider& c) override { note("enter", c.object().name); }
    void onTriggerExit(carrot::Collider& c) override { note("exit", c.object().name); }

    // Leaving out the second argument counts entries about any object.
    int count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (auto& e : log) n += e.kind == kind && (other.empty() || e.other == other);
        return n;
    }
};

// Moves its object along world z every physics step, as the runner does.
struct Mover : carrot::Component {
    glm::vec3 step{0.0f, 0.0f, 0.2f};
    void fixedUpdate() override { transform().translate(step, carrot::Space::World); }
};

enum class Body { None, Dynamic, Kinematic };

struct BoxSpec {
    std::string name;
    glm::vec3 position{0.0f};
    glm::vec3 size{1.0f};
    bool trigger = false;
    Body body = Body::None;
    bool gravity = true;
    int layer = 0;
    bool colliderOnChild = false;  // the collider sits on a child object "<name>/Part"
};

struct PhysicsTest : ::testing::Test {
    testing_support::TestApp app;

    PhysicsTest() {
        gStep = 0;
        gHeard.clear();
        world().createObject("Clock").addComponent<StepCounter>();
    }
    carrot::World& world() { return app.world(); }
    carrot::PhysicsWorld& physics() { return world().ensureSystem<carrot::PhysicsWorld>(); }

    // One physics step per frame.
    void steps(int n) { app.frames(n, carrot::World::kFixedStep); }

    // Position, components and collider settings are all in place before the caller runs a step.
    // The Recorder is added before the body and collider, so it comes first among the object's
    // components.
    carrot::Object& box(const BoxSpec& s) {
        carrot::Object& o = world().createObject(s.name);
        o.layer = s.layer;
        o.transform().setPosition(s.position);
        o.addComponent<Recorder>();
        if (s.body != Body::None) {
            auto& rb = o.addComponent<carrot::RigidBody>();
            rb.isKinematic = s.body == Body::Kinematic;
            rb.useGravity = s.gravity;
        }
        carrot::Object* holder = &o;
        if (s.colliderOnChild) {
            holder = &world().createObject("Part", &o);
            holder->layer = s.layer;
            // The child owns the collider and gets its own Recorder, so a test can compare what
            // the two objects are told.
            holder->addComponent<Recorder>();
        }
        auto& c = holder->addComponent<carrot::BoxCollider>();
        c.size = s.size;
        c.isTrigger = s.trigger;
        return o;
    }
    // Needs an object that has a Recorder, as those made by box() do; the pointer is used without
    // a check.
    static Recorder& rec(carrot::Object& o) { return *o.getComponent<Recorder>(); }
    // Searches the children too, so it also finds a collider placed on "Part".
    static carrot::BoxCollider& collider(carrot::Object& o) { return *o.getComponentInChildren<carrot::BoxCollider>(); }
    static carrot::RigidBody& body(carrot::Object& o) { return *o.getComponent<carrot::RigidBody>(); }
};

}  // namespace physicstest
