#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Content.h"
#include "engine/core/Ref.h"
#include "game/progress/RunTally.h"
#include "game/shared/PowerUpFlags.h"

namespace game {

// One power-up's time as its first pending end sees it, on the game clock.
struct PowerUpTime {
    double pickedAt = 0.0;  // the pickup that scheduled that end
    double endsAt = 0.0;
    // The part of its time still to run at `now`, 0 to 1.
    float left(double now) const;
};

// On the runner: picks up carrots and the four power-ups, raises their flags and ends them on the game
// clock (so their time runs on while the game is paused).
class PowerUpsTrigger : public carrot::Component, public PowerUpFlags {
public:
    static constexpr float kDuration = 10.0f;
    static constexpr float kDoublerSteady = 8.0f;  // then Coin2XOff starts the blinking of the last seconds

    carrot::Prefab carrotFx;
    carrot::Ref<carrot::Object> shieldFx;
    carrot::Ref<carrot::Object> magnetFX;
    carrot::Ref<carrot::Animation> anim;
    std::vector<carrot::Prefab> gliderCarrots;
    std::shared_ptr<carrot::AudioClip> audioClip;
    std::shared_ptr<carrot::AudioClip> powerUpsSound;

    void start() override;
    void onTriggerEnter(carrot::Collider& c) override;

    // The power-up's first pending end with the pickup that scheduled it (none when no end is pending).
    // A second pickup schedules a second end and leaves the first one where it was.
    std::optional<PowerUpTime> pendingEnd(PowerUp p) const;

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
    void countPickup(int RunTally::*kind);  // in the world's tally
};

}  // namespace game
