/*
 * Waits half a second, then loads the game scene with the switch held back and reports the
 * progress every frame. At 0.9 the switch is allowed and the ad layer is asked for its ad, after
 * which the loop runs on until the load is done.
 */
#include "game/screens/loadScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Number.h"
#include "engine/ui/BusyIndicator.h"
#include "game/ads/AdManager.h"
#include "game/screens/GameSceneIndex.h"

namespace game {

void loadScene::start() { loadLevel(); }

void loadScene::loadLevel() {
    carrot::BusyIndicator::setStyle(carrot::BusyIndicator::Style::InverseSmall);
    carrot::BusyIndicator::start();
    startCoroutine(loading());
}

carrot::Task loadScene::loading() {
    co_await carrot::seconds(kWaitBeforeLoad);
    carrot::SceneManager* scenes = world().scenes();
    if (!scenes) co_return;
    op_ = scenes->loadAsync(kGameSceneIndex);
    op_->allowSceneActivation = false;
    while (!op_->isDone) {
        const float progress = op_->progress;
        carrot::Log::write("Progress " + carrot::shortestText(progress));
        show(progress);
        if (progress >= kHeld) {
            op_->allowSceneActivation = true;
            // Several frames can pass between allowing the switch and isDone, so this flag keeps
            // the ad to one request.
            if (!once) {
                once = true;
                // The switch goes on underneath whatever the ad shows.
                if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(kLoadingAdSequence);
            }
        }
        co_await carrot::nextFrame();
    }
}

void loadScene::show(float progress) {
    // The cast drops the fraction: 0.9 gives 100.89 and reads 100%, 0.45 gives 50.4 and reads 50%.
    intgr = static_cast<int>(static_cast<double>(progress) * kPercentFactor);
    if (carrot::Text* t = m_Text.get()) t->text = std::to_string(intgr) + "%";
    if (carrot::Image* b = bar.get()) b->setFillAmount(static_cast<float>(static_cast<double>(progress) * kFillFactor));
}

}  // namespace game
