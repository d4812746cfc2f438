#pragma once
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// On every panel that is ever hidden: plays the panel's hide animation, then deactivates the panel.
// The panel's animator has an integer parameter "Anim": 1 shown, 0 hide.
class PanelDeactiveScript : public carrot::Component {
public:
    carrot::Ref<carrot::Animator> anim;

    static constexpr float kHideTime = 0.45f;

    void start() override;
    void DeActivateAnim();
    void DisablePanel();

private:
    carrot::Animator* animator();
};

}  // namespace game
