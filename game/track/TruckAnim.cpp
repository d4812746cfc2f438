/*
 * Plays the truck's animation once and schedules its removal five seconds later, with oneTime
 * blocking a second start.
 */
#include "game/track/TruckAnim.h"

#include "engine/core/World.h"
#include "game/run/gamemanager.h"

namespace game {

void TruckAnim::start() {
    oneTime = false;
    anim = carrot::Ref<carrot::Animation>(getComponent<carrot::Animation>());
}

void TruckAnim::update() {
    // The truck waits while startGame is true and sets off when it turns false.
    if (gamemanager::startGame || oneTime) return;
    if (carrot::Animation* a = anim.get()) a->play();
    oneTime = true;
    invoke("DestroyTruck", kLifetime, [this] { DestroyTruck(); });
}

void TruckAnim::DestroyTruck() { world().destroy(object()); }

void TruckAnim::SpeedUpTruck() {
    if (carrot::Animation* a = anim.get()) a->setSpeed("Take 001", 1.75f);
}

}  // namespace game
