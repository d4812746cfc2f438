#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/ChildLists.h"
#include "engine/core/Pool.h"

namespace carrot {
namespace {
World* gCurrent = nullptr;
}

World::World() { gCurrent = this; }

World::~World() {
    for (auto& o : objects_)
        if (o && !o->parent() && !o->destroyed_) destroy(*o);
    flushDestroyed();
    scheduler_.clear();
    systems_.clear();
    ownedSystems_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

World* World::current() { return gCurrent; }

Object& World::createObject(std::string name, Object* parent) {
    auto o = makePooled<Object>(*this, std::move(name));
    Object& ref = *o;
    ref.slot_ = objects_.size();
    objects_.push_back(std::move(o));
    if (parent) ref.transform().setParent(&parent->transform(), false);
    return ref;
}

void World::removeSystem(WorldSystem* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

void World::registerComponent(Component& c) {
    c.order_ = ++nextOrder_;
    componentStateChanged(c);
}

void World::componentStateChanged(Component& c) {
    if (c.destroyed_) return;
    bool active = c.object_->activeInHierarchy_ && !c.object_->destroyed_;
    if (!c.awoken_) {
        if (!active) return;  // awake waits for the first activation
        if (building_ > 0) {
            if (!c.pendingAwake_) {
                c.pendingAwake_ = true;
                pendingAwake_.push_back(&c);
            }
            return;
        }
        c.awoken_ = true;
        c.awake();
        if (c.destroyed_) return;
        active = c.object_->activeInHierarchy_;
    }
    bool live = active && c.enabled_;
    if (live && !c.live_) {
        c.live_ = true;
        list(c);
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            toStart_.push_back(&c);
        }
        c.onEnable();
    } else if (!live && c.live_) {
        c.live_ = false;
        c.onDisable();
    }
}

void World::endBuild() {
    if (--building_ > 0) return;
    std::vector<Component*> pending;
    pending.swap(pendingAwake_);
    for (Component* c : pending) {
        c->pendingAwake_ = false;
        componentStateChanged(*c);
    }
    pending.clear();
    if (pendingAwake_.empty()) pendingAwake_.swap(pending);  // the list keeps its room for the next build
}

void World::destroy(Object& o) {
    if (o.destroyed_) return;
    o.visit([](Object& d) {
        d.destroyed_ = true;
        for (auto& c : d.components_) c->destroyed_ = true;
    });
    destroyQueue_.push_back(&o);
}

void World::destroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    componentDestroyQueue_.push_back(&c);
}

void World::dontDestroyOnLoad(Object& o) {
    if (o.parent()) o.transform().setParent(nullptr, true);
    o.keep_ = true;
}

Object* World::find(std::string_view name) const {
    size_t slash = name.find('/');
    std::string_view first = name.substr(0, slash);
    for (auto& o : objects_) {
        if (!o || o->destroyed_ || !o->activeInHierarchy_ || o->name != first) continue;
        if (slash == std::string_view::npos) return o.get();
        if (o->parent()) continue;
        Transform* t = o->transform().find(name.substr(slash + 1));
        if (t && t->object().activeInHierarchy_) return &t->object();
    }
    return nullptr;
}

Object* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

size_t World::liveObjectCount() const {
    return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o && !o->destroyed_; }));
}

const std::vector<std::shared_ptr<Object>>& World::objects() const {
    if (emptyObjectSlots_ > 0) compactObjects();
    return objects_;
}

void World::compactObjects() const {
    size_t kept = 0;
    for (auto& o : objects_) {
        if (!o) continue;
        o->slot_ = kept;
        objects_[kept++] = std::move(o);
    }
    objects_.resize(kept);
    emptyObjectSlots_ = 0;
}

