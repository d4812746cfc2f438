#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Random.h"
#include "engine/core/SpareCapacity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace carrot {

template <class F>
void ParticleSystem::forSystems(bool withChildren, F&& f) const {
    if (!withChildren) {
        f(const_cast<ParticleSystem&>(*this));
        return;
    }
    object().visit([&](Object& o) {
        for (auto& c : o.components())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && !p->destroyed()) f(*p);
    });
}

void ParticleSystem::play(bool withChildren) {
    forSystems(withChildren, [this](ParticleSystem& p) {
        // Below this system only the active ones: an inactive one plays on its own when shown.
        if (&p == this || p.object().activeInHierarchy()) p.playSelf();
    });
}

void ParticleSystem::stop(bool withChildren) {
    forSystems(withChildren, [](ParticleSystem& p) { p.emitting_ = false; });
}

void ParticleSystem::clear(bool withChildren) {
    forSystems(withChildren, [](ParticleSystem& p) { p.count_ = 0; });
}

bool ParticleSystem::isAlive(bool withChildren) const {
    bool alive = false;
    forSystems(withChildren, [&](ParticleSystem& p) { alive = alive || p.emitting_ || p.count_ > 0; });
    return alive;
}

void ParticleSystem::playSelf() {
    if (emitting_) return;
    ensurePool();
    emitting_ = true;
    time_ = 0.0f;
    pending_ = 0.0f;
    emit(burstCount);
}

namespace {
// The particle stores of systems that have gone, for the next ones: the effects made and destroyed at
// every pickup take a store that is there instead of allocating their own.
SpareCapacity<std::vector<Particle>>& spareStores() {
    constexpr std::size_t kMostKept = 64;  // more than the effects alive at once; beyond it a store is freed
    static auto* stores = new SpareCapacity<std::vector<Particle>>(kMostKept);  // never deleted: systems may outlive any static
    return *stores;
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    pool_.clear();
    spareStores().give(std::move(pool_));
}

void ParticleSystem::ensurePool() {
    size_t want = static_cast<size_t>(std::max(0, maxParticles));
    if (pool_.size() == want) return;
    if (std::vector<Particle> spare; pool_.capacity() < want && spareStores().take(spare)) {
        // The roomiest store kept: this system's own, if roomier, stays behind for the next one.
        if (spare.capacity() > pool_.capacity()) {
            std::copy_n(pool_.begin(), std::min(count_, pool_.size()), std::back_inserter(spare));
            pool_.swap(spare);
        }
        spare.clear();
        spareStores().give(std::move(spare));
    }
    pool_.resize(want);
    count_ = std::min(count_, want);
}

void ParticleSystem::emit(int n) {
    if (n <= 0 || startLifetime <= 0.0f) return;
    const glm::vec3 origin = transform().position();
    const glm::quat rotation = transform().rotation();
    const float maxTilt = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
    for (int i = 0; i < n && count_ < pool_.size(); ++i) {
        float tilt = Random::range(0.0f, maxTilt);
        float turn = Random::range(0.0f, 6.2831853f);
        glm::vec3 dir(std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn));
        Particle& p = pool_[count_++];
        p.position = origin;
        p.velocity = rotation * dir * startSpeed;
        p.color = startColor;
        p.size = startSize;
        p.age = 0.0f;
        p.lifetime = startLifetime;
    }
}

void ParticleSystem::emitOwed() {
    // A whisker of slack so that frame times summing to a whole second do not lose the last particle
    // to rounding.
    int n = static_cast<int>(pending_ + 1e-4f);
    pending_ -= static_cast<float>(n);
    emit(n);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    const glm::vec3 g(0.0f, -9.81f * gravity, 0.0f);
    for (size_t i = 0; i < count_;) {
        Particle& p = pool_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = pool_[--count_];  // order does not matter; keeps the live ones packed
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_) return;
    const float before = time_;
    time_ += dt;
    if (!looping && time_ >= duration) {
        pending_ += emissionRate * std::max(0.0f, duration - before);
        emitOwed();
        time_ = std::max(duration, 0.0f);
        emitting_ = false;
        return;
    }
    pending_ += emissionRate * dt;
    emitOwed();
    if (looping && duration > 0.0f)
        while (time_ >= duration) {
            time_ -= duration;
            emit(burstCount);
        }
}

void ParticleSystem::awake() { ensurePool(); }

void ParticleSystem::onEnable() {
    world().ensureSystem<RenderSystem>().add(*this);
    if (playOnAwake) playSelf();
}

void ParticleSystem::onDisable() {
    emitting_ = false;
    count_ = 0;
    if (auto* s = world().system<RenderSystem>()) s->remove(*this);
}

void ParticleSystem::update() { simulate(Time::deltaTime()); }

}  // namespace carrot
