#include "game/autoplay/RoadSight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/BunnyScript.h"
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

// The walk starts at the object itself, so the runner's own colliders count as well as those
// attached below it.
bool underRunner(const carrot::Object& o, const carrot::Object* runner) {
    for (const carrot::Object* p = &o; p; p = p->parent())
        if (p == runner) return true;
    return false;
}

}  // namespace

// Finds a car's track or starts one at its present place, standing. Address and Ref must both
// agree before an entry is taken for this car. The returned reference points into cars_ and holds
// only until the next push_back.
RoadEyes::CarTrack& RoadEyes::track(carrot::Object& o, double now) {
    for (CarTrack& t : cars_)
        if (t.key == &o && t.car.get() == &o) return t;
    cars_.push_back(CarTrack{o.ref(), &o, o.transform().position(), now, false, false});
    return cars_.back();
}

void RoadEyes::look(carrot::World& world, RoadSight& out) {
    out.hurdles.clear();
    out.carrots.clear();
    out.pickups.clear();
    BunnyScript* bunny = world.findComponent<BunnyScript>();
    out.runner = bunny != nullptr;
    if (!bunny) return;

    const carrot::Object& runner = bunny->object();
    SeenRunner& me = out.me;
    me.position = runner.transform().position();
    me.lanes = bunny->noOfLanes;
    me.targetx = bunny->targetx;
    me.speed = bunny->speed;
    me.onGround = BunnyScript::onGround;
    me.glider = PowerUpsTrigger::glider;
    me.canRollClip = !PowerUpsTrigger::glider || PowerUpsTrigger::magnet || PowerUpsTrigger::shield;
    const carrot::RigidBody* body = runner.getComponent<carrot::RigidBody>();
    me.verticalSpeed = body ? body->velocity().y : 0.0f;
    me.lowFrom = me.lowUntil = 0.0f;
    if (const carrot::Animation* a = runner.getComponent<carrot::Animation>()) {
        const carrot::AnimationClip* clip = a->currentClip();
        if (clip && a->isPlaying() && isRollClip(clip->name)) {
            me.lowFrom = std::max(0.0f, kRollLowFrom - a->time());
            me.lowUntil = std::max(0.0f, kRollLowUntil - a->time());
        }
    }

    const double now = world.clock().time;
    for (CarTrack& t : cars_) t.seen = false;
    const float zFrom = me.position.z - kBehind, zTo = me.position.z + kAhead;
    for (const auto& holder : world.objects()) {
        carrot::Object& o = *holder;
        if (o.destroyed() || !o.activeInHierarchy()) continue;
        const carrot::BoxCollider* c = o.getComponent<carrot::BoxCollider>();
        if (!c || !c->isActiveAndEnabled()) continue;
        const float z = o.transform().position().z;
        if (z < zFrom - 5.0f || z > zTo + 5.0f) continue;
        const bool hurdle = !c->isTrigger && has(o.name, "Hurdle");
        const bool carrot = c->isTrigger && has(o.name, "Carrot_for_Game");
        const bool pickup = c->isTrigger && (has(o.name, "Magnet") || has(o.name, "Coin2X") ||
                                             has(o.name, "Shield") || has(o.name, "Glider"));
        if ((!hurdle && !carrot && !pickup) || underRunner(o, &runner)) continue;
        SeenBox b;
        c->worldBounds(b.min, b.max);
        if (b.max.z < zFrom || b.min.z > zTo) continue;
        if (hurdle && o.getComponent<CarScript>()) {
            b.car = true;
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
                float k = std::clamp(std::round(v / kCarSlowest), 1.0f, 3.0f);
                b.speedMin = b.speedMax = k * kCarSlowest;
            }
        }
        (hurdle ? out.hurdles : carrot ? out.carrots : out.pickups).push_back(b);
    }
    std::erase_if(cars_, [](const CarTrack& t) { return !t.seen; });
}

}  // namespace game
