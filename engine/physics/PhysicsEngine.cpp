#include "engine/physics/PhysicsEngine.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace carrot::physics_detail {
namespace {

btVector3 bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
const btVector3 kUnitHalf(0.5f, 0.5f, 0.5f);
btTransform bt(const glm::vec3& p, const glm::quat& q) { return btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(p)); }

int clampLayer(int layer) { return std::clamp(layer, 0, PhysicsWorld::kLayers - 1); }

// Gives a box its half extents. The collision margin stays inside the box and shrinks for thin boxes, where
// Bullet's default margin would be larger than the box itself.
void setHalfExtents(btBoxShape& shape, glm::vec3 half) {
    half = glm::max(half, glm::vec3(1e-3f));
    float margin = std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z}));
    shape.setMargin(margin);
    shape.setImplicitShapeDimensions(bt(half) - btVector3(margin, margin, margin));
}

// The box of a collider under a matrix that maps its object's local space (with scale) to the target frame;
// its rotation is the one given (the transform's own, which it keeps anyway) or else read from the matrix.
Box boxUnder(const glm::mat4& m, const Collider& c, const glm::quat* rotation = nullptr) {
    glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    glm::vec3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    Box b;
    b.position = glm::vec3(m * glm::vec4(c.center, 1.0f));
    b.pivot = glm::vec3(m[3]);
    if (rotation) {
        b.rotation = glm::normalize(*rotation);
    } else {
        glm::mat3 rot(1.0f);
        for (int i = 0; i < 3; ++i)
            if (scale[i] > 0.0f) rot[i] = axes[i] / scale[i];
        b.rotation = glm::normalize(glm::quat_cast(rot));
    }
    b.half = glm::abs(c.size * scale) * 0.5f;
    return b;
}

// The box's extents are read from the lengths of its matrix's axes, which a turn changes in the last bits.
bool sameButForRounding(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), 1e-5f * glm::max(glm::abs(a), glm::abs(b))));
}

template <class T>
bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What a turn in place may change of a box's extents and reach, relative, when its rotation is a unit
// quaternion to kUnit and its parent's axes are square and of one length to kSquare: each extent moves by
// under kTurnDrift (2 kUnit from the quaternion, 3 kSquare from the parent, and the rounding of the products),
// so that one made when these hold and within kKeptNear of the kept extents stays within sameButForRounding of
// them at any turn (2 kTurnDrift + kKeptNear < 1e-5), and the reach within the bound's (its room is 1e-4).
constexpr float kUnit = 1e-6f;
constexpr float kSquare = 2.5e-7f;
constexpr float kTurnDrift = 3.9e-6f;
constexpr float kKeptNear = 1e-6f;
static_assert(2 * kTurnDrift + kKeptNear < 1e-5f && 2 * kUnit + 3 * kSquare + 1e-6f <= kTurnDrift);

bool unitWithin(const glm::quat& q) { return std::abs(glm::dot(q, q) - 1.0f) <= kUnit; }

bool squareAxes(const glm::mat4& m) {
    const glm::vec3 a(m[0]), b(m[1]), c(m[2]);
    const float la = glm::length(a), lb = glm::length(b), lc = glm::length(c);
    const float tol = kSquare * la;
    return la > 0.0f && std::abs(lb - la) <= tol && std::abs(lc - la) <= tol && std::abs(glm::dot(a, b)) <= tol * la &&
           std::abs(glm::dot(a, c)) <= tol * la && std::abs(glm::dot(b, c)) <= tol * la;
}

}  // namespace

bool Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    Handle* h0 = handleOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    Handle* h1 = handleOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!h0 || !h1) return false;
    if (!h0->body && !h1->body) return false;  // two static colliders never meet
    return h0->body != h1->body;                // nor do the parts of one body
}

Dispatcher::Dispatcher(btCollisionConfiguration* config, Engine& e) : btCollisionDispatcher(config), engine(e) {}

