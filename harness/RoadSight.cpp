#include "harness/RoadSight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/run/BunnyScript.h"
#include "game/shared/PowerUpFlags.h"
#include "game/track/CarScript.h"

namespace game {
namespace {

constexpr float kStepSeconds = carrot::World::kFixedStep;
// The roll clips hold the collider rolled up from 0.1 s to 0.6 s of their time.
constexpr float kRollLowFrom = 0.1f, kRollLowUntil = 0.6f;
// A car's speed is one of three whole multiples of its step; a short look cannot tell them apart.
constexpr float kCarSlowest = CarScript::kStep / kStepSeconds;
constexpr float kCarFastest = 3.0f * kCarSlowest;
constexpr double kMeasureFor = 0.12;  // seconds of driving before its speed is trusted

bool has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

bool isRollClip(const std::string& clip) {
    return clip == "Roll_1" || clip == "Roll_2" || clip == "MagnetSlide" || clip == "ShieldSlide";
}

bool underRunner(const carrot::Object& o, const carrot::Object* runner) {
    for (const carrot::Object* p = &o; p; p = p->parent())
        if (p == runner) return true;
    return false;
}

}  // namespace

RoadEyes::CarTrack& RoadEyes::track(carrot::Object& o, double now) {
    for (CarTrack& t : cars_)
        if (t.key == &o && t.car.get() == &o) return t;
    cars_.push_back(CarTrack{o.ref(), &o, o.transform().position(), now, false, false});
    return cars_.back();
}

void RoadEyes::knowColliders(const carrot::PhysicsWorld& physics) {
    // Both lists run by serial: those gone drop out, those new are told once.
    knownBefore_.swap(known_);
    known_.clear();
    size_t k = 0;
    for (const carrot::PhysicsWorld::ColliderEntry& e : physics.colliders()) {
        while (k < knownBefore_.size() && knownBefore_[k].serial < e.serial) ++k;
        if (k < knownBefore_.size() && knownBefore_[k].serial == e.serial) {
            known_.push_back(knownBefore_[k++]);
            continue;
        }
        const carrot::Object& o = e.collider->object();
        Known n;
        n.serial = e.serial;
        n.collider = e.collider;
        n.hurdle = has(o.name, "Hurdle");
        n.carrot = has(o.name, "Carrot_for_Game");
        n.pickup = has(o.name, "Magnet") || has(o.name, "Coin2X") || has(o.name, "Shield") || has(o.name, "Glider");
        n.car = n.hurdle && o.getComponent<CarScript>() != nullptr;
        known_.push_back(n);
    }
}

bool RoadEyes::findRunner(carrot::World& world) {
    if (bunny_) return true;
    BunnyScript* bunny = world.findComponent<BunnyScript>();
    if (!bunny) return false;
    bunny_ = carrot::Ref<BunnyScript>(bunny);
    body_ = carrot::Ref<carrot::RigidBody>(bunny->object().getComponent<carrot::RigidBody>());
    anim_ = carrot::Ref<carrot::Animation>(bunny->object().getComponent<carrot::Animation>());
    return true;
}

void RoadEyes::look(carrot::World& world, RoadSight& out) {
    out.hurdles.clear();
    out.carrots.clear();
    out.pickups.clear();
    out.runner = findRunner(world);
    if (!out.runner) return;
    const BunnyScript* bunny = bunny_.get();

    const carrot::Object& runner = bunny->object();
    SeenRunner& me = out.me;
    me.position = runner.transform().position();
    me.lanes = bunny->noOfLanes;
    me.targetx = bunny->targetx;
    me.speed = bunny->speed;
    me.onGround = BunnyScript::onGround;
    me.glider = PowerUpFlags::glider;
    me.canRollClip = !PowerUpFlags::glider || PowerUpFlags::magnet || PowerUpFlags::shield;
    const carrot::RigidBody* body = body_.get();
    me.verticalSpeed = body ? body->velocity().y : 0.0f;
    me.mass = body ? std::max(body->mass, carrot::RigidBody::kMinMass) : 1.0f;
    me.lowFrom = me.lowUntil = 0.0f;
    if (const carrot::Animation* a = anim_.get()) {
        const carrot::AnimationClip* clip = a->currentClip();
        if (clip && a->isPlaying() && isRollClip(clip->name)) {
            me.lowFrom = std::max(0.0f, kRollLowFrom - a->time());
            me.lowUntil = std::max(0.0f, kRollLowUntil - a->time());
        }
    }

    if (!physics_) physics_ = world.system<carrot::PhysicsWorld>();
    if (!physics_) return;
    knowColliders(*physics_);
    const double now = world.clock().time;
    for (CarTrack& t : cars_) t.seen = false;
    const float zFrom = me.position.z - kBehind, zTo = me.position.z + kAhead;
    for (const Known& k : known_) {
        const carrot::Collider& c = *k.collider;
        if (!k.hurdle && !k.carrot && !k.pickup) continue;
        if (c.destroyed() || !c.isActiveAndEnabled()) continue;
        const bool hurdle = k.hurdle && !c.isTrigger;
        const bool carrot = k.carrot && c.isTrigger;
        const bool pickup = k.pickup && c.isTrigger;
        if (!hurdle && !carrot && !pickup) continue;
        carrot::Object& o = c.object();
        const float z = o.transform().position().z;
        if (z < zFrom - 5.0f || z > zTo + 5.0f) continue;
        if (underRunner(o, &runner)) continue;
        SeenBox b;
        c.worldBounds(b.min, b.max);
        if (b.max.z < zFrom || b.min.z > zTo) continue;
        if (hurdle && k.car) {            b.car = true;
            b.dir = o.transform().rotation() * glm::vec3(0.0f, 0.0f, -1.0f);  // it drives backwards
            CarTrack& t = track(o, now);
            t.seen = true;
            const glm::vec3 p = o.transform().position();
            if (!t.moving && glm::distance(p, t.stillAt) > 1e-4f) t.moving = true;
            if (!t.moving) {
                t.stillAt = p;
                t.stillTime = now;
            }
            b.moving = t.moving;
            b.startAtRunnerZ = p.z - CarScript::kDriveAhead;
            b.speedMin = kCarSlowest;
            b.speedMax = kCarFastest;
            if (t.moving && now - t.stillTime >= kMeasureFor) {
                // Whole multiples of the slowest speed, so the measure only has to pick one of three.
                float v = glm::distance(p, t.stillAt) / static_cast<float>(now - t.stillTime);
                float multiple = std::clamp(std::round(v / kCarSlowest), 1.0f, 3.0f);
                b.speedMin = b.speedMax = multiple * kCarSlowest;
            }
        }
        (hurdle ? out.hurdles : carrot ? out.carrots : out.pickups).push_back(b);
    }
    std::erase_if(cars_, [](const CarTrack& t) { return !t.seen; });
}

}  // namespace game
