#include "game/shared/PlayerObject.h"

#include "engine/core/World.h"

namespace game {

namespace {
carrot::Ref<carrot::Object> kept;
}  // namespace

void forgetPlayerObject() { kept = carrot::Ref<carrot::Object>(); }

carrot::Object* playerObject(carrot::World& world) {
    carrot::Object* o = kept.get();
    // The tests of a tag lookup itself, so that the kept one is what the lookup would give.
    if (o && &o->world() == &world && !o->destroyed() && o->activeInHierarchy() && o->tag == "Player") return o;
    o = world.findWithTag("Player");
    kept = o ? o->ref() : carrot::Ref<carrot::Object>();
    return o;
}

}  // namespace game