Engine::Engine(PhysicsWorld& owner) : owner_(owner) {
    dispatcher_.setNearCallback(&Engine::nearCallback);
    world_.setWorldUserInfo(this);
    world_.setInternalTickCallback(&Engine::onTick, this);
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    world_.setGravity(btVector3(0, 0, 0));  // every body gets its own gravity, switchable per body
    world_.setForceUpdateAllAabbs(false);   // static colliders are updated when they move
    // Bullet 3 pushes a body out of a solid by a fifth of the overlap per step: a runner moved 0.2 per step
    // into a hurdle sinks deeper every step and comes out through the far side. Four fifths, and always
    // without adding velocity, so that a landing box does not bounce off its last shallow overlap.
    world_.getSolverInfo().m_erp2 = 0.8f;
    world_.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
}

Engine::~Engine() {
    for (auto& b : bodies_) {
        if (b->inWorld) world_.removeRigidBody(b->rigid.get());
        b->body->physics_ = nullptr;
        b->body->record_ = nullptr;
    }
    for (auto& r : colliders_) {
        if (r->object) world_.removeCollisionObject(r->object.get());
        r->collider->physics_ = nullptr;
        r->collider->record_ = nullptr;
    }
}

int Engine::group(int layer) const { return static_cast<int>(1u << clampLayer(layer)); }
int Engine::mask(int layer) const { return static_cast<int>(owner_.layerMasks_[clampLayer(layer)]); }

// ---- Registration ----

void Engine::addCollider(Collider& c) {
    std::unique_ptr<ColliderRecord> r;
    if (!spareColliders_.take(r)) {
        r = std::make_unique<ColliderRecord>();
        r->shape = std::make_unique<btBoxShape>(kUnitHalf);
    } else {
        // A removed collider's record, its shape and Bullet object made afresh in the same memory.
        std::unique_ptr<btBoxShape> shape = std::move(r->shape);
        std::unique_ptr<btCollisionObject> object = std::move(r->spareObject);
        *r = ColliderRecord{};
        shape->~btBoxShape();
        new (shape.get()) btBoxShape(kUnitHalf);
        r->shape = std::move(shape);
        r->spareObject = std::move(object);
    }
    r->collider = &c;
    r->transform = &c.transform();
    r->id = nextId_++;
    c.record_ = r.get();
    entries_.push_back({&c, r->id});
    colliders_.push_back(std::move(r));  // placed at the next step, once its body (if any) is known
}

void Engine::removeCollider(Collider& c) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    unplace(*r);
    forgetPairs(*r);  // gone while touching: no end, no exit
    c.record_ = nullptr;
    auto at = std::find_if(colliders_.begin(), colliders_.end(), [r](auto& p) { return p.get() == r; });
    entries_.erase(entries_.begin() + (at - colliders_.begin()));
    std::unique_ptr<ColliderRecord> gone = std::move(*at);
    colliders_.erase(at);
    spareColliders_.give(std::move(gone));  // when the store is full, the record goes here
}

void Engine::addBody(RigidBody& rb) {
    auto b = std::make_unique<BodyRecord>();
    b->body = &rb;
    b->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get());
    b->rigid = std::make_unique<btRigidBody>(info);
    b->handle.body = b.get();
    b->rigid->setUserPointer(&b->handle);
    rb.record_ = b.get();
    BodyRecord& ref = *b;
    bodies_.push_back(std::move(b));
    configure(ref);
    // Colliders below it now belong to it (or to a nearer body); resolved at the next step.
    rb.object().visit([](Object& o) {
        for (Collider* c : o.getComponents<Collider>())
            if (c->record_) c->record_->needsResolve = true;
    });
}

void Engine::removeBody(RigidBody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    for (auto& r : colliders_)
        if (r->body == b) {
            unplace(*r);
            r->needsResolve = true;
        }
    if (b->inWorld) world_.removeRigidBody(b->rigid.get());
    rb.record_ = nullptr;
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [b](auto& p) { return p.get() == b; }));
}

BodyRecord* Engine::findBody(Collider& c) const {
    for (Object* o = &c.object(); o; o = o->parent())
        for (RigidBody* rb : o->getComponents<RigidBody>())
            if (rb->record_ && rb->physics_ == &owner_) return rb->record_;
    return nullptr;
}

void Engine::forgetPairs(const ColliderRecord& r) {
    auto involves = [&r](const Pair& p) { return p.lo == &r || p.hi == &r; };
    touching_.erase(std::remove_if(touching_.begin(), touching_.end(), involves), touching_.end());
}

