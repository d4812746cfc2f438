#include "game/progress/CarrotBank.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/PrefStore.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/shared/PrefKeys.h"

namespace game {

int32_t CarrotBank::balance() { return std::max(0, carrot::Prefs::getInt(PrefKeys::BankedCarrots)); }

int32_t CarrotBank::plus(int32_t carrots) {
    // Summed in 64 bits, so a balance near the int32 maximum clamps instead of overflowing.
    const int64_t sum = static_cast<int64_t>(balance()) + carrots;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

void CarrotBank::update() {
    const bool live = gamemanager::runBunny && !gamemanager::gamefailed && !gamemanager::gamepaused;
    if (wasLive_ && !live) deposit();
    wasLive_ = live;
}

// A game left in the middle of a run keeps what it collected.
void CarrotBank::onDestroy() { deposit(); }

void CarrotBank::deposit() {
    const int fresh = BunnyScript::carrotCount - banked_;
    if (fresh <= 0) return;
    carrot::Prefs::setInt(PrefKeys::BankedCarrots, plus(fresh));
    banked_ = BunnyScript::carrotCount;
}

}  // namespace game
