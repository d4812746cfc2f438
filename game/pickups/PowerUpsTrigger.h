#pragma once
#include <memory>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Content.h"
#include "engine/core/Ref.h"

namespace game {

// On the runner: picks up carrots and the four power-ups, raises their flags and ends them on the game
// clock (so their time runs on while the game is paused).
class PowerUpsTrigger : public carrot::Component {
public:
    // One copy per process, read across the run.
    static bool magnet;
    static bool coinDoubler;
    static bool shield;
    static bool glider;

    static constexpr float kDuration = 10.0f;

    carrot::Prefab carrotFx;
    carrot::Ref<carrot::Object> shieldFx;
    carrot::Ref<carrot::Object> magnetFX;
    carrot::Ref<carrot::Animation> anim;
    std::vector<carrot::Prefab> gliderCarrots;
    std::shared_ptr<carrot::AudioClip> audioClip;
    std::shared_ptr<carrot::AudioClip> powerUpsSound;

    void start() override;
    void onTriggerEnter(carrot::Collider& c) override;

    void offMagnet();
    void Coin2XOff();
    void BlinkCoin();
    void offCoin2X();
    void OffShield();
    void OffGlider();

    static void resetStatics();

private:
    void play(const char* clip);
    void playSound(const std::shared_ptr<carrot::AudioClip>& clip);
    void setGravity(bool on);
};

}  // namespace game