void World::startPending() {
    if (toStart_.empty()) return;
    // Those queued when the pass begins, in registration order; a start step that creates components
    // queues them for the next pass. One disabled meanwhile is queued again when it is enabled.
    const size_t n = toStart_.size();
    std::sort(toStart_.begin(), toStart_.end(), [](Component* a, Component* b) { return a->order_ < b->order_; });
    for (size_t i = 0; i < n; ++i) {
        Component* c = toStart_[i];
        c->startQueued_ = false;
        if (c->destroyed_ || !c->live_ || c->started_) continue;
        c->started_ = true;
        c->start();
    }
    toStart_.erase(toStart_.begin(), toStart_.begin() + static_cast<long>(n));
}

void World::list(Component& c) {
    static_assert(Component::kLacksFixedUpdate == passBit(kFixedPass) && Component::kLacksUpdate == passBit(kUpdatePass) &&
                  Component::kLacksLateUpdate == passBit(kLatePass) &&
                  Component::kLacksInputUpdate == passBit(kInputPass));
    for (int p = 0; p < kPasses; ++p) {
        const uint8_t bit = passBit(p);
        if ((c.listed_ & bit) || (c.lacks_ & bit)) continue;
        c.listed_ |= bit;
        std::vector<PassEntry>& l = passes_[p];
        if (l.empty() || l.back().order < c.order_) {
            l.push_back({&c, c.order_});
            continue;
        }
        // Enabled again after it left: back in its place (the entry it left, if not yet swept out), and the
        // active pass keeps its position.
        auto at = std::lower_bound(l.begin(), l.end(), c.order_,
                                   [](const PassEntry& e, uint64_t order) { return e.order < order; });
        if (at != l.end() && at->order == c.order_) {
            at->component = &c;
            --emptyPassEntries_[p];
            continue;
        }
        const size_t index = static_cast<size_t>(at - l.begin());
        l.insert(at, {&c, c.order_});
        if (activePass_ == p && index <= passCursor_) ++passCursor_;
    }
}

void World::unlist(Component& c) {
    for (int p = 0; p < kPasses; ++p) {
        const uint8_t bit = passBit(p);
        if (!(c.listed_ & bit)) continue;
        c.listed_ &= static_cast<uint8_t>(~bit);
        std::vector<PassEntry>& l = passes_[p];
        auto at = std::lower_bound(l.begin(), l.end(), c.order_,
                                   [](const PassEntry& e, uint64_t order) { return e.order < order; });
        if (at != l.end() && at->component == &c) {
            at->component = nullptr;
            ++emptyPassEntries_[p];
        }
    }
}

template <class F>
void World::dispatch(Pass pass, F&& f) {
    // In registration order over those registered before the pass began; the cursor is a member because
    // a component enabled again during the pass goes back into this list at its place.
    const uint8_t bit = passBit(pass);
    const uint64_t last = nextOrder_;
    std::vector<PassEntry>& l = passes_[pass];
    activePass_ = pass;
    // Leaves the list (its entry kept empty, in place, as the pass goes on).
    auto leave = [&](Component& c) {
        l[passCursor_].component = nullptr;
        ++emptyPassEntries_[pass];
        c.listed_ &= static_cast<uint8_t>(~bit);
    };
    for (passCursor_ = 0; passCursor_ < l.size(); ++passCursor_) {
        if (l[passCursor_].order > last) break;
        Component* c = l[passCursor_].component;
        if (!c) continue;
        if (!c->live_ || c->destroyed_ || (c->lacks_ & bit)) {
            leave(*c);
            continue;
        }
        if (!c->started_) continue;
        f(*c);
        if (c->lacks_ & bit) leave(*c);  // it has no such call (it said so by running the default one)
    }
    activePass_ = -1;
}

void World::compactPasses() {
    for (int p = 0; p < kPasses; ++p) {
        if (emptyPassEntries_[p] * 4 <= passes_[p].size()) continue;
        std::erase_if(passes_[p], [](const PassEntry& e) { return !e.component; });
        emptyPassEntries_[p] = 0;
    }
}

