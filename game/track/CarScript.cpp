#include "game/track/CarScript.h"

#include "game/shared/RoadRandom.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/run/gamemanager.h"
#include "game/shared/PlayerObject.h"

namespace game {

CarScript::Band CarScript::bandOf(float x) {
    // The gaps between the bands belong to no lane: 0.3 is None, so a runner there matches no car.
    if (x >= -0.1f && x <= 0.1f) return Band::Centre;
    if (x >= 0.5f) return Band::Right;
    if (x <= -0.5f) return Band::Left;
    return Band::None;
}

void CarScript::start() {
    speedChanger = trafficRandom().range(1, 4);
    carrot::Object* p = playerObject(world());
    player = p ? p->ref() : carrot::Ref<carrot::Object>();
    if (carrot::Animator* a = anim.get()) a->setBool("onAnim", false);
}

void CarScript::fixedUpdate() {
    if (gamemanager::gamefailed || gamemanager::gamepaused || !gamemanager::runBunny) return;
    carrot::Object* runner = player.get();
    if (!runner) return;

    carrot::Transform& t = transform();
    const glm::vec3 them = runner->transform().position();
    if (t.localPosition().z > 0.0f && t.position().z - them.z < kDriveAhead)
        t.translate(glm::vec3(0.0f, 0.0f, -kStep * static_cast<float>(speedChanger)), carrot::Space::Self);

    const glm::vec3 me = t.position();  // where the drive has just put it
    // Further off, the animator keeps the last value it was given.
    if (me.z - them.z < kWatchAhead) {
        const Band mine = bandOf(me.x);
        const bool sameLane = mine != Band::None && mine == bandOf(them.x);
        if (carrot::Animator* a = anim.get()) a->setBool("onAnim", sameLane);
    }
}

}  // namespace game
