#pragma once
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// On the intro camera: once start is pressed, drives the camera's intro animator through its states,
// releases the runner 2.05 s and hands the view over 3.2 s after the move state is reached.
class CameraStartAnim : public carrot::Component {
public:
    carrot::Ref<carrot::Animator> anim;
    bool oneTime = false;

    static constexpr float kRunDelay = 2.05f;
    static constexpr float kHandOverDelay = 3.2f;
    static constexpr float kFieldOfView = 25.0f;

    void start() override;
    void update() override;

    void RunBunny();
    void ActiveCamera();
};

}  // namespace game
