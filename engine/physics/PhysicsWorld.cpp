/*
 * Holds the layer masks and the step count itself and passes the rest of the work to the engine,
 * which is built with a reference back to this world.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsEngine.h"

namespace carrot {

PhysicsWorld::PhysicsWorld() {
    // The array has no initialiser of its own, so its masks are indeterminate until this fill.
    layerMasks_.fill(0xffffffffu);
    engine_ = std::make_unique<physics_detail::Engine>(*this);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
    // Both rows change together to keep the matrix symmetric: layers 3 and 5 touch bit 5 of mask 3
    // and bit 3 of mask 5.
    uint32_t bitA = 1u << a, bitB = 1u << b;
    if (collide) {
        layerMasks_[a] |= bitB;
        layerMasks_[b] |= bitA;
    } else {
        layerMasks_[a] &= ~bitB;
        layerMasks_[b] &= ~bitA;
    }
    engine_->filtersChanged();  // existing pairs are filtered again at the next step
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    return (layerMasks_[a] >> b) & 1u;
}

void PhysicsWorld::physicsStep(float dt) {
    engine_->step(dt);
    // Counted after the tick, so code run within it still reads the number of earlier steps.
    ++steps_;
}

void PhysicsWorld::addCollider(Collider& c) { engine_->addCollider(c); }
void PhysicsWorld::removeCollider(Collider& c) { engine_->removeCollider(c); }
void PhysicsWorld::addBody(RigidBody& b) { engine_->addBody(b); }
void PhysicsWorld::removeBody(RigidBody& b) { engine_->removeBody(b); }

size_t PhysicsWorld::touchingPairCount() const { return engine_->touchingCount(); }
const std::vector<PhysicsWorld::ColliderEntry>& PhysicsWorld::colliders() const { return engine_->entries(); }
bool PhysicsWorld::broadphaseBounds(const Collider& c, glm::vec3& lo, glm::vec3& hi) const {
    return engine_->broadphaseBounds(c, lo, hi);
}

}  // namespace carrot
