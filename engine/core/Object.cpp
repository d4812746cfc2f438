#include "engine/core/Object.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace carrot {

Object::Object(World& world, std::string n) : name(std::move(n)), world_(world), transform_(*this) {}
Object::~Object() = default;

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
