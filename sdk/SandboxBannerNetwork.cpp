/*
 * Creates banner and interstitial objects that act out an ad's life with test views. A load takes
 * its fill draw at once and posts the answer for later; the answer updates the object's flags, is
 * written to the Core's record and then raised as an event. The object belongs to whoever asked
 * for it: posted answers and view callbacks hold only weak pointers, so dropping the last
 * reference dismisses its strip or full-screen view and silences answers still on their way. Both
 * classes must be made with make_shared, since weak_from_this() yields nothing otherwise.
 */
#include "sdk/SandboxBannerNetwork.h"

#include "sdk/SandboxCore.h"
#include "sdk/TestAdView.h"

namespace sdk {

using carrot::Json;
using game::AdEventArgs;

namespace {

constexpr const char* kNoFill = "No fill";
constexpr glm::vec4 kBannerColor{0.85f, 0.45f, 0.1f, 1.0f};

Json extrasOf(const game::AdRequest& r) {
    Json j = Json::object();
    for (auto& [k, v] : r.extras) j[k] = v;
    return j;
}

const char* sizeName(game::AdSize s) {
    switch (s) {
    case game::AdSize::Banner: return "Banner";
    case game::AdSize::MediumRectangle: return "MediumRectangle";
    case game::AdSize::IABBanner: return "IABBanner";
    case game::AdSize::Leaderboard: return "Leaderboard";
    case game::AdSize::SmartBanner: return "SmartBanner";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// Reference pixels; the smart banner spans the screen.
glm::vec2 pixelsOf(game::AdSize s) {
    switch (s) {
    case game::AdSize::Banner: return {320, 50};
    case game::AdSize::MediumRectangle: return {300, 250};
    case game::AdSize::IABBanner: return {468, 60};
    case game::AdSize::Leaderboard: return {728, 90};
    // The zero width is a marker: refresh() tests px.x == 0 and passes the result to showStrip as
    // its full-width flag.
    case game::AdSize::SmartBanner: return {0, 50};
    }
    return {320, 50};
}

// Fractions of the screen from the bottom left corner, so TopRight is (1, 1) and Bottom is (0.5,
// 0). The fallback equals Bottom.
glm::vec2 anchorOf(game::AdPosition p) {
    switch (p) {
    case game::AdPosition::Top: return {0.5f, 1.0f};
    case game::AdPosition::Bottom: return {0.5f, 0.0f};
    case game::AdPosition::TopLeft: return {0.0f, 1.0f};
    case game::AdPosition::TopRight: return {1.0f, 1.0f};
    case game::AdPosition::BottomLeft: return {0.0f, 0.0f};
    case game::AdPosition::BottomRight: return {1.0f, 0.0f};
    case game::AdPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0.0f};
}

// Three flags drive the banner: loaded_ and visible_ decide together whether the strip is up, and
// opened_ marks the page behind it. Every change of the first two is followed by refresh(), which
// brings the strip in line. The serial name is taken once in the constructor, so repeated loads of
// one banner share it in the record.
class BannerView : public game::IBannerView, public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::shared_ptr<Core> core, std::string unit, game::AdSize size, game::AdPosition position)
        : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position), ad_(core_->nextAd("banner")) {
        core_->request(Net::Banner, ad_, "create",
                       {{"id", unit_}, {"size", sizeName(size)}, {"position", static_cast<int>(position)}});
    }
    ~BannerView() override { takeDown(); }

