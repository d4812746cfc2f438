#pragma once
// Internal to engine/physics: the Bullet side of PhysicsWorld.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SpareCapacity.h"
#include "engine/physics/PhysicsWorld.h"

namespace carrot {
class Collider;
class RigidBody;
class PhysicsWorld;
}  // namespace carrot

namespace carrot::physics_detail {

struct BodyRecord;
struct ColliderRecord;

// What a Bullet collision object stands for (its user pointer).
struct Handle {
    ColliderRecord* collider = nullptr;  // an object of the collider's own (static, or a body's trigger)
    BodyRecord* body = nullptr;          // the body it moves with; none: static
};

inline glm::vec3 gl(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline Handle* handleOf(const btCollisionObject* o) {
    return o ? static_cast<Handle*>(o->getUserPointer()) : nullptr;
}

// A box as given to Bullet: in world space for an own object, in the body's space for a compound child.
struct Box {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 half{-1.0f};  // negative: not given yet
    glm::vec3 pivot{0.0f};  // the origin of its object, which it turns about
    bool operator==(const Box&) const = default;
};

struct ColliderRecord {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, kept: it is read for every collider at every step
    uint64_t id = 0;  // registration order: pairs are keyed and reported in a stable order
    bool needsResolve = true;
    bool placed = false;
    BodyRecord* body = nullptr;  // as placed
    bool trigger = false;        // as placed
    int layer = 0;               // as placed (own objects)
    Transform* parent = nullptr;  // the hierarchy it was resolved in
    Object* root = nullptr;
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object; none while it is a child of a body's compound
    std::unique_ptr<btCollisionObject> spareObject;  // the one it had before, made afresh when placed again
    int childIndex = -1;
    Handle handle;
    Box box;
    // What the box was made from: the transform's world version and the collider's own values.
    uint64_t boxVersion = 0;
    glm::vec3 boxCenter{0.0f};
    glm::vec3 boxSize{0.0f};
    // A static collider that turned in place has a broadphase bound that holds at every angle: a ball of this
    // radius about the pivot (negative: the box's own bound). Its turns then only set its pose.
    float turnReach = -1.0f;
    // A turn in place that keeps the shape and the bound for every angle changes only what the narrow phase
    // reads: its pose is then made when a pair needs it (posePending) rather than at every step. What the
    // box was made under, to tell such a turn: the parent's world version, the local position and scale,
    // and whether that frame keeps a box's extents under any turn (turnKeepsShape).
    bool posePending = false;
    bool turnKeepsShape = false;
    uint64_t boxParentVersion = 0;
    glm::vec3 boxLocalPosition{0.0f};
    glm::vec3 boxLocalScale{1.0f};
};

struct BodyRecord {
    RigidBody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    Handle handle;
    std::vector<ColliderRecord*> solids;  // by child index of the compound
    bool inWorld = false;
    bool shapeChanged = false;
    bool kinematic = false;  // as configured
    bool freeze = true;
    float mass = 1.0f;
    int layer = 0;
    bool hasPose = false;
    glm::vec3 lastPosition{0.0f};  // the pose physics last read or wrote; a different one was set by code
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A touching pair, keyed by the two records' ids (lo < hi).
struct Pair {
    uint64_t idLo = 0, idHi = 0;
    ColliderRecord* lo = nullptr;
    ColliderRecord* hi = nullptr;
    bool trigger = false;
    bool operator<(const Pair& o) const { return idLo != o.idLo ? idLo < o.idLo : idHi < o.idHi; }
    bool sameKey(const Pair& o) const { return idLo == o.idLo && idHi == o.idHi; }
};

struct PointHit {
    uint64_t idLo = 0, idHi = 0;
    ContactPoint seenByLo;  // the normal pushes lo away from hi
};

struct Event {
    bool begin = false;
    bool trigger = false;
    Collider* lo = nullptr;
    Collider* hi = nullptr;
    uint64_t idLo = 0, idHi = 0;
};

class Filter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class Engine;

// Bullet's dispatcher, knowing its engine: a pair about to meet in the narrow phase has its poses made first.
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, Engine& engine);
    Engine& engine;
};

class Engine {
public:
    explicit Engine(PhysicsWorld& owner);
    ~Engine();

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void step(float dt);
    void filtersChanged() { filtersDirty_ = true; }
    size_t touchingCount() const { return touching_.size(); }
    const std::vector<PhysicsWorld::ColliderEntry>& entries() const { return entries_; }
    bool broadphaseBounds(const Collider& c, glm::vec3& lo, glm::vec3& hi) const;

private:
    static void onTick(btDynamicsWorld* w, btScalar dt);
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    bool turnsOnlyInPlace(const ColliderRecord& r) const;
    bool turnKeepsShape(ColliderRecord& r, const glm::vec3& made) const;
    void makePose(ColliderRecord& r);
    void syncBeforeStep();
    void syncCollider(ColliderRecord& r);
    void syncBody(BodyRecord& b);
    void writeBack();
    void collectPairs();
    void dispatch();
    void deliver(const Event& e, Collider& receiver, uint64_t receiverId, Collider& other, bool receiverIsLo);

    BodyRecord* findBody(Collider& c) const;
    void place(ColliderRecord& r);
    void unplace(ColliderRecord& r);
    void forgetPairs(const ColliderRecord& r);
    void rebuildCompound(BodyRecord& b);
    void configure(BodyRecord& b);
    void updateMass(BodyRecord& b);
    void addOwnObject(ColliderRecord& r);
    void flush(btCollisionObject* o);
    Box boxOf(const ColliderRecord& r) const;
    bool boxMayHaveChanged(const ColliderRecord& r) const;
    void setBox(ColliderRecord& r, const Box& box);
    void boundForEveryAngle(ColliderRecord& r, const Box& box);
    int group(int layer) const;
    int mask(int layer) const;

    PhysicsWorld& owner_;
    btDefaultCollisionConfiguration config_;
    Dispatcher dispatcher_{&config_, *this};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    Filter filter_;

    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<PhysicsWorld::ColliderEntry> entries_;  // colliders_ as the world shows them, index for index
    // Records of removed colliders, with their Bullet parts: pickups come and go all through a run.
    static constexpr size_t kMostSpareColliders = 512;
    SpareCapacity<std::unique_ptr<ColliderRecord>> spareColliders_{kMostSpareColliders};
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    uint64_t nextId_ = 1;
    bool filtersDirty_ = false;
    bool reparented_ = true;           // some transform got another parent since the last step
    uint64_t parentChangesSeen_ = 0;   // Transform::parentChanges() as of the last step

    // Reused every step: no allocation once the capacities have grown.
    std::vector<Pair> touching_;
    std::vector<Pair> current_;
    std::vector<PointHit> points_;
    std::vector<Event> events_;
    std::vector<Component*> receivers_;
    Collision collision_;
};

}  // namespace carrot::physics_detail
