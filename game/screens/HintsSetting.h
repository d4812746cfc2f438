#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace carrot {
class AudioClip;
}

namespace game {

// The settings entry of the first-run hints: ticked while the next run will show them. Ticking it has the
// hints shown again in the next run; clearing it skips them.
class HintsSetting : public carrot::Component {
public:
    carrot::Ref<carrot::Image> check;

    void start() override;
    void HintsBtn();

private:
    void showState();
    std::shared_ptr<carrot::AudioClip> click_;
};

}  // namespace game
