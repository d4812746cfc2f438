#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace carrot {

bool Button::pressable() const { return interactable && isActiveAndEnabled() && !destroyed(); }

bool Button::press() {
    Object* t = target ? target.get() : &object();
    if (!t || t->destroyed()) {
        Log::write("Button " + object().name + ": the target of '" + operation + "' is gone");
        return false;
    }
    if (!Registry::instance().call(*t, operation)) {
        Log::write("Button " + object().name + ": " + t->name + " has no operation '" + operation + "'");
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
