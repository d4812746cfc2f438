#pragma once
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// The follow camera of the run: waits for the intro's hand-over, then stays `distance` behind the
// target along z, easing sideways, in height and in pitch.
class SmoothFollow : public carrot::Component {
public:
    carrot::Ref<carrot::Object> target;
    float distance = 10.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;
    float hei = 0.0f;
    int startGame = 0;

    static constexpr float kSideEase = 0.05f;  // of the remaining gap per frame, not per second
    static constexpr float kPitch = 17.5f;
    static constexpr float kGliderDamping = 10.0f;

    void start() override;
    void lateUpdate() override;

    void ResetValue();

private:
    void tilt(carrot::Transform& cam);

    // The rotation (world and local) at which easing the tilt last changed nothing.
    bool settled_ = false;
    glm::quat settledWorld_{1.0f, 0.0f, 0.0f, 0.0f}, settledLocal_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
