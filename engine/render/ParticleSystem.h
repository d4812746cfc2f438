#pragma once
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/core/Component.h"

namespace carrot {

struct Particle {
    glm::vec3 position{0.0f};  // world space
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

// Particles simulated on the CPU in world space. A cycle lasts `duration`: it starts with a burst of
// `burstCount`, then emits `emissionRate` a second; a looping system starts the next cycle, a single
// one stops emitting at the end and its particles live out their lifetime. Particles leave the
// object's position along its up axis, spread at random within a cone of `spreadAngle` degrees.
// They live in a pool of `maxParticles` made when the system wakes (or when play finds it resized):
// a full pool skips emissions, and the steady state allocates nothing.
class ParticleSystem : public Component {
public:
    ~ParticleSystem() override;
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;  // plays whenever the object becomes active
    float emissionRate = 10.0f;
    int burstCount = 0;
    float startLifetime = 5.0f;
    glm::vec4 startColor{1.0f};
    float startSize = 1.0f;
    float startSpeed = 5.0f;
    float gravity = 0.0f;  // multiple of 9.81 downward
    float spreadAngle = 25.0f;
    int maxParticles = 1000;

    // Starts a cycle unless already emitting; with children, every active particle system below too.
    void play(bool withChildren = true);
    // Stops emitting; live particles run their course.
    void stop(bool withChildren = true);
    // Removes the live particles; emission goes on if it was on.
    void clear(bool withChildren = true);
    // Emitting, or any particle still alive (with children: in this system or any below it).
    bool isAlive(bool withChildren = true) const;
    bool isEmitting() const { return emitting_; }
    size_t particleCount() const { return count_; }
    std::span<const Particle> particles() const { return {pool_.data(), count_}; }

    // Advances this system alone by dt seconds (the per-frame call does this with the frame time).
    void simulate(float dt);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void playSelf();
    void emit(int n);
    void emitOwed();
    void ensurePool();
    template <class F>
    void forSystems(bool withChildren, F&& f) const;

    std::vector<Particle> pool_;
    size_t count_ = 0;
    bool emitting_ = false;
    float time_ = 0.0f;
    float pending_ = 0.0f;  // fraction of a particle owed by the emission rate
};

}  // namespace carrot
