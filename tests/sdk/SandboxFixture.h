#pragma once
#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/platform/Platform.h"
#include "sdk/Sandbox.h"
#include "sdk/SandboxSettings.h"
#include "support/TestApp.h"

namespace sdktest {

inline sdk::SandboxSettings fixed(double fill, double latency, sdk::RewardEnd reward = sdk::RewardEnd::Finish,
                                  double autoclose = 0.0) {
    sdk::SandboxSettings s;
    s.fill = fill;
    s.latency = latency;
    s.reward = reward;
    s.autoclose = autoclose;
    return s;
}

// A headless app with the sandbox installed under fixed settings (fill 1, latency 0.5, no autoclose
// unless a test says otherwise).
class SandboxTest : public ::testing::Test {
protected:
    testing_support::TestApp app{7};
    sdk::Sandbox* sandbox = nullptr;

    sdk::Sandbox& install(const sdk::SandboxSettings& s = fixed(1.0, 0.5)) {
        sandbox = &sdk::setupSandbox(*app, s);
        return *sandbox;
    }
    carrot::World& world() { return app.world(); }
    double now() { return world().clock().time; }
    void frames(int n) { app.frames(n); }
    // Whole frames of 1/60 s until at least `s` more seconds have passed.
    void seconds(double s) {
        double until = now() + s - 1e-9;
        while (now() < until) app.frames(1);
    }
    bool press(const std::string& operation) { return carrot::Button::pressByOperation(world(), operation); }

    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto& it : world().ensureSystem<carrot::UiSystem>().collectDrawItems())
            if (it.kind == carrot::UiDrawItem::Kind::Text) {
                out.push_back(it.text);
                std::replace(out.back().begin(), out.back().end(), '\n', ' ');  // a wrapped label reads as its words
            }
        return out;
    }
    bool showing(const std::string& text) {
        for (auto& t : texts())
            if (t == text) return true;
        return false;
    }
    // Image rectangles drawn for the objects of that name.
    std::vector<carrot::ScreenRect> rectsOf(const std::string& objectName) {
        std::vector<carrot::ScreenRect> out;
        for (auto& it : world().ensureSystem<carrot::UiSystem>().collectDrawItems())
            if (it.kind == carrot::UiDrawItem::Kind::Image && it.source && it.source->name == objectName)
                out.push_back(it.rect);
        return out;
    }
    // The answers of the record, in order, as "network:answer".
    std::vector<std::string> answers() {
        std::vector<std::string> out;
        for (auto& e : sandbox->adsRecord())
            if (e.contains("answer")) out.push_back(e["network"].get<std::string>() + ":" + e["answer"].get<std::string>());
        return out;
    }
};

}  // namespace sdktest
