/*
 * Finds the object a press is meant for and calls the named operation on it through the Registry.
 * A targetName comes first, then a target that was set, then the button's own object and its
 * ancestors. press does not look at pressable, which is left to the caller.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace carrot {

bool Button::pressable() const { return interactable && isActiveAndEnabled() && !destroyed(); }

namespace {
// A handle that was never set, as opposed to one whose object has since been deleted.
bool neverSet(const Ref<Object>& r) {
    // An expired weak_ptr still orders by its old control block, so it differs from an empty one.
    // Testing for null alone would take a deleted target for an unset one and send the press up
    // the ancestors.
    const std::weak_ptr<Object> empty;
    return !r.weak().owner_before(empty) && !empty.owner_before(r.weak());
}
}  // namespace

bool Button::press() {
    if (!targetName.empty()) {
        Object* t = world().find(targetName);
        if (!t) {
            Log::write("Button " + object().name + ": no loaded object '" + targetName + "' for '" + operation + "'");
            return false;
        }
        return call(*t);
    }
    if (neverSet(target)) {
        for (Object* o = &object(); o; o = o->parent())
            if (Registry::instance().call(*o, operation)) return true;
        Log::write("Button " + object().name + ": neither it nor its parents have an operation '" + operation + "'");
        return false;
    }
    Object* t = target.get();
    if (!t || t->destroyed()) {
        Log::write("Button " + object().name + ": the target of '" + operation + "' is gone");
        return false;
    }
    return call(*t);
}

bool Button::call(Object& t) {
    if (!Registry::instance().call(t, operation)) {
        Log::write("Button " + object().name + ": " + t.name + " has no operation '" + operation + "'");
        return false;
    }
    return true;
}

bool Button::pressByOperation(World& world, const std::string& operation) {
    UiSystem* ui = world.system<UiSystem>();
    Button* b = ui ? ui->topmostButton(operation) : nullptr;
    return b && b->press();
}

}  // namespace carrot
