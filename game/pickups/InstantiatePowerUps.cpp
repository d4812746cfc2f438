#include "game/pickups/InstantiatePowerUps.h"

#include <glm/gtc/quaternion.hpp>

#include "game/shared/RoadRandom.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"

namespace game {

float InstantiatePowerUps::magnetTime = 0.0f;
float InstantiatePowerUps::gliderTime = 0.0f;
float InstantiatePowerUps::coins2XTime = 0.0f;
float InstantiatePowerUps::shieldTime = 0.0f;
int InstantiatePowerUps::magnetTimeOff = 0;
int InstantiatePowerUps::shieldTimeOff = 0;

void InstantiatePowerUps::resetStatics() {
    magnetTime = gliderTime = coins2XTime = shieldTime = 0.0f;
    magnetTimeOff = shieldTimeOff = 0;
}

void InstantiatePowerUps::start() {
    // Counted from the start of the new run, whose running time is 0 whether or not the runner has
    // reset it yet: the order of starts in a scene must not matter.
    const float t0 = 0.0f;
    // The first due times are staggered at 0, 10, 20 and 30. The comparison is strict, so even the
    // magnet waits until the running time is above 0.
    magnetTime = t0;
    gliderTime = t0 + 10.0f;
    coins2XTime = t0 + 20.0f;
    shieldTime = t0 + 30.0f;
    magnetTimeOff = 0;
    shieldTimeOff = 0;
    stopMagnet = false;
    stopShield = false;
}

carrot::Object* InstantiatePowerUps::place(const carrot::Prefab& p, float distance, const glm::quat& rotation) {
    // Always the two outer lanes of a three-lane road, whatever the lane count.
    float x = 1.5f * static_cast<float>(roadRandom().range(0, 2)) - 0.75f;
    if (!p) return nullptr;
    return &carrot::Content::instantiate(world(), p, glm::vec3(x, kHeight, distance), rotation);
}

void InstantiatePowerUps::UpdatePowerUps(float distance) {
    if (gamemanager::gamefailed || gamemanager::gamepaused) return;
    const float t = BunnyScript::deltaTime;
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);

    // The order of the branches is the priority: a kind passed over stays due for a later call.
    // After a magnet the counts stand at 1 and 0, which bars the next magnet until a shield has
    // been placed.
    if (magnetTime < t && !stopMagnet && magnetTimeOff == shieldTimeOff) {
        place(magnet, distance, glm::angleAxis(glm::radians(270.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
        magnetTime = t + static_cast<float>(magnetDutation);
        // Keeps a shield from following until kHold has run out.
        stopShield = true;
        invoke("StopShieldReset", kHold, [this] { StopShieldReset(); });
        ++magnetTimeOff;
    } else if (coins2XTime < t) {
        place(coin2X, distance, none);
        coins2XTime = t + static_cast<float>(coin2XDutation);
    } else if (shieldTime < t && !stopShield) {
        place(shield, distance, none);
        shieldTime = t + static_cast<float>(shieldDutation);
        stopMagnet = true;
        invoke("StopMagnetReset", kHold, [this] { StopMagnetReset(); });
        ++shieldTimeOff;
    } else if (gliderTime < t) {
        place(glider, distance, none);
        gliderTime = t + static_cast<float>(gliderDutation);
    }
}

void InstantiatePowerUps::StopMagnetReset() { stopMagnet = false; }
void InstantiatePowerUps::StopShieldReset() { stopShield = false; }

}  // namespace game