    void loadAd(const game::AdRequest& request) override {
        core_->request(Net::Banner, ad_, "load", {{"extras", extrasOf(request)}});
        // Only the newest load may answer. Two loads in a row get 1 and 2; when the first answer
        // arrives, gen_ is 2, so it is dropped without a record or an event.
        int gen = ++gen_;
        // Drawn now and not in the callback, so the order of draws follows the order of loads
        // whatever the latency.
        bool filled = core_->fills(Net::Banner);
        core_->post(core_->latency(Net::Banner), [w = weak_from_this(), gen, filled] {
            auto self = w.lock();
            if (!self || self->gen_ != gen) return;
            if (filled) {
                // Nothing sets this back to false, so a later load that fails leaves a strip
                // already on screen where it is.
                self->loaded_ = true;
                // The answer is recorded before the event is raised, so requests a handler makes
                // come after it in the record.
                self->core_->answer(Net::Banner, self->ad_, "loaded");
                self->refresh();
                self->events.OnAdLoaded.raise(self.get(), AdEventArgs{});
            } else {
                self->core_->answer(Net::Banner, self->ad_, "failed", {{"error", kNoFill}});
                self->events.OnAdFailedToLoad.raise(self.get(), AdEventArgs{kNoFill});
            }
        });
    }
    void show() override {
        core_->request(Net::Banner, ad_, "show");
        visible_ = true;
        refresh();
    }
    void hide() override {
        core_->request(Net::Banner, ad_, "hide");
        visible_ = false;
        refresh();
    }

private:
    // A banner is on the screen while it is loaded and not hidden.
    void refresh() {
        bool want = loaded_ && visible_;
        // With a strip already up a reload changes nothing on screen; a second strip would leave
        // the first one without an owner.
        if (want && !strip_) {
            glm::vec2 px = pixelsOf(size_);
            TestAdView* v = showStrip(*core_, std::string("Test banner ") + sizeName(size_), anchorOf(position_), px,
                                      px.x == 0.0f, kBannerColor);
            // strip_ stays empty when no view could be made, so the next refresh() tries again.
            if (!v) return;
            // A strong pointer here would let the view keep its banner alive, and the destructor
            // that takes the strip down would have to wait for the view.
            v->onClick = [w = weak_from_this()] {
                if (auto self = w.lock()) self->open();
            };
            strip_ = carrot::Ref<TestAdView>(v);
        } else if (!want) {
            takeDown();
        }
    }
    void takeDown() {
        if (TestAdView* v = strip_.get()) v->dismiss();
        strip_.reset();
    }
    // A pressed banner opens the advertiser's test page over the game; closing it comes back.
    void open() {
        // Further presses are ignored until the page has ended, so one banner has at most one page
        // open.
        if (opened_) return;
        core_->answer(Net::Banner, ad_, "opened");
        FullScreenSpec spec =
            interstitialSpec(core_->settings(), "Test advertiser", "banner network: the page behind a banner", kBannerColor);
        spec.clickable = false;
        TestAdView* v = showFullScreen(*core_, spec);
        if (!v) return;
        // Set only once there is a view, because onEnd is what clears it; set earlier, a failed
        // showing would block every later press.
        opened_ = true;
        v->onEnd = [w = weak_from_this()](AdEnd) {
            auto self = w.lock();
            if (!self) return;
            self->opened_ = false;
            self->core_->answer(Net::Banner, self->ad_, "closed");
            self->events.OnAdClosed.raise(self.get(), AdEventArgs{});
        };
        events.OnAdOpening.raise(this, AdEventArgs{});
    }

    // Must stay declared before ad_: members are initialised in declaration order, and ad_ takes
    // its name through core_.
    std::shared_ptr<Core> core_;
    std::string unit_;
    game::AdSize size_;
    game::AdPosition position_;
    std::string ad_;
    int gen_ = 0;
    bool loaded_ = false;
    bool visible_ = true;  // a loaded banner shows until it is hidden
    bool opened_ = false;
    carrot::Ref<TestAdView> strip_;
};

// One object can be loaded and shown many times, but each fill pays for one show. destroy() is
// final: no method clears destroyed_, and later calls are still recorded but load and show
// nothing.
class Interstitial : public game::IInterstitialAd, public std::enable_shared_from_this<Interstitial> {
public:
    Interstitial(std::shared_ptr<Core> core, std::string unit)
        : core_(std::move(core)), unit_(std::move(unit)), ad_(core_->nextAd("interstitial")) {
        core_->request(Net::Banner, ad_, "create", {{"id", unit_}});
    }
    ~Interstitial() override {
        if (TestAdView* v = view_.get()) v->dismiss();
    }

