// The runner's contacts: landing, hurdles (death or a shield break, and the revive after a death), carrots
// and direction changers.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/shared/PowerUpFlags.h"
#include "game/shared/SoundEffectSource.h"

namespace game {
namespace {

constexpr int kCrashBuzz = 120;  // ms: a thump
bool contains(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// A copy of an effect template placed in the world and then carried along by the runner.
carrot::Object* attachedEffect(carrot::Object& runner, const carrot::Prefab& fx, const glm::vec3& at) {
    if (!fx) return nullptr;
    carrot::Object& o =
        carrot::Content::instantiate(runner.world(), fx, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    o.transform().setParent(&runner.transform(), true);
    return &o;
}

}  // namespace

void BunnyScript::onCollisionEnter(const carrot::Collision& c) {
    if (gamemanager::gamefailed || gamemanager::gamepaused || !c.other) return;
    carrot::Object& other = *c.other;
    if (contains(other.name, "Carrot_for_Game")) world().destroy(other);
    if (contains(other.name, "Plane")) onGround = true;
    if (contains(other.name, "Hurdle")) hitHurdle(other);
}

void BunnyScript::hitHurdle(carrot::Object& hurdle) {
    glm::vec3 p = transform().position();
    if (PowerUpFlags::shield) {
        world().destroy(hurdle);
        invoke("ShieldOff", 0.01f, [this] { ShieldOff(); });
        attachedEffect(object(), shieldFx, glm::vec3(p.x, p.y + 0.2f, p.z));
        if (auto* s = shiledFxParticle.get()) s->setActive(false);
        return;
    }
    lastObj = hurdle.ref();
    gamemanager::gamefailed = true;
    play("Death_1");
    carrot::Object* fx = attachedEffect(object(), deathFx, glm::vec3(p.x, 0.0f, p.z));
    particleEffect = fx ? fx->ref() : carrot::Ref<carrot::Object>();
    if (auto* sfx = SoundEffectSource::sfxManager.get()) sfx->playOneShot(carrot::AudioClip::load("Sound/Die_Sound"));
    SoundEffectSource::buzz(kCrashBuzz);
}

void BunnyScript::revive() {
    if (carrot::Object* o = lastObj.get()) world().destroy(*o);
    if (carrot::Object* o = particleEffect.get()) world().destroy(*o);
    // No glider branch: while a glider is on, the runner's own steps play its clip once the run goes on.
    if (PowerUpFlags::magnet)
        play("Magnet_run");
    else if (PowerUpFlags::shield)
        play("ShieldRun");
    else
        play("Take 001");
    onGround = true;
}

void BunnyScript::onTriggerEnter(carrot::Collider& c) {
    if (gamemanager::gamefailed || gamemanager::gamepaused) return;
    carrot::Object& other = c.object();
    if (contains(other.name, "Carrot_for_Game")) {
        world().destroy(other);
        ++carrotCount;
    }
    if (other.tag == "DirectionChanger") directionChange = true;
}

void BunnyScript::onTriggerExit(carrot::Collider& c) {
    if (gamemanager::gamefailed || gamemanager::gamepaused) return;
    if (c.object().tag == "DirectionChanger") directionChange = false;
}

void BunnyScript::ShieldOff() { PowerUpFlags::shield = false; }

}  // namespace game
