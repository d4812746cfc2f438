#include "engine/ui/StillScreens.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace carrot {

bool StillScreens::still() const {
    for (const Transform* t : transform().children()) {
        const Object& panel = t->object();
        if (!panel.activeInHierarchy() || panel.destroyed()) continue;
        if (std::none_of(live.begin(), live.end(), [&](const Ref<Object>& l) { return l.get() == &panel; })) return true;
    }
    return false;
}

void StillScreens::onEnable() {
    if (UiSystem* ui = world().system<UiSystem>()) ui->addStillScreens(*this);
}

void StillScreens::onDisable() {
    if (UiSystem* ui = world().system<UiSystem>()) ui->removeStillScreens(*this);
}

}  // namespace carrot