// ---- Placement: a collider is a child of its body's compound, or an object of its own ----

void Engine::place(ColliderRecord& r) {
    Collider& c = *r.collider;
    r.body = findBody(c);
    r.trigger = c.isTrigger;
    r.parent = r.transform->parent();
    r.root = c.object().root();
    r.handle = Handle{&r, r.body};
    setBox(r, boxOf(r));
    setHalfExtents(*r.shape, r.box.half);
    if (r.body && !r.trigger) {
        r.body->solids.push_back(&r);
        rebuildCompound(*r.body);
    } else {
        if (r.spareObject) {
            r.object = std::move(r.spareObject);
            r.object->~btCollisionObject();
            new (r.object.get()) btCollisionObject();
        } else {
            r.object = std::make_unique<btCollisionObject>();
        }
        r.object->setCollisionShape(r.shape.get());
        r.object->setUserPointer(&r.handle);
        r.object->setWorldTransform(bt(r.box.position, r.box.rotation));
        int flags = r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (r.body) {
            // A trigger on a body: it rides along with the body, placed before every step.
            r.object->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            r.object->setActivationState(DISABLE_DEACTIVATION);
        } else {
            r.object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            r.object->setActivationState(ISLAND_SLEEPING);  // its bounds are refreshed only when it moves
        }
        addOwnObject(r);
    }
    r.placed = true;
}

void Engine::addOwnObject(ColliderRecord& r) {
    r.layer = clampLayer(r.collider->object().layer);
    r.turnReach = -1.0f;  // Bullet gives it its own bound here
    world_.addCollisionObject(r.object.get(), group(r.layer), mask(r.layer));
}

void Engine::unplace(ColliderRecord& r) {
    if (!r.placed) return;
    if (r.object) {
        world_.removeCollisionObject(r.object.get());
        r.spareObject = std::move(r.object);
    } else if (BodyRecord* b = r.body) {
        b->solids.erase(std::remove(b->solids.begin(), b->solids.end(), &r), b->solids.end());
        rebuildCompound(*b);
    }
    r.childIndex = -1;
    r.body = nullptr;
    r.handle = Handle{};
    r.placed = false;
}

void Engine::rebuildCompound(BodyRecord& b) {
    btCompoundShape& s = *b.compound;
    while (s.getNumChildShapes() > 0) s.removeChildShapeByIndex(s.getNumChildShapes() - 1);
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderRecord& r = *b.solids[i];
        r.childIndex = static_cast<int>(i);
        s.addChildShape(bt(r.box.position, r.box.rotation), r.shape.get());
    }
    b.shapeChanged = true;
}

// (Re)inserts a body with its current kind, mass and layer. Bullet would put static and kinematic objects in
// groups that never meet, so the group and mask are always given.
void Engine::configure(BodyRecord& b) {
    RigidBody& rb = *b.body;
    btRigidBody& body = *b.rigid;
    if (b.inWorld) world_.removeRigidBody(&body);
    bool wasKinematic = b.kinematic;
    b.kinematic = rb.isKinematic;
    b.freeze = rb.freezeRotation;
    b.layer = clampLayer(rb.object().layer);
    updateMass(b);
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setActivationState(DISABLE_DEACTIVATION);  // few bodies; a sleeping one would stop reporting
    if (b.kinematic && (!wasKinematic || !b.inWorld)) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        b.hasPose = false;  // starts from its transform with no motion
    }
    world_.addRigidBody(&body, group(b.layer), mask(b.layer));
    b.inWorld = true;
}

