#include "harness/Autoplayer.h"

#include <memory>

#include "engine/app/App.h"
#include "engine/core/World.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/run/gamemanager.h"
#include "game/screens/FirstRunHints.h"

namespace game {
namespace {

constexpr float kSwipeLength = 0.15f;   // of the screen width, as the harness's scripted swipe
constexpr float kCloseAdAfter = 5.0f;   // a test ad that does not close by itself is closed by hand

}  // namespace

void Autoplayer::attach(carrot::App& app, Settings settings) {
    auto player = std::make_shared<Autoplayer>(app.world(), settings);
    app.harness().autoplay = [player] { player->frame(); };
}

bool Autoplayer::runIsLive() const {
    return gamemanager::runBunny && !gamemanager::gamefailed && !gamemanager::gamepaused;
}

void Autoplayer::frame() {
    const bool live = runIsLive();
    liveFor_ = live ? liveFor_ + world_.clock().deltaTime : 0.0;
    if (!gesture_.empty()) {
        const Touch t = gesture_.front();
        gesture_.erase(gesture_.begin());
        switch (t.kind) {
        case Touch::Kind::Down: carrot::Input::pointerDown(t.at.x, t.at.y); break;
        case Touch::Kind::MoveUp:
            carrot::Input::pointerMove(t.at.x, t.at.y);
            carrot::Input::pointerUp(t.at.x, t.at.y);
            break;
        case Touch::Kind::Up: carrot::Input::pointerUp(t.at.x, t.at.y); break;
        case Touch::Kind::Wait: break;
        }
        return;
    }
    if (live) {
        if (settings_.lapseAfter <= 0.0f || liveFor_ < settings_.lapseAfter) steer();
        return;
    }
    eyes_.forget();
    if (answerHint()) return;
    pressButtons();
}

bool Autoplayer::answerHint() {
    const FirstRunHints* h = hints_.get(world_, true);
    if (!h || !h->isActiveAndEnabled()) return false;
    // It reads the hint on the screen and does what it says.
    for (SwipeDirection d : {SwipeDirection::Left, SwipeDirection::Right, SwipeDirection::Up, SwipeDirection::Down})
        if (h->answers(d)) {
            swipe(d);
            return true;
        }
    return false;
}

carrot::Button* Autoplayer::visible(const char* operation) const {
    carrot::UiSystem* ui = world_.system<carrot::UiSystem>();
    if (!ui) return nullptr;
    carrot::Button* b = ui->topmostButton(operation);
    if (!b) return nullptr;
    // Only a button that a tap at its middle would reach: one under another panel or an ad is not there.
    const glm::vec2 c = carrot::UiRect::screenRectOf(b->object()).center();
    return ui->buttonAt(c) == b ? b : nullptr;
}

void Autoplayer::pressButtons() {
    const double now = world_.clock().time;
    const char* want = nullptr;
    carrot::Button* b = nullptr;
    if ((b = visible("ReviveBtn"))) {
        want = "ReviveBtn";
        if (reviveTaps_ >= kReviveTries) {
            // The video did not come: decline, as a person would after trying twice.
            b = visible("CancelBtn");
            want = b ? "CancelBtn" : nullptr;
        }
    } else {
        reviveTaps_ = 0;
        const char* over = (gameOvers_ + 1) % kMenuEvery == 0 ? "MenuBtn" : "RestartBtn";
        // A visit to the shop comes before the start button on the start screen.
        for (const char* op : {shopper_.next(world_), over, "RestartBtn", "GameStartBtn", "ResumeBtn", "CloseTestAd"})
            if (op && (b = visible(op))) {
                want = op;
                break;
            }
    }
    if (!want) {
        waitingFor_.clear();
        return;
    }
    if (waitingFor_ != want) {
        waitingFor_ = want;
        upSince_ = now;
    }
    const float settle = waitingFor_ == "CloseTestAd" ? kCloseAdAfter : kSettle;
    if (now - upSince_ < settle) return;
    if (lastTapped_ == want && now - lastTapTime_ < kRetapAfter && !shopper_.lastPressWorked()) return;
    if (waitingFor_ == "ReviveBtn") ++reviveTaps_;
    if (waitingFor_ == "RestartBtn" || waitingFor_ == "MenuBtn") ++gameOvers_;
    lastTapped_ = want;
    lastTapTime_ = now;
    tap(*b);
}

void Autoplayer::tap(const carrot::Button& b) {
    const glm::vec2 c = carrot::UiRect::screenRectOf(b.object()).center();
    carrot::Input::pointerDown(c.x, c.y);
    gesture_.push_back({Touch::Kind::Up, c});
    for (int i = 0; i < kWatchFrames; ++i) gesture_.push_back({Touch::Kind::Wait, c});
}

void Autoplayer::steer() {
    waitingFor_.clear();
    if (!physics_) physics_ = world_.system<carrot::PhysicsWorld>();
    // A frame that followed no physics step shows the road as the last look saw it.
    const uint64_t steps = physics_ ? physics_->steps() : static_cast<uint64_t>(world_.clock().frameCount);
    if (steps == lookedAt_) return;
    lookedAt_ = steps;
    eyes_.look(world_, sight_);  // every step, so that it sees how the cars drive
    if (rest_ > 0) {
        --rest_;
        return;
    }
    if (!sight_.runner) return;
    MovePlanner::Choice c = planner_.choose(sight_);
    if (c.now != SwipeDirection::Null) swipe(c.now);
    else if (c.safe) rest_ = kRestAfterCalm;
}

void Autoplayer::swipe(SwipeDirection d) {
    const float w = static_cast<float>(carrot::Display::width());
    const float h = static_cast<float>(carrot::Display::height());
    // Low in the middle of the screen, where a thumb rests and no button of the run sits.
    const glm::vec2 from(w * 0.5f, h * 0.3f);
    const float len = w * kSwipeLength;
    glm::vec2 delta(0.0f);
    switch (d) {
    case SwipeDirection::Left: delta = {-len, 0.0f}; break;
    case SwipeDirection::Right: delta = {len, 0.0f}; break;
    case SwipeDirection::Up: delta = {0.0f, len}; break;
    case SwipeDirection::Down: delta = {0.0f, -len}; break;
    case SwipeDirection::Null: return;
    }
    carrot::Input::pointerDown(from.x, from.y);
    gesture_.push_back({Touch::Kind::MoveUp, from + delta});
    for (int i = 0; i < kWatchFrames; ++i) gesture_.push_back({Touch::Kind::Wait, from});
}

}  // namespace game
