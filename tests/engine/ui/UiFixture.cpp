#include "UiFixture.h"

#include "engine/core/Registry.h"
#include "engine/ui/BusyIndicator.h"
#include "engine/display/Display.h"

namespace uitest {

void PointerWatcher::update() {
    using carrot::Input;
    glm::vec2 p = Input::pointerPosition();
    // The cast cuts the fraction, so (295.7, 455.2) is recorded as "down 295 455".
    std::string at = " " + std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    if (Input::pointerWentDown()) seen.push_back("down" + at);
    if (Input::pointerWentUp()) seen.push_back("up" + at);
    if (Input::keyWentUp(carrot::Key::Escape)) heardBack = true;
}

void registerTestTypes() {
    // Every test's set-up comes through here; the flag limits registration to the first.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = carrot::Registry::instance();
    r.component<Counter>("UiTestCounter").operation("Hit", &Counter::Hit).operation("Other", &Counter::Other);
    r.component<PointerWatcher>("UiTestPointerWatcher");
}

void UiTest::SetUp() {
    registerTestTypes();
    carrot::Display::setSize(540, 960);
    carrot::Display::reset();
    carrot::BusyIndicator::stop();
    carrot::BusyIndicator::setStyle(carrot::BusyIndicator::Style::Large);
}

void UiTest::TearDown() {
    carrot::Display::setSize(540, 960);
    carrot::Input::reset();
    carrot::Display::reset();
    carrot::BusyIndicator::stop();
}

}  // namespace uitest
