/*
 * Answers the offerwall calls of the game with test ads: the core decides whether a load fills and
 * how long it takes, and delayed answers come back through its post(). A filled load goes into
 * slot_, which showAd() empties, while the splash and the two banners bypass the slot. Posted work
 * and view callbacks hold only a weak pointer to the network, so they do nothing once it is gone.
 * That needs the network to be owned by a shared_ptr.
 */
#include "sdk/SandboxOfferwallNetwork.h"

#include "sdk/SandboxCore.h"
#include "sdk/TestAdView.h"

namespace sdk {

using game::OfferwallAdMode;
using game::OfferwallBannerPosition;

namespace {
constexpr glm::vec4 kColor{0.9f, 0.75f, 0.15f, 1.0f};
const char* modeName(OfferwallAdMode m) { return m == OfferwallAdMode::OFFERWALL ? "offerwall" : "automatic"; }
const char* positionName(OfferwallBannerPosition p) { return p == OfferwallBannerPosition::TOP ? "top" : "bottom"; }
}  // namespace

SandboxOfferwallNetwork::~SandboxOfferwallNetwork() {
    // Dismissing a view does not run its onEnd, so no listener hears that an ad was hidden when
    // the network goes away.
    for (auto* r : {&view_, &splash_, &top_, &bottom_})
        if (TestAdView* v = r->get()) v->dismiss();
}

void SandboxOfferwallNetwork::init() {
    core_->request(Net::Offerwall, "", "init");
    // Only load() looks at this flag; the splash and the banners work without it.
    initialized_ = true;
}

void SandboxOfferwallNetwork::showSplash() {
    core_->request(Net::Offerwall, "", "show splash");
    // One splash at a time: a second call while it is up changes nothing, but one that has ended
    // does not block the next.
    if (TestAdView* v = splash_.get(); v && !v->ended()) return;
    // A splash is an ad like any other: with nothing to fill it the start-up screens stay in view.
    if (!core_->fills(Net::Offerwall)) {
        core_->answer(Net::Offerwall, "", "splash failed", {{"error", "No fill"}});
        return;
    }
    FullScreenSpec spec;
    spec.title = "Test splash";
    spec.subtitle = "offerwall network";
    spec.color = kColor;
    spec.timeout = kSplashSeconds;  // the splash keeps its own time, whatever the autoclose setting
    spec.clickable = false;
    TestAdView* v = showFullScreen(*core_, spec);
    if (!v) return;
    splash_ = carrot::Ref<TestAdView>(v);
    // The ad's name is taken only once the screen is up, so a splash that fails is answered with
    // an empty one.
    std::string ad = core_->nextAd("splash");
    core_->answer(Net::Offerwall, ad, "shown");
    v->onEnd = [w = weak_from_this(), ad](AdEnd how) {
        if (auto self = w.lock()) self->core_->answer(Net::Offerwall, ad, "closed", {{"how", adEndName(how)}});
    };
}

void SandboxOfferwallNetwork::setVideoListener(std::shared_ptr<game::IVideoListener> listener) {
    core_->request(Net::Offerwall, "", "set video listener");
    // Held weakly: the game must keep its listener alive, or a completed video is reported to the
    // core alone.
    videoListener_ = listener;
}

void SandboxOfferwallNetwork::loadAd() { load(OfferwallAdMode::AUTOMATIC, {}, false); }

void SandboxOfferwallNetwork::loadAd(OfferwallAdMode mode, std::shared_ptr<game::IAdEventListener> listener) {
    load(mode, listener, true);
}

// Shared by both loadAd() forms. The flag tells the core whether the caller used the form with a
// listener, which an empty weak pointer could not show later.
void SandboxOfferwallNetwork::load(OfferwallAdMode mode, std::weak_ptr<game::IAdEventListener> listener,
                                   bool withListener) {
    std::string ad = core_->nextAd(mode == OfferwallAdMode::OFFERWALL ? "offerwall" : "ad");
    core_->request(Net::Offerwall, ad, "load", {{"mode", modeName(mode)}, {"listener", withListener}});
    // Decided when the load is asked for, not when it is answered: a load made before init() fails
    // even if init() runs before the answer. It is also answered with no latency.
    bool filled = initialized_ && core_->fills(Net::Offerwall);
    std::string error = initialized_ ? "No fill" : "not initialised";
    core_->post(initialized_ ? core_->latency(Net::Offerwall) : 0.0, [w = weak_from_this(), mode, listener, ad, filled, error] {
        auto self = w.lock();
        if (!self) return;
        if (filled) {
            // The last filled load wins, replacing an ad not yet shown; a failed load leaves the
            // slot as it was. The slot is set before the listener is told, so onReceiveAd() may
            // call showAd() straight away.
            self->slot_ = Loaded{mode, ad};
            self->core_->answer(Net::Offerwall, ad, "received");
            if (auto l = listener.lock()) l->onReceiveAd();
        } else {
            self->core_->answer(Net::Offerwall, ad, "failed", {{"error", error}});
            if (auto l = listener.lock()) l->onFailedToReceiveAd();
        }
    });
}

bool SandboxOfferwallNetwork::showAd() { return showAd(nullptr); }

// Returns whether a test ad went up; how it went on reaches the listener later through the
// callbacks set here.
bool SandboxOfferwallNetwork::showAd(std::shared_ptr<game::IAdDisplayListener> listener) {
    core_->request(Net::Offerwall, "", "show", {{"listener", listener != nullptr}});
    if (!slot_) {
        core_->answer(Net::Offerwall, "", "not shown", {{"error", "nothing loaded"}});
        return false;
    }
    // Copied out because emptying the slot destroys the original. One load pays for one show: a
    // second showAd() without a new load returns false.
    Loaded loaded = *slot_;
    slot_.reset();
    FullScreenSpec spec;
    if (loaded.mode == OfferwallAdMode::OFFERWALL) {
        spec = interstitialSpec(core_->settings(), "Test offerwall", "offerwall network: test offers", kColor);
        // With lines set, the screen shows these rows in place of the coloured picture.
        spec.lines = {"Try Test Game A", "Watch a test video", "Answer a test survey", "Install Test App B"};
    } else {
        spec = videoSpec(core_->settings(), "Test video ad", "offerwall network", kColor, false);
    }
    TestAdView* v = showFullScreen(*core_, spec);
    if (!v) return false;
    view_ = carrot::Ref<TestAdView>(v);
    // The view's callbacks outlive this call, so they hold the listener weakly and leave its
    // lifetime to the game.
    std::weak_ptr<game::IAdDisplayListener> l = listener;
    std::string ad = loaded.ad;
    core_->answer(Net::Offerwall, ad, "shown");
    // A video that finished gives onVideoCompleted() first and adHidden() second; a skipped or
    // failed one gives adHidden() alone. An offerwall has no completion, however it ends.
    v->onEnd = [w = weak_from_this(), l, ad, video = loaded.mode == OfferwallAdMode::AUTOMATIC](AdEnd how) {
        auto self = w.lock();
        if (!self) return;
        self->core_->answer(Net::Offerwall, ad, "hidden", {{"how", adEndName(how)}});
        if (video && how == AdEnd::Finished) {
            self->core_->answer(Net::Offerwall, ad, "video completed");
            if (auto vl = self->videoListener_.lock()) vl->onVideoCompleted();
        }
        if (auto d = l.lock()) d->adHidden();
    };
    v->onClick = [w = weak_from_this(), l, ad] {
        auto self = w.lock();
        if (!self) return;
        self->core_->answer(Net::Offerwall, ad, "clicked");
        if (auto d = l.lock()) d->adClicked();
    };
    core_->post(0.0, [w = weak_from_this(), l, ad] {
        auto self = w.lock();
        if (!self) return;
        self->core_->answer(Net::Offerwall, ad, "displayed");
        if (auto d = l.lock()) d->adDisplayed();
    });
    return true;
}

// Gives a reference to the member itself, so that callers can replace or clear the banner held
// there.
carrot::Ref<TestAdView>& SandboxOfferwallNetwork::bannerAt(OfferwallBannerPosition p) {
    return p == OfferwallBannerPosition::TOP ? top_ : bottom_;
}

void SandboxOfferwallNetwork::addBanner(game::OfferwallBannerType, OfferwallBannerPosition position) {
    std::string ad = core_->nextAd("banner");
    core_->request(Net::Offerwall, ad, "add banner", {{"position", positionName(position)}});
    int slot = position == OfferwallBannerPosition::TOP ? 0 : 1;
    // Each add or remove at a position raises its number, and an answer counts only if the number
    // is still its own. Add at the top (1) then remove (2): the late answer carries 1, finds 2 and
    // shows nothing. Of two quick adds only the second can show.
    int gen = ++bannerGen_[slot];
    bool filled = core_->fills(Net::Offerwall);
    core_->post(core_->latency(Net::Offerwall), [w = weak_from_this(), position, slot, gen, filled, ad] {
        auto self = w.lock();
        if (!self || self->bannerGen_[slot] != gen) return;
        if (!filled) {
            self->core_->answer(Net::Offerwall, ad, "banner failed", {{"error", "No fill"}});
            return;
        }
        auto& ref = self->bannerAt(position);
        // The old banner goes only when its successor has filled, so a failed load leaves it in
        // place.
        if (TestAdView* old = ref.get()) old->dismiss();
        // A height of 1 is the top edge and 0 the bottom; showStrip() uses the same point as
        // pivot, which keeps the strip inside that edge.
        glm::vec2 anchor = position == OfferwallBannerPosition::TOP ? glm::vec2(0.5f, 1.0f) : glm::vec2(0.5f, 0.0f);
        TestAdView* v = showStrip(*self->core_, "Test offerwall banner", anchor, {320, 50}, false, kColor);
        if (!v) return;
        ref = carrot::Ref<TestAdView>(v);
        self->core_->answer(Net::Offerwall, ad, "banner shown");
        v->onClick = [w, ad] {
            if (auto s = w.lock()) s->core_->answer(Net::Offerwall, ad, "clicked");
        };
    });
}

void SandboxOfferwallNetwork::removeBanner(OfferwallBannerPosition position) {
    core_->request(Net::Offerwall, "", "remove banner", {{"position", positionName(position)}});
    // Raised even when no banner is up, which cancels one still loading.
    ++bannerGen_[position == OfferwallBannerPosition::TOP ? 0 : 1];
    auto& ref = bannerAt(position);
    if (TestAdView* v = ref.get()) v->dismiss();
    ref.reset();
}

}  // namespace sdk
