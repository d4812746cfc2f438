// Contact and trigger events: the pairs touching after each step, compared with those of the step before,
// told to both parties' components.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEngine.h"
#include "engine/physics/RigidBody.h"

namespace carrot::physics_detail {
namespace {

// Live: a collider that may take part in events now (not destroyed, active and enabled).
bool live(const Collider& c) { return c.isActiveAndEnabled() && !c.destroyed(); }

// A dynamic body: one the simulation moves, as opposed to a static or kinematic collider.
bool movesByItself(Collider& c) {
    RigidBody* rb = c.attachedRigidbody();
    return rb && !rb->isKinematic;
}

}  // namespace

void Engine::onTick(btDynamicsWorld* w, btScalar) { static_cast<Engine*>(w->getWorldUserInfo())->collectPairs(); }

void Engine::collectPairs() {
    current_.clear();
    points_.clear();
    auto colliderOf = [](const Handle& h, int index) -> ColliderRecord* {
        if (h.collider) return h.collider;
        if (h.body && index >= 0 && index < static_cast<int>(h.body->solids.size())) return h.body->solids[index];
        return nullptr;
    };
    int n = dispatcher_.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const Handle* h0 = handleOf(m->getBody0());
        const Handle* h1 = handleOf(m->getBody1());
        if (!h0 || !h1) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderRecord* c0 = colliderOf(*h0, pt.m_index0);
            ColliderRecord* c1 = colliderOf(*h1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool swap = c1->id < c0->id;
            ColliderRecord* lo = swap ? c1 : c0;
            ColliderRecord* hi = swap ? c0 : c1;
            // Bullet's normal points from body 1 toward body 0: it pushes body 0 away.
            glm::vec3 normal = gl(pt.m_normalWorldOnB);
            ContactPoint cp{(gl(pt.getPositionWorldOnA()) + gl(pt.getPositionWorldOnB())) * 0.5f, swap ? -normal : normal};
            points_.push_back(PointHit{lo->id, hi->id, cp});
            current_.push_back(Pair{lo->id, hi->id, lo, hi, lo->trigger || hi->trigger});
        }
    }
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end(), [](auto& a, auto& b) { return a.sameKey(b); }),
                   current_.end());

    // Ends before begins: leaving one volume and entering the next in one step leaves the state of the next.
    events_.clear();
    auto event = [](const Pair& p, bool begin) {
        return Event{begin, p.trigger, p.lo->collider, p.hi->collider, p.idLo, p.idHi};
    };
    size_t a = 0, b = 0;
    while (a < touching_.size() || b < current_.size()) {
        if (b == current_.size() || (a < touching_.size() && touching_[a] < current_[b])) {
            events_.push_back(event(touching_[a++], false));
        } else if (a == touching_.size() || current_[b] < touching_[a]) {
            ++b;
        } else {
            current_[b].trigger = touching_[a].trigger;  // a pair keeps the kind it began with
            ++a;
            ++b;
        }
    }
    for (size_t i = 0, k = 0; i < current_.size(); ++i) {
        while (k < touching_.size() && touching_[k] < current_[i]) ++k;
        if (k == touching_.size() || !touching_[k].sameKey(current_[i])) events_.push_back(event(current_[i], true));
    }
    touching_.swap(current_);
}

void Engine::dispatch() {
    auto valid = [](Collider* c, uint64_t id) { return c->record_ && c->record_->id == id; };
    for (size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        // A party destroyed or deactivated before the event gets nothing, nor does its partner.
        if (!valid(e.lo, e.idLo) || !valid(e.hi, e.idHi) || !live(*e.lo) || !live(*e.hi)) continue;
        // A solid hit is told first to the party that was run into, then to the one that moved into it,
        // so an obstacle reacts to the hit before the mover's handlers change the run.
        bool hiFirst = e.begin && !e.trigger && movesByItself(*e.lo) && !movesByItself(*e.hi);
        Collider* first = hiFirst ? e.hi : e.lo;
        Collider* second = hiFirst ? e.lo : e.hi;
        uint64_t firstId = hiFirst ? e.idHi : e.idLo, secondId = hiFirst ? e.idLo : e.idHi;
        deliver(e, *first, firstId, *second, !hiFirst);
        // A party deactivated by those handlers is out; one destroyed still answers until the frame ends.
        if (!valid(e.lo, e.idLo) || !valid(e.hi, e.idHi)) continue;
        deliver(e, *second, secondId, *first, hiFirst);
    }
    events_.clear();
}

// To the components of the receiver's object, then of its body's object when the collider sits on a child.
// The other party may have been destroyed by an earlier handler: it still answers until the end of the frame.
void Engine::deliver(const Event& e, Collider& receiver, uint64_t receiverId, Collider& other, bool receiverIsLo) {
    if (e.begin && !e.trigger) {
        collision_.other = &other.object();
        collision_.collider = &other;
        collision_.contacts.clear();
        for (const PointHit& p : points_)
            if (p.idLo == e.idLo && p.idHi == e.idHi) {
                ContactPoint cp = p.seenByLo;
                if (!receiverIsLo) cp.normal = -cp.normal;
                collision_.contacts.push_back(cp);
            }
    }
    Object* targets[2] = {&receiver.object(), nullptr};
    if (RigidBody* rb = receiver.attachedRigidbody(); rb && &rb->object() != targets[0]) targets[1] = &rb->object();
    Object& otherObject = other.object();
    for (Object* target : targets) {
        if (!target) continue;
        receivers_.clear();
        for (auto& c : target->components()) receivers_.push_back(c.get());
        for (Component* c : receivers_) {
            // Liveness is checked again before every call: an earlier handler may have ended either side.
            if (!receiver.record_ || receiver.record_->id != receiverId || !live(receiver)) return;
            if (!c->isActiveAndEnabled() || c->destroyed()) continue;
            if (e.trigger) {
                if (e.begin)
                    c->onTriggerEnter(other);
                else
                    c->onTriggerExit(other);
            } else if (e.begin) {
                c->onCollisionEnter(collision_);
            } else {
                c->onCollisionExit(otherObject);
            }
        }
    }
}

}  // namespace carrot::physics_detail
