/*
 * Plays a particle effect and destroys its object once the effect has run out. awake plays it
 * where it stands; Spawn can place it anew and restart it. Both paths hand the clean-up to the
 * release coroutine.
 */
#include "game/presentation/EffectBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

void EffectBehaviour::awake() {
    particleSystem = carrot::Ref<carrot::ParticleSystem>(getComponent<carrot::ParticleSystem>());
    SpawnInPoint(transform().position());
}

void EffectBehaviour::SpawnInPoint(const glm::vec3& spawnPoint) {
    transform().setPosition(spawnPoint);
    if (carrot::ParticleSystem* ps = particleSystem.get()) {
        ps->play(true);
        startCoroutine(release());
    }
}

void EffectBehaviour::Spawn(const EffectSpawnParameters& spawn) {
    carrot::Transform* at = spawn.SpawnTransform();
    // Without a spawn transform the effect plays where it already is.
    if (at) {
        transform().setPosition(at->position() + spawn.SpawnOffset());
        transform().setRotation(at->rotation());
        if (spawn.ParentToTransform()) transform().setParent(at, true);
    }
    // An inactive object is still moved, but nothing is played or scheduled.
    if (!object().activeInHierarchy()) return;
    if (carrot::ParticleSystem* ps = particleSystem.get()) {
        // Clearing first keeps particles from the play in awake out of the new one.
        ps->clear(true);
        ps->play(true);
        startCoroutine(release());
    } else {
        startCoroutine(particlelessRelease());
    }
}

void EffectBehaviour::OnGameover() { carrot::Log::write("FREEING EFFECTS"); }

carrot::Task EffectBehaviour::release() {
    float duration = particleSystem ? particleSystem->duration : 0.0f;
    co_await carrot::seconds(duration);
    co_await carrot::seconds(kLinger);
    if (carrot::ParticleSystem* ps = particleSystem.get()) {
        ps->stop(true);
        // Both awake and Spawn start a release, so another one may have destroyed the object
        // already.
        if (!object().destroyed()) world().destroy(object());
    }
}

carrot::Task EffectBehaviour::particlelessRelease() { co_await carrot::seconds(kParticlelessWait); }

}  // namespace game
