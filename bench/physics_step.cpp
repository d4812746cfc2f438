// One physics step of a stretch of road: 150 static colliders (floor pieces and hurdles), 40 carrot triggers
// and the runner, a dynamic body moved along z by code as the game moves it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using namespace carrot;

namespace {

constexpr int kFloors = 10;
constexpr int kHurdles = 140;  // with the floors: 150 static colliders
constexpr int kTriggers = 40;
constexpr float kFloorLength = 20.0f;
constexpr float kRoadEnd = kFloors * kFloorLength;

struct Counter : Component {
    long enters = 0, hits = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
    void onCollisionEnter(const Collision&) override { ++hits; }
};

// Forward by 0.2 per step in the middle lane; back to the start at the end of the road.
struct Runner : Component {
    void fixedUpdate() override {
        glm::vec3 p = transform().position();
        p.z = p.z + 0.2f > kRoadEnd - 5.0f ? 1.0f : p.z + 0.2f;
        transform().setPosition(p);
    }
};

BoxCollider& staticBox(World& w, const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger) {
    Object& o = w.createObject(name);
    o.transform().setPosition(at);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

struct Road {
    World world;
    PhysicsWorld& physics = world.ensureSystem<PhysicsWorld>();
    Counter* counter = nullptr;
    Object* runner = nullptr;

    Road() {
        for (int i = 0; i < kFloors; ++i)
            staticBox(world, "Plane", {0, -0.5f, kFloorLength * (static_cast<float>(i) + 0.5f)}, {6, 1, kFloorLength},
                      false);
        // Hurdles in the side lanes, so that the runner in the middle lane keeps running.
        for (int i = 0; i < kHurdles; ++i) {
            float x = i % 2 ? 1.5f : -1.5f;
            float z = 3.0f + (kRoadEnd - 6.0f) * static_cast<float>(i / 2) / (kHurdles / 2);
            staticBox(world, "Hurdle", {x, 0.3f, z}, {0.8f, 0.6f, 0.2f}, false);
        }
        // Carrots in the middle lane: the runner passes through each of them.
        for (int i = 0; i < kTriggers; ++i) {
            float z = 4.0f + (kRoadEnd - 12.0f) * static_cast<float>(i) / kTriggers;
            staticBox(world, "Carrot_for_Game", {0, 0.5f, z}, {0.5f, 0.5f, 0.5f}, true);
        }
        runner = &world.createObject("Runner");
        runner->transform().setPosition({0, 0.5f, 1.0f});
        runner->addComponent<RigidBody>();
        runner->addComponent<BoxCollider>().size = {0.5f, 1.0f, 0.5f};
        counter = &runner->addComponent<Counter>();
        runner->addComponent<Runner>();
        world.frame(World::kFixedStep);  // everything placed, the runner on the floor
    }
};

// The physics step alone, with the runner's move before it as the game does it in its physics-step call.
void BM_PhysicsStep_150Static_40Triggers_1Body(benchmark::State& state) {
    Road road;
    Runner& mover = *road.runner->getComponent<Runner>();
    long enters0 = road.counter->enters;
    for (auto _ : state) {
        mover.fixedUpdate();
        road.physics.physicsStep(World::kFixedStep);
    }
    state.counters["enters/step"] = benchmark::Counter(static_cast<double>(road.counter->enters - enters0),
                                                      benchmark::Counter::kAvgIterations);
    state.counters["touching"] = static_cast<double>(road.physics.touchingPairCount());
}
BENCHMARK(BM_PhysicsStep_150Static_40Triggers_1Body);

// A whole engine frame of one physics step on the same road (component passes included).
void BM_FrameWithOnePhysicsStep(benchmark::State& state) {
    Road road;
    for (auto _ : state) road.world.frame(World::kFixedStep);
}
BENCHMARK(BM_FrameWithOnePhysicsStep);

}  // namespace
