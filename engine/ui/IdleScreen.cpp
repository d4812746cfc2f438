/*
 * Puts the component on its world's UiSystem list when enabled and off it when disabled, if that
 * system exists.
 */
#include "engine/ui/IdleScreen.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace carrot {

void IdleScreen::onEnable() {
    if (UiSystem* ui = world().system<UiSystem>()) ui->addIdleScreen(*this);
}

void IdleScreen::onDisable() {
    if (UiSystem* ui = world().system<UiSystem>()) ui->removeIdleScreen(*this);
}

}  // namespace carrot
