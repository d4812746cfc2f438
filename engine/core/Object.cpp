#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/ChildLists.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SpareCapacity.h"
#include "engine/core/World.h"

namespace carrot {

namespace {

// The lists and long names of deleted objects, emptied, for the next objects: objects made and deleted all
// through a run reuse their memory instead of growing new lists.
struct SpareObjectParts {
    // More than a scene holds objects, and taken up front: a frame that drops more objects than any before
    // keeps their parts without growing a store.
    static constexpr size_t kMostKept = 4096;
    SpareCapacity<std::vector<std::shared_ptr<Component>>> components{kMostKept};
    SpareCapacity<std::vector<Transform*>> children{kMostKept};
    SpareCapacity<std::string> names{kMostKept};
};
SpareObjectParts& spareParts() {
    static auto* parts = new SpareObjectParts;  // never deleted: objects may outlive any static
    return *parts;
}
// A list or name made afresh has this much capacity from the start, so that a spare seldom has to grow
// when it serves another object (most objects have fewer components and children, and shorter names).
constexpr size_t kFirstListCapacity = 6;
constexpr size_t kFirstNameCapacity = 40;

template <class T>
void takeSpare(SpareCapacity<T>& spares, T& into, size_t first) {
    if (!spares.take(into)) into.reserve(first);
}
template <class T>
void giveSpare(SpareCapacity<T>& spares, T& from) {
    from.clear();
    spares.give(std::move(from));
}

}  // namespace

Object::Object(World& world, std::string n) : world_(world), transform_(*this) {
    SpareObjectParts& parts = spareParts();
    takeSpare(parts.names, name, kFirstNameCapacity);
    if (n.size() > name.capacity())
        name = std::move(n);
    else
        name.assign(n);
    takeSpare(parts.components, components_, kFirstListCapacity);
    // The list of children is taken with the first child (most objects have none).
}

void makeSpaceForChild(std::vector<Transform*>& children) {
    if (children.size() < children.capacity()) return;
    // Full: the roomiest spare list takes over if it is roomier, and this one goes to the spares.
    SpareCapacity<std::vector<Transform*>>& spares = spareParts().children;
    std::vector<Transform*> spare;
    if (!spares.take(spare)) {
        children.reserve(std::max(kFirstListCapacity, children.size() * 2));
        return;
    }
    if (spare.capacity() <= children.size()) {
        spares.give(std::move(spare));
        children.reserve(children.size() * 2);
        return;
    }
    spare.assign(children.begin(), children.end());
    children.swap(spare);
    giveSpare(spares, spare);
}

void keepSpareChildLists(size_t n) {
    // Roomier than the families a run makes (hurdle groups, cars: a dozen children at most), so that a full
    // list finds a roomier one among them.
    constexpr size_t kSpareListCapacity = 16;
    SpareCapacity<std::vector<Transform*>>& spares = spareParts().children;
    while (spares.size() < n) {
        std::vector<Transform*> list;
        list.reserve(kSpareListCapacity);
        if (!spares.give(std::move(list))) return;  // at the store's bound
    }
}

Object::~Object() {
    SpareObjectParts& parts = spareParts();
    for (auto& c : components_) {
        if (c.use_count() != 1) continue;  // someone still holds it
        if (const ComponentTypeInfo* info = Registry::instance().find(c->dynamicType()))
            for (auto& f : info->fields)
                if (f.keep) f.keep(*c);
    }
    giveSpare(parts.components, components_);
    giveSpare(parts.children, transform_.children_);
    giveSpare(parts.names, name);
}

Object* Object::root() {
    Object* o = this;
    while (o->parent()) o = o->parent();
    return o;
}

bool Object::keptAcrossLoads() const { return const_cast<Object*>(this)->root()->keep_; }

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive();
}

void Object::hierarchyChanged() { refreshActive(); }

void Object::refreshActive() {
    Object* p = parent();
    bool now = activeSelf_ && (!p || p->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // By index: an awake or enable step may add components or children here.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (!now) world_.scheduler().stopCoroutines(&c);
            world_.componentStateChanged(c);
        }
    }
    for (size_t i = 0; i < transform_.children().size(); ++i) transform_.children()[i]->object().refreshActive();
}

void Object::attach(std::shared_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    ++componentsVersion_;
    world_.registerComponent(ref);
}

}  // namespace carrot
