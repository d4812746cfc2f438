#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// On an obstacle: removes it once the runner is 20 past it, and plays an impact sound, chosen by the
// type digit at index 6 of its name, when something on layer 8 runs into it.
// Spelt so on purpose: content/ names the component "HurdleDestory"; do not correct it.
class HurdleDestory : public carrot::Component {
public:
    carrot::Ref<carrot::Object> player;

    static constexpr float kBehind = 20.0f;
    static constexpr int kHitLayer = 8;

    void start() override;
    void update() override;
    void onCollisionEnter(const carrot::Collision& c) override;

    // The impact sound for a type digit, or nullptr for none.
    static const char* impactSound(char digit);
};

}  // namespace game
