#include "game/presentation/CameraStartAnim.h"

#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "game/run/gamemanager.h"
#include "game/shared/PrefKeys.h"

namespace game {

void CameraStartAnim::start() {
    oneTime = false;
    anim = carrot::Ref<carrot::Animator>(getComponent<carrot::Animator>());
    if (carrot::Animator* a = anim.get()) a->setInteger("anim", 0);
    if (auto* cam = getComponent<carrot::Camera>()) cam->fieldOfView = kFieldOfView;
}

void CameraStartAnim::update() {
    carrot::Animator* a = anim.get();
    if (!a) return;
    if (!gamemanager::startGame && a->isInState("NewState") && !oneTime) {
        a->setInteger("anim", 1);
        oneTime = true;
    }
    if (a->isInState("CameraAnim")) a->setInteger("anim", 1);
    // Asked again every frame until the runner is released; a repeat of a pair only sets the same flags
    // again, so one pending pair has the same effect without a preference write per frame.
    if (a->isInState("CameraMoveAnim") && !gamemanager::runBunny && !isInvoking("RunBunny")) {
        invoke("ActiveCamera", kHandOverDelay, [this] { ActiveCamera(); });
        invoke("RunBunny", kRunDelay, [this] { RunBunny(); });
    }
}

void CameraStartAnim::RunBunny() { gamemanager::runBunny = true; }

void CameraStartAnim::ActiveCamera() {
    carrot::Prefs::setInt(PrefKeys::StartGame, 1);
    if (carrot::Animator* a = anim.get()) a->setEnabled(false);
}

}  // namespace game