    void loadAd(const game::AdRequest& request) override {
        core_->request(Net::Banner, ad_, "load", {{"extras", extrasOf(request)}});
        if (destroyed_) return;
        // A new load gives up the ad already held, so isLoaded() says false until the new answer
        // comes, and stays false if that answer is no fill.
        loaded_ = false;
        int gen = ++gen_;
        bool filled = core_->fills(Net::Banner);
        core_->post(core_->latency(Net::Banner), [w = weak_from_this(), gen, filled] {
            auto self = w.lock();
            if (!self || self->gen_ != gen || self->destroyed_) return;
            if (filled) {
                self->loaded_ = true;
                self->core_->answer(Net::Banner, self->ad_, "loaded");
                self->events.OnAdLoaded.raise(self.get(), AdEventArgs{});
            } else {
                self->core_->answer(Net::Banner, self->ad_, "failed", {{"error", kNoFill}});
                self->events.OnAdFailedToLoad.raise(self.get(), AdEventArgs{kNoFill});
            }
        });
    }
    bool isLoaded() const override {
        // Each poll goes into the record with its result, so a game that asks every frame fills
        // the record quickly.
        core_->request(Net::Banner, ad_, "isLoaded", {{"result", loaded_}});
        return loaded_;
    }
    void show() override {
        core_->request(Net::Banner, ad_, "show");
        if (!loaded_ || destroyed_) {
            core_->answer(Net::Banner, ad_, "not shown", {{"error", destroyed_ ? "destroyed" : "not loaded"}});
            return;
        }
        // Spent before the view is made, so it is used up even when showFullScreen returns null,
        // and a second show() needs a new load.
        loaded_ = false;  // one show per load
        TestAdView* v =
            showFullScreen(*core_, interstitialSpec(core_->settings(), "Test interstitial", "banner network", kBannerColor));
        if (!v) return;
        view_ = carrot::Ref<TestAdView>(v);
        auto w = weak_from_this();
        v->onEnd = [w](AdEnd how) {
            auto self = w.lock();
            // destroy() sets destroyed_ before it dismisses the view, so an end that arrives from
            // then on is neither recorded nor raised.
            if (!self || self->destroyed_) return;
            self->core_->answer(Net::Banner, self->ad_, "closed", {{"how", adEndName(how)}});
            self->events.OnAdClosed.raise(self.get(), AdEventArgs{});
        };
        v->onClick = [w] {
            auto self = w.lock();
            if (!self || self->destroyed_) return;
            self->core_->answer(Net::Banner, self->ad_, "left application");
            self->events.OnAdLeavingApplication.raise(self.get(), AdEventArgs{});
        };
        // Posted even with no delay, so OnAdOpening comes after show() has returned and not inside
        // the game's own call.
        core_->post(0.0, [w] {
            auto self = w.lock();
            if (!self || self->destroyed_) return;
            self->core_->answer(Net::Banner, self->ad_, "opened");
            self->events.OnAdOpening.raise(self.get(), AdEventArgs{});
        });
    }
    void destroy() override {
        core_->request(Net::Banner, ad_, "destroy");
        destroyed_ = true;
        loaded_ = false;
        // Makes the number held by a load still under way out of date.
        ++gen_;
        if (TestAdView* v = view_.get()) v->dismiss();
        view_.reset();
    }

private:
    std::shared_ptr<Core> core_;
    std::string unit_;
    std::string ad_;
    int gen_ = 0;
    bool loaded_ = false;
    bool destroyed_ = false;
    carrot::Ref<TestAdView> view_;
};

}  // namespace

// The network keeps no list of what it creates, so the caller must hold the returned pointer for
// as long as the ad should live.
std::shared_ptr<game::IBannerView> SandboxBannerNetwork::createBannerView(const std::string& unitId, game::AdSize size,
                                                                          game::AdPosition position) {
    return std::make_shared<BannerView>(core_, unitId, size, position);
}

std::shared_ptr<game::IInterstitialAd> SandboxBannerNetwork::createInterstitial(const std::string& unitId) {
    return std::make_shared<Interstitial>(core_, unitId);
}

}  // namespace sdk