void World::frame(float dt) {
    clock_.deltaTime = dt;
    clock_.time += dt;
    clock_.accumulator += std::min(dt, kMaxCatchUp);
    // Systems by index throughout: a system's step (a button press, a contact, a scene switch) may add others.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->frameStart();
    dispatch(kInputPass, [](Component& c) { c.inputUpdate(); });
    while (clock_.accumulator >= kFixedStep - 1e-5f) {
        clock_.accumulator -= kFixedStep;
        clock_.inPhysics = true;
        startPending();
        dispatch(kFixedPass, [](Component& c) { c.fixedUpdate(); });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(kFixedStep);
        clock_.inPhysics = false;
    }
    startPending();
    dispatch(kUpdatePass, [](Component& c) { c.update(); });
    scheduler_.run(clock_.time, clock_.frameCount);
    startPending();
    dispatch(kLatePass, [](Component& c) { c.lateUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->draw();
    flushDestroyed();
    while (!endOfFrame_.empty()) {
        auto actions = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& a : actions) a();
        flushDestroyed();
    }
    compactPasses();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame();
    ++clock_.frameCount;
}

void World::destroyComponentNow(Component& c) {
    if (c.gone_) return;
    if (c.live_) {
        c.live_ = false;
        c.onDisable();
    }
    if (c.awoken_) c.onDestroy();
    scheduler_.cancelAll(&c);
    unlist(c);
    c.gone_ = true;
}

void World::destroyNow(Object& o) {
    o.visit([this](Object& d) {
        for (size_t i = 0; i < d.components_.size(); ++i) destroyComponentNow(*d.components_[i]);
        d.gone_ = true;
        deleted_.push_back(&d);
    });
    if (Object* p = o.parent(); p && !p->gone_) {
        auto& kids = p->transform_.children_;
        kids.erase(std::remove(kids.begin(), kids.end(), &o.transform_), kids.end());
        o.transform_.parent_ = nullptr;
        o.transform_.changed();
    }
}

void World::flushDestroyed() {
    if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queues keep their room for the next frame, unless something was destroyed meanwhile.
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            destroyComponentNow(*c);
            holdersOfGone_.push_back(c->object_);  // its list of components is swept below, not every object's
        }
        comps.clear();
        if (componentDestroyQueue_.empty()) componentDestroyQueue_.swap(comps);
        std::vector<Object*> objs;
        objs.swap(destroyQueue_);
        for (Object* o : objs)
            if (!o->gone_) destroyNow(*o);
        objs.clear();
        if (destroyQueue_.empty()) destroyQueue_.swap(objs);
    }
    auto gone = [](Component* c) { return c->gone_; };
    toStart_.erase(std::remove_if(toStart_.begin(), toStart_.end(), gone), toStart_.end());
    for (Object* o : holdersOfGone_) {
        if (o->gone_) continue;
        std::erase_if(o->components_, [](auto& c) { return c->gone_; });
        ++o->componentsVersion_;
    }
    holdersOfGone_.clear();
    if (deleted_.empty()) return;
    // Deleted in the order of the list, as a sweep of it would.
    std::sort(deleted_.begin(), deleted_.end(), [](Object* a, Object* b) { return a->slot_ < b->slot_; });
    for (Object* o : deleted_) objects_[o->slot_].reset();
    emptyObjectSlots_ += deleted_.size();
    deleted_.clear();
    if (emptyObjectSlots_ * 4 > objects_.size()) compactObjects();
}

void World::unloadScene() {
    for (auto& o : objects_)
        if (o && !o->parent() && !o->keep_ && !o->destroyed_) destroy(*o);
    flushDestroyed();
    for (WorldSystem* s : systems_) s->sceneUnloaded();
    clock_.levelLoadTime = clock_.time;
}

void World::markLevelLoaded() {
    clock_.levelLoadTime = clock_.time;
    // A run holds about as many objects as its level starts with: a spare list of children for each, so
    // that objects made mid-run with children (a level's parents come and go in the hundreds) take one
    // that is there.
    keepSpareChildLists(liveObjectCount());
}

}  // namespace carrot
