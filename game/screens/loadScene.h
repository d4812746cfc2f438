#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// The loading scene: loads the game scene in the background behind the busy wheel, a percentage and
// a bar, and asks the ad layer once for its loading ad when the load is as far as it goes unswitched.
class loadScene : public carrot::Component {
public:
    carrot::Ref<carrot::Text> m_Text;  // the percentage
    carrot::Ref<carrot::Image> bar;    // the progress bar
    int intgr = 0;                     // the percentage last shown
    bool once = false;                 // the loading ad has been asked for

    // The load holds at this progress until the switch is allowed.
    static constexpr float kHeld = 0.9f;
    // 0.9 reads just above 100 % and fills the bar (the fill is clamped).
    static constexpr double kPercentFactor = 112.1;
    static constexpr double kFillFactor = 1.121;
    static constexpr float kWaitBeforeLoad = 0.5f;
    static constexpr int kLoadingAdSequence = 3;

    void start() override;
    void loadLevel();

    // The running background load; none before it begins.
    const std::shared_ptr<carrot::AsyncLoad>& operationForTest() const { return op_; }

private:
    carrot::Task loading();
    void show(float progress);
    std::shared_ptr<carrot::AsyncLoad> op_;
};

}  // namespace game