void Engine::updateMass(BodyRecord& b) {
    RigidBody& rb = *b.body;
    btRigidBody& body = *b.rigid;
    b.mass = std::max(rb.mass, RigidBody::kMinMass);
    btVector3 inertia(0, 0, 0);
    if (b.kinematic) {
        body.setMassProps(0, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        if (!b.freeze && b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
        body.setMassProps(b.mass, inertia);
    }
    body.setAngularFactor(b.freeze ? 0.0f : 1.0f);
    body.updateInertiaTensor();
}

void Engine::flush(btCollisionObject* o) {
    // Contact points cached for the old shape are dropped; the pair is found again in this step.
    if (o->getBroadphaseHandle())
        world_.getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher_);
}

Box Engine::boxOf(const ColliderRecord& r) const {
    Collider& c = *r.collider;
    if (!r.body || r.trigger) {
        const glm::quat rotation = r.transform->rotation();
        return boxUnder(r.transform->localToWorld(), c, &rotation);
    }
    // A compound child: its object's local matrices up to the body's object, so that moving the body does not
    // disturb the child's placement by rounding.
    Object& bodyObject = r.body->body->object();
    glm::mat4 m(1.0f);
    for (Object* o = &c.object(); o && o != &bodyObject; o = o->parent()) m = o->transform().localMatrix() * m;
    return boxUnder(glm::scale(glm::mat4(1.0f), bodyObject.transform().lossyScale()) * m, c);
}

// ---- The step ----

void Engine::step(float dt) {
    if (dt <= 0.0f) return;
    syncBeforeStep();
    world_.stepSimulation(dt, 0);  // exactly one tick of dt; the tick callback collects the pairs
    writeBack();
    dispatch();
}

void Engine::syncBeforeStep() {
    reparented_ = Transform::parentChanges() != parentChangesSeen_;
    parentChangesSeen_ = Transform::parentChanges();
    for (auto& b : bodies_) syncBody(*b);
    for (auto& r : colliders_) syncCollider(*r);
    for (auto& b : bodies_)
        if (b->shapeChanged) {
            b->shapeChanged = false;
            b->compound->recalculateLocalAabb();
            if (!b->freeze && !b->kinematic) updateMass(*b);
            if (b->inWorld) {
                world_.updateSingleAabb(b->rigid.get());
                flush(b->rigid.get());
            }
        }
    filtersDirty_ = false;
}

void Engine::syncBody(BodyRecord& b) {
    RigidBody& rb = *b.body;
    btRigidBody& body = *b.rigid;
    if (rb.isKinematic != b.kinematic || rb.freezeRotation != b.freeze || clampLayer(rb.object().layer) != b.layer ||
        filtersDirty_)
        configure(b);
    else if (std::max(rb.mass, RigidBody::kMinMass) != b.mass)
        updateMass(b);

    Transform& t = rb.transform();
    glm::vec3 p = t.position();
    glm::quat q = glm::normalize(t.rotation());
    if (!b.hasPose || p != b.lastPosition || q != b.lastRotation) {
        // Set by code (or first seen): a teleport. A kinematic body keeps its previous pose as the start of
        // the step, so that Bullet derives its velocity from the move and pushes what it meets.
        body.setWorldTransform(bt(p, q));
        if (!b.kinematic || !b.hasPose) body.setInterpolationWorldTransform(body.getWorldTransform());
        b.lastPosition = p;
        b.lastRotation = q;
        b.hasPose = true;
    }
    if (b.kinematic) {
        rb.force_ = glm::vec3(0.0f);
        rb.velocitySet_ = false;
        return;
    }
    body.setGravity(rb.useGravity ? bt(owner_.gravity()) : btVector3(0, 0, 0));
    if (rb.velocitySet_) {
        body.setLinearVelocity(bt(rb.velocity_));
        rb.velocitySet_ = false;
    }
    if (rb.force_ != glm::vec3(0.0f)) {
        body.applyCentralForce(bt(rb.force_));  // integrated over this one step, then cleared by Bullet
        rb.force_ = glm::vec3(0.0f);
    }
}

void Engine::syncCollider(ColliderRecord& r) {
    if (turnsOnlyInPlace(r)) {
        r.posePending = true;  // made in the narrow phase, if a pair asks for it
        return;
    }
    Collider& c = *r.collider;
    // Unmoved and unchanged: nothing to tell Bullet. An unchanged world version also means no transform on
    // the way up was given another parent, so the body it belongs to is the same.
    const bool moved = boxMayHaveChanged(r);
    if (!moved && !r.needsResolve && r.placed && c.isTrigger == r.trigger && !filtersDirty_ &&
        (!r.object || clampLayer(c.object().layer) == r.layer))
        return;
    // Where no transform got another parent, this one's hierarchy (and so its body) is as it was.
    if (r.needsResolve || !r.placed || c.isTrigger != r.trigger ||
        (reparented_ && (r.transform->parent() != r.parent || c.object().root() != r.root))) {
        bool kindChanged = r.placed && c.isTrigger != r.trigger;
        if (!r.placed || kindChanged || findBody(c) != r.body) {
            unplace(r);
            if (kindChanged) forgetPairs(r);  // a solid that became a trigger begins anew, as a trigger
            place(r);
        } else {
            r.parent = r.transform->parent();
            r.root = c.object().root();
        }
        r.needsResolve = false;
    }

    if (r.object && (filtersDirty_ || clampLayer(c.object().layer) != r.layer)) {
        world_.removeCollisionObject(r.object.get());
        addOwnObject(r);
    }
    if (!moved && r.placed) return;  // Bullet hears only of colliders that moved or changed
    Box box = boxOf(r);
    const glm::vec3 made = box.half;
    if (sameButForRounding(box.half, r.box.half)) box.half = r.box.half;  // a turn alone keeps the shape
    if (r.object) {
        if (box == r.box) return setBox(r, box);
        bool resized = box.half != r.box.half;
        if (resized) setHalfExtents(*r.shape, box.half);
        r.object->setWorldTransform(bt(box.position, box.rotation));
        if (r.body) {
            // Kinematic, so Bullet refreshes its bound itself at the start of the step.
        } else if (!resized && (r.turnReach >= 0.0f || (box.pivot == r.box.pivot && box.rotation != r.box.rotation))) {
            boundForEveryAngle(r, box);
            setBox(r, box);
            r.turnKeepsShape = turnKeepsShape(r, made);
            return;
        } else {
            r.turnReach = -1.0f;
            world_.updateSingleAabb(r.object.get());
        }
        if (resized) flush(r.object.get());
    } else if (r.body) {
        if (box == r.box) return setBox(r, box);
        if (box.half != r.box.half) setHalfExtents(*r.shape, box.half);
        r.body->compound->updateChildTransform(r.childIndex, bt(box.position, box.rotation), false);
        r.body->shapeChanged = true;
    }
    setBox(r, box);
}

bool Engine::boxMayHaveChanged(const ColliderRecord& r) const {
    const Collider& c = *r.collider;
    return r.transform->worldVersion() != r.boxVersion || c.center != r.boxCenter || c.size != r.boxSize;
}

// A static collider that turns in place (a spinning pickup) would have its bound rebuilt and the broadphase
// tree updated at every turn. A bound that holds at every angle is set once instead and moves only with the
// pivot; the narrow phase still meets the turned box itself, so what it touches is decided as before.
void Engine::boundForEveryAngle(ColliderRecord& r, const Box& box) {
    const float reach = glm::length(box.position - box.pivot) + glm::length(box.half);
    if (r.turnReach >= reach && box.pivot == r.box.pivot) return;  // the bound it has holds this angle too
    r.turnReach = reach * 1.0001f;  // with room for the rounding of the next turns
    // The margin Bullet's own bounds get, so that pairs begin and end at the distances they would.
    const btScalar e = r.turnReach + gContactBreakingThreshold;
    const btVector3 at = bt(box.pivot);
    world_.getBroadphase()->setAabb(r.object->getBroadphaseHandle(), at - btVector3(e, e, e), at + btVector3(e, e, e),
                                    &dispatcher_);
}

bool Engine::broadphaseBounds(const Collider& c, glm::vec3& lo, glm::vec3& hi) const {
    const ColliderRecord* r = c.record_;
    if (!r || !r->placed) return false;
    const btCollisionObject* o = r->object ? r->object.get() : r->body ? r->body->rigid.get() : nullptr;
    const btBroadphaseProxy* proxy = o ? o->getBroadphaseHandle() : nullptr;
    if (!proxy) return false;
    lo = gl(proxy->m_aabbMin);
    hi = gl(proxy->m_aabbMax);
    return true;
}

void Engine::setBox(ColliderRecord& r, const Box& box) {
    r.box = box;
    r.boxVersion = r.transform->worldVersion();
    r.boxCenter = r.collider->center;
    r.boxSize = r.collider->size;
    r.posePending = false;
    r.turnKeepsShape = false;  // until a turn in place shows that it does
}

// Called when a turn in place has just been told to Bullet (the box set, its bound for every angle kept or
// made): whether the next turns, under the same parent placement and own position and scale, can only change
// the pose. The frame it was made in is noted to tell them.
bool Engine::turnKeepsShape(ColliderRecord& r, const glm::vec3& made) const {
    const Transform& t = *r.transform;
    const Transform* parent = t.parent();
    r.boxParentVersion = parent ? parent->worldVersion() : 0;
    r.boxLocalPosition = t.localPosition();
    r.boxLocalScale = t.localScale();
    if (!r.object || r.body || r.turnReach < 0.0f || !unitWithin(t.localRotation())) return false;
    if (parent && !squareAxes(parent->localToWorld())) return false;
    if (!glm::all(glm::lessThanEqual(glm::abs(made - r.box.half), kKeptNear * glm::abs(r.box.half)))) return false;
    const float reach = glm::length(r.box.position - r.box.pivot) + glm::length(r.box.half);
    return reach * (1.0f + 1e-5f) <= r.turnReach;
}

// A turn in place of a collider whose last turn kept its shape (turnKeepsShape): under the same parent
// placement, own position and scale, box values, layer and kind, with a unit rotation, it changes the pose
// alone, which only the narrow phase reads.
bool Engine::turnsOnlyInPlace(const ColliderRecord& r) const {
    if (!r.turnKeepsShape || !r.object || r.body || r.turnReach < 0.0f || !r.placed || r.needsResolve || filtersDirty_)
        return false;
    const Transform& t = *r.transform;
    if (!t.worldChangedSince(r.boxVersion)) return false;  // unmoved: nothing to tell in any case
    const Collider& c = *r.collider;
    if (c.isTrigger != r.trigger || c.center != r.boxCenter || c.size != r.boxSize) return false;
    const Transform* parent = t.parent();
    if (reparented_ && (parent != r.parent || c.object().root() != r.root)) return false;
    if ((parent ? parent->worldVersion() : 0) != r.boxParentVersion || clampLayer(c.object().layer) != r.layer)
        return false;
    return sameBits(t.localPosition(), r.boxLocalPosition) && sameBits(t.localScale(), r.boxLocalScale) &&
           unitWithin(t.localRotation());
}

// The pose of a turn left pending, made as the step's sync would have made it: nothing has moved since.
void Engine::makePose(ColliderRecord& r) {
    Box box = boxOf(r);
    const glm::vec3 made = box.half;
    box.half = r.box.half;  // within sameButForRounding of it, as turnKeepsShape made sure
    if (box == r.box) return setBox(r, box);
    r.object->setWorldTransform(bt(box.position, box.rotation));
    boundForEveryAngle(r, box);  // the bound it has holds this angle: nothing to do
    setBox(r, box);
    r.turnKeepsShape = turnKeepsShape(r, made);
}

void Engine::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    Engine& e = static_cast<Dispatcher&>(dispatcher).engine;
    for (btBroadphaseProxy* p : {pair.m_pProxy0, pair.m_pProxy1})
        if (Handle* h = handleOf(static_cast<btCollisionObject*>(p->m_clientObject)); h && h->collider &&
                                                                                     h->collider->posePending)
            e.makePose(*h->collider);
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void Engine::writeBack() {
    for (auto& b : bodies_) {
        RigidBody& rb = *b->body;
        const btRigidBody& body = *b->rigid;
        rb.velocity_ = gl(body.getLinearVelocity());
        if (b->kinematic) continue;
        Transform& t = rb.transform();
        const btTransform& w = body.getWorldTransform();
        t.setPosition(gl(w.getOrigin()));
        if (!b->freeze) {
            btQuaternion q = w.getRotation();
            t.setRotation(glm::quat(q.w(), q.x(), q.y(), q.z()));
        }
        // What the transform reads back now is what physics wrote; anything else later was set by code.
        b->lastPosition = t.position();
        b->lastRotation = glm::normalize(t.rotation());
    }
}

}  // namespace carrot::physics_detail
