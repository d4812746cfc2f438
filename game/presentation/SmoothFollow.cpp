#include "game/presentation/SmoothFollow.h"

#include <cstring>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PrefStore.h"
#include "game/shared/PrefKeys.h"

namespace game {

using carrot::math::lerp;

namespace {

bool sameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void SmoothFollow::start() {
    startGame = 0;
    if (carrot::Object* t = target.get()) hei = t->transform().position().y;
}

void SmoothFollow::lateUpdate() {
    if (startGame != 1) {
        startGame = carrot::Prefs::getInt(PrefKeys::StartGame);
        return;
    }
    carrot::Object* t = target.get();
    if (!t) return;
    if (carrot::Prefs::getInt(PrefKeys::glider) == 1) {
        heightDamping = kGliderDamping;
    } else if (heightDamping != 1.0f && !isInvoking("ResetValue")) {
        // Asking again every frame would only pile up calls that all set the same value.
        invoke("ResetValue", 2.0f, [this] { ResetValue(); });
    }
    carrot::Transform& cam = transform();
    tilt(cam);
    glm::vec3 targetPos = t->transform().position();
    hei = targetPos.y;
    glm::vec3 p = cam.position();
    float y = lerp(p.y, hei + height, heightDamping * carrot::Time::deltaTime());
    float x = lerp(p.x, targetPos.x, kSideEase);
    cam.setPosition(glm::vec3(x, y, targetPos.z - distance));
}

void SmoothFollow::tilt(carrot::Transform& cam) {
    // The eased angles are a function of the rotation alone: once easing them gives back the rotation the
    // camera has, every later frame would do the same, until something else turns the camera.
    const glm::quat world = cam.rotation(), local = cam.localRotation();
    if (settled_ && sameBits(world, settledWorld_) && sameBits(local, settledLocal_)) return;
    glm::vec3 e = cam.eulerAngles();
    cam.setEulerAngles(glm::vec3(lerp(e.x, kPitch, kSideEase), lerp(e.y, 0.0f, kSideEase), lerp(e.z, 0.0f, kSideEase)));
    settled_ = sameBits(cam.localRotation(), local);
    settledWorld_ = world;
    settledLocal_ = local;
}

void SmoothFollow::ResetValue() { heightDamping = 1.0f; }

}  // namespace game
