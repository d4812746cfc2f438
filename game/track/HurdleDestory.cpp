#include "game/track/HurdleDestory.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/run/gamemanager.h"
#include "game/shared/PlayerObject.h"
#include "game/shared/SoundEffectSource.h"

namespace game {

void HurdleDestory::start() {
    carrot::Object* p = playerObject(world());
    player = p ? p->ref() : carrot::Ref<carrot::Object>();
}

void HurdleDestory::update() {
    carrot::Object* p = player.get();
    if (!p) return;
    if (p->transform().position().z - transform().position().z >= kBehind) world().destroy(object());
}

const char* HurdleDestory::impactSound(char digit) {
    switch (digit) {
        case '1': return "Sound/Plastic";
        case '2':
        case '7': return "Sound/Cement";
        case '3':
        case '4':
        case '6':
        case '8':
        case '9': return "Sound/Metal";
        default: return nullptr;  // 0, 5, or no digit at all
    }
}

void HurdleDestory::onCollisionEnter(const carrot::Collision& c) {
    if (gamemanager::gamefailed || gamemanager::gamepaused) return;
    // The layer test needs an object: the collider's owner comes first, and other serves when the
    // contact has no collider.
    carrot::Object* hitter = c.collider ? &c.collider->object() : c.other;
    if (!hitter || hitter->layer != kHitLayer) return;
    // Index 6 needs at least seven characters: "Hurdle3" gives '3' and so the metal sound.
    const std::string& name = object().name;
    // A name too short to carry its type digit makes no sound.
    const char* path = name.size() > 6 ? impactSound(name[6]) : nullptr;
    if (!path) return;
    if (auto* sfx = SoundEffectSource::sfxManager.get()) sfx->playOneShot(carrot::AudioClip::load(path));
}

}  // namespace game
