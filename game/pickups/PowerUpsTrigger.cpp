#include "game/pickups/PowerUpsTrigger.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/PrefStore.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/shared/PrefKeys.h"
#include "game/shared/SoundEffectSource.h"

namespace game {

namespace {
bool contains(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
constexpr int kPowerUpBuzz = 30;  // ms: a tick, felt and gone
}  // namespace

// Picked up at 20 and ending at 30, a power-up has 0.5 left at 25. The clamp holds the result at 1
// before the pickup and at 0 after the end.
float PowerUpTime::left(double now) const {
    const double whole = endsAt - pickedAt;
    // A default PowerUpTime has no length; this avoids dividing zero by zero, and the negated test
    // also catches NaN.
    if (!(whole > 0.0)) return 0.0f;
    return static_cast<float>(std::clamp((endsAt - now) / whole, 0.0, 1.0));
}

// The strings must match the names given to invoke, or a running power-up would read as having no
// end.
std::optional<PowerUpTime> PowerUpsTrigger::pendingEnd(PowerUp p) const {
    std::optional<double> end;
    switch (p) {
    case PowerUp::magnet: end = invokeDue("offMagnet"); break;
    case PowerUp::shield: end = invokeDue("OffShield"); break;
    case PowerUp::glider: end = invokeDue("OffGlider"); break;
    case PowerUp::coinDoubler: {
        // The doubler's end comes in two steps: Coin2XOff schedules offCoin2X, its end, 2 s later.
        end = invokeDue("offCoin2X");
        // Before the blinking stage only Coin2XOff is pending: for a pickup at 20 it is due at 28,
        // so the end is 28 + 2 = 30. With a second pickup at 25, offCoin2X may be pending for 30
        // while Coin2XOff points to 35; the earlier one, 30, wins.
        if (std::optional<double> first = invokeDue("Coin2XOff")) {
            double later = *first + (kDuration - kDoublerSteady);
            if (!end || later < *end) end = later;
        }
        break;
    }
    }
    if (!end) return std::nullopt;
    // Every pickup ends kDuration after it: the end names its pickup.
    return PowerUpTime{*end - kDuration, *end};
}

// The flags are static and outlive the component, so one left raised by an earlier run would carry
// over without this.
void PowerUpsTrigger::resetStatics() { magnet = coinDoubler = shield = glider = false; }

void PowerUpsTrigger::start() {
    resetStatics();
    audioClip = carrot::AudioClip::load("Sound/coin_sound");
    powerUpsSound = carrot::AudioClip::load("Sound/bonus");
    if (auto* m = magnetFX.get()) m->setActive(false);
    if (auto* s = shieldFx.get()) s->setActive(false);
}

void PowerUpsTrigger::play(const char* clip) {
    if (auto* a = anim.get()) a->play(clip);
}

void PowerUpsTrigger::playSound(const std::shared_ptr<carrot::AudioClip>& clip) {
    if (auto* sfx = SoundEffectSource::sfxManager.get()) sfx->playOneShot(clip);
}

void PowerUpsTrigger::countPickup(int RunTally::*kind) {
    RunTally& tally = RunTally::of(world());
    tally.pickedUp(tally.*kind);
}

void PowerUpsTrigger::setGravity(bool on) {
    if (auto* body = getComponent<carrot::RigidBody>()) body->useGravity = on;
}

void PowerUpsTrigger::onTriggerEnter(carrot::Collider& c) {
    if (gamemanager::gamefailed || gamemanager::gamepaused) return;
    carrot::Object& pickup = c.object();
    const std::string& name = pickup.name;
    glm::vec3 p = transform().position();

    if (contains(name, "Carrot_for_Game")) {
        world().destroy(pickup);
        if (carrotFx) carrot::Content::instantiate(world(), carrotFx, glm::vec3(p.x, p.y, p.z + 2.5f), kNoRotation);
        playSound(audioClip);
    }
    if (contains(name, "Magnet")) {
        world().destroy(pickup);
        magnet = true;
        countPickup(&RunTally::magnets);
        invoke("offMagnet", kDuration, [this] { offMagnet(); });
        if (auto* m = magnetFX.get()) m->setActive(true);
        play("Magnetjump");
        playSound(powerUpsSound);
        SoundEffectSource::buzz(kPowerUpBuzz);
    }
    if (contains(name, "Coin2X")) {
        world().destroy(pickup);
        coinDoubler = true;
        countPickup(&RunTally::doublers);
        invoke("Coin2XOff", kDoublerSteady, [this] { Coin2XOff(); });
        playSound(powerUpsSound);
        SoundEffectSource::buzz(kPowerUpBuzz);
    }
    if (contains(name, "Shield")) {
        world().destroy(pickup);
        shield = true;
        countPickup(&RunTally::shields);
        invoke("OffShield", kDuration, [this] { OffShield(); });
        play("ShieldRun");
        if (auto* s = shieldFx.get()) s->setActive(true);
        playSound(powerUpsSound);
        SoundEffectSource::buzz(kPowerUpBuzz);
    }
    if (contains(name, "Glider")) {
        carrot::Prefs::setInt(PrefKeys::glider, 1);
        world().destroy(pickup);
        glider = true;
        countPickup(&RunTally::gliders);
        setGravity(false);
        BunnyScript::onGround = false;
        invoke("OffGlider", kDuration, [this] { OffGlider(); });
        play("GliderStart");
        if (!gliderCarrots.empty()) {
            int i = carrot::Random::range(0, static_cast<int>(gliderCarrots.size()));
            if (gliderCarrots[i])
                carrot::Content::instantiate(world(), gliderCarrots[i], glm::vec3(0.0f, 4.5f, p.z + 25.0f),
                                             kNoRotation);
        }
        playSound(powerUpsSound);
        SoundEffectSource::buzz(kPowerUpBuzz);
    }
}

void PowerUpsTrigger::offMagnet() {
    magnet = false;
    if (auto* m = magnetFX.get()) m->setActive(false);
    play("Jump_1");
}

void PowerUpsTrigger::Coin2XOff() {
    // Blinks four times in the last second, then ends for good.
    invokeRepeating("BlinkCoin", 1.0f, 0.25f, [this] { BlinkCoin(); });
    // Counted from the pickup, this stage starts at 8 s, the first blink comes at 9 s and the end
    // at 10 s, which keeps the doubler's total equal to kDuration.
    invoke("offCoin2X", kDuration - kDoublerSteady, [this] { offCoin2X(); });
}

// Blinking flips the real flag, not just a picture, so whatever reads coinDoubler sees it go off
// and on during the last second.
void PowerUpsTrigger::BlinkCoin() { coinDoubler = !coinDoubler; }

// Sets the flag outright because blinking may have left it either way, and cancels the repeat,
// which would otherwise raise it again.
void PowerUpsTrigger::offCoin2X() {
    coinDoubler = false;
    cancelInvoke("BlinkCoin");
}

void PowerUpsTrigger::OffShield() {
    shield = false;
    if (auto* s = shieldFx.get()) s->setActive(false);
    play("Jump_1");
}

void PowerUpsTrigger::OffGlider() {
    play("GliderLand");
    glider = false;
    BunnyScript::onGround = true;
    setGravity(true);
    carrot::Prefs::setInt(PrefKeys::glider, 0);
}

}  // namespace game
