#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace game {

// A particle effect that plays as soon as it is created and removes its own object once its particles
// have run their course. There is no pool: the next effect is a new copy of its template.
class EffectBehaviour : public carrot::Component {
public:
    // Where Spawn places the effect.
    class EffectSpawnParameters {
    public:
        EffectSpawnParameters(carrot::Transform* spawnTransform, const glm::vec3& spawnOffset, bool parentToTransform)
            : spawnTransform_(spawnTransform), spawnOffset_(spawnOffset), parentToTransform_(parentToTransform) {}

        carrot::Transform* SpawnTransform() const { return spawnTransform_; }
        const glm::vec3& SpawnOffset() const { return spawnOffset_; }
        bool ParentToTransform() const { return parentToTransform_; }
        // Carried along for callers; Spawn does not use it.
        glm::vec3 SpawnPoint{0.0f};

    private:
        carrot::Transform* spawnTransform_;
        glm::vec3 spawnOffset_;
        bool parentToTransform_;
    };

    carrot::Ref<carrot::ParticleSystem> particleSystem;

    static constexpr float kLinger = 0.5f;          // after the particle system's duration
    static constexpr float kParticlelessWait = 2.0f;

    void awake() override;

    void SpawnInPoint(const glm::vec3& spawnPoint);
    void Spawn(const EffectSpawnParameters& spawn);
    void OnGameover();

private:
    carrot::Task release();
    carrot::Task particlelessRelease();
};

}  // namespace game
