/*
 * Carries out a component's enable switch, delayed calls and coroutines through the world it lives
 * in. Calls and sequences go to the world's scheduler under this component's pointer, with times
 * counted from the world's clock. The scheduling methods need a component that is attached to an
 * object.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace carrot {

Component::~Component() = default;

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before attachment only the flag is stored; content loading relies on this when it sets
    // enabled before attach.
    if (object_) world().componentStateChanged(*this);
}

void Component::invoke(const std::string& name, float delay, std::function<void()> fn) {
    world().scheduler().invoke(this, name, world().clock().time + delay, -1.0f, std::move(fn));
}

void Component::invokeRepeating(const std::string& name, float first, float interval, std::function<void()> fn) {
    world().scheduler().invoke(this, name, world().clock().time + first, interval, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) { world().scheduler().cancel(this, name); }
void Component::cancelInvoke() { world().scheduler().cancelAll(this); }
bool Component::isInvoking(const std::string& name) const { return world().scheduler().pending(this, name); }
std::optional<double> Component::invokeDue(const std::string& name) const {
    return world().scheduler().firstDue(this, name);
}

void Component::startCoroutine(Task task) {
    // The task is dropped without an error.
    if (destroyed_ || !object_->activeInHierarchy()) return;  // as an inactive object cannot run sequences
    world().scheduler().start(this, std::move(task), world().clock().time, world().clock().frameCount);
}

void Component::stopAllCoroutines() { world().scheduler().stopCoroutines(this); }

}  // namespace carrot
