#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"

namespace game {

// A plain loading bar, an alternative loading scene: loads the game scene in the background with the
// switch allowed at once and shows the progress as it is.
class LoadingScript : public carrot::Component {
public:
    std::shared_ptr<carrot::AsyncLoad> async;
    carrot::Ref<carrot::Image> loadingBar;

    void start() override;
    void update() override;
};

}  // namespace game
