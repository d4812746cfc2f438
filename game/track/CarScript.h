#pragma once
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// On each car: drives it along its own backward axis once the runner is near, and tells its animator
// whether the runner is in the car's lane band.
class CarScript : public carrot::Component {
public:
    carrot::Ref<carrot::Object> player;
    int speedChanger = 1;
    carrot::Ref<carrot::Animator> anim;

    static constexpr float kStep = 0.05f;        // per physics step, times speedChanger
    static constexpr float kDriveAhead = 19.5f;  // the car drives while the runner is closer than this
    static constexpr float kWatchAhead = 15.5f;  // and watches the runner's lane from this close

    enum class Band { None, Left, Centre, Right };
    static Band bandOf(float x);

    void start() override;
    void fixedUpdate() override;
};

}  // namespace game
