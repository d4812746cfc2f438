#include "support/AutoplayedLaunch.h"

#include <filesystem>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/RunFixture.h"
#include "harness/GameHarness.h"
#include "sdk/Sandbox.h"

namespace testing_support {

AutoplayedLaunch::AutoplayedLaunch() {
    gametest::resetRunStatics();
    carrot::Input::reset();
    registerAllTypes();
    carrot::Content::setRoot(std::filesystem::path(CARROT_SOURCE_DIR) / "content");
    carrot::Log::clear();
}

AutoplayedLaunch::~AutoplayedLaunch() {
    app.reset();
    gametest::resetRunStatics();
    carrot::Input::reset();
}

void AutoplayedLaunch::launch(uint64_t seed, const std::string& ads, game::Autoplayer::Settings player) {
    carrot::AppOptions o;
    o.headless = true;
    o.seed = seed;
    o.ads = ads;
    o.autoplay = true;
    o.dataDir = (dir.path / "data").string();
    app = std::make_unique<carrot::App>(o);
    std::string error;
    ASSERT_TRUE(sdk::setupSandbox(*app, error)) << error;
    game::setupGame(*app);
    game::Autoplayer::attach(*app, player);
    app->scenes().loadList();
    app->scenes().switchTo(0);
}

void AutoplayedLaunch::runTo(double seconds) {
    while (app->world().clock().time < seconds) app->step(1.0f / 60.0f);
}

}  // namespace testing_support
