#include "game/screens/PanelDeactiveScript.h"

namespace game {

void PanelDeactiveScript::start() {
    anim = carrot::Ref<carrot::Animator>(getComponent<carrot::Animator>());
    if (carrot::Animator* a = anim.get()) a->setInteger("Anim", 1);
}

carrot::Animator* PanelDeactiveScript::animator() {
    // A panel that has never been shown has not started yet, but it can still be asked to hide.
    if (!anim) anim = carrot::Ref<carrot::Animator>(getComponent<carrot::Animator>());
    return anim.get();
}

void PanelDeactiveScript::DeActivateAnim() {
    if (carrot::Animator* a = animator()) a->setInteger("Anim", 0);
    invoke("DisablePanel", kHideTime, [this] { DisablePanel(); });
}

void PanelDeactiveScript::DisablePanel() {
    if (carrot::Animator* a = animator()) a->setInteger("Anim", 1);
    object().setActive(false);
}

}  // namespace game
