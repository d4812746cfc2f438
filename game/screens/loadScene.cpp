#include "game/screens/loadScene.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/BusyIndicator.h"
#include "game/ads/AdManager.h"
#include "game/screens/GameSceneIndex.h"

namespace game {

namespace {
// The shortest text that reads back as the same float: "0", "0.45", "0.9".
std::string shortest(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}
}  // namespace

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
        carrot::Log::write("Progress " + shortest(progress));
        show(progress);
        if (progress >= kHeld) {
            op_->allowSceneActivation = true;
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
    intgr = static_cast<int>(static_cast<double>(progress) * kPercentFactor);
    if (carrot::Text* t = m_Text.get()) t->text = std::to_string(intgr) + "%";
    if (carrot::Image* b = bar.get()) b->setFillAmount(static_cast<float>(static_cast<double>(progress) * kFillFactor));
}

}  // namespace game
