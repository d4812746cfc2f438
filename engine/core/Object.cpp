#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace carrot {

namespace {

// The lists and long names of deleted objects, emptied, for the next objects: objects made and deleted all
// through a run reuse their room instead of growing new lists.
struct SpareRoom {
    std::vector<std::vector<std::shared_ptr<Component>>> components;
    std::vector<std::vector<Transform*>> children;
    std::vector<std::string> names;
};
SpareRoom& spare() {
    static auto* room = new SpareRoom;  // never deleted: objects may outlive any static
    return *room;
}
// Each list of spares is a heap with the roomiest on top: an object takes the roomiest, so that one list
// that had to grow serves the objects that need as much from then on.
template <class T>
bool roomier(const T& a, const T& b) {
    return a.capacity() < b.capacity();
}
// A list or name made afresh gets this much room from the start, so that a spare seldom has to grow
// when it serves another object (most objects have fewer components and children, and shorter names).
constexpr size_t kFirstRoom = 6;
constexpr size_t kFirstNameRoom = 40;

template <class T>
void reuse(std::vector<T>& spares, T& into, size_t first) {
    if (spares.empty()) {
        into.reserve(first);
        return;
    }
    std::pop_heap(spares.begin(), spares.end(), roomier<T>);
    into = std::move(spares.back());
    spares.pop_back();
}
template <class T>
void keep(std::vector<T>& spares, T& from) {
    from.clear();
    if (from.capacity() <= T().capacity()) return;
    spares.push_back(std::move(from));
    std::push_heap(spares.begin(), spares.end(), roomier<T>);
}

}  // namespace

Object::Object(World& world, std::string n) : world_(world), transform_(*this) {
    SpareRoom& room = spare();
    reuse(room.names, name, kFirstNameRoom);
    if (n.size() > name.capacity())
        name = std::move(n);
    else
        name.assign(n);
    reuse(room.components, components_, kFirstRoom);
    reuse(room.children, transform_.children_, kFirstRoom);
}

Object::~Object() {
    SpareRoom& room = spare();
    for (auto& c : components_) {
        if (c.use_count() != 1) continue;  // someone still holds it
        if (const ComponentTypeInfo* info = Registry::instance().find(c->dynamicType()))
            for (auto& f : info->fields)
                if (f.keep) f.keep(*c);
    }
    components_.clear();
    keep(room.components, components_);
    keep(room.children, transform_.children_);
    keep(room.names, name);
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
    world_.registerComponent(ref);
}

}  // namespace carrot
