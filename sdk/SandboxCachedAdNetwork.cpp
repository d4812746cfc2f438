/*
 * Keeps interstitials and rewarded videos in separate slots per location and shows them on
 * request. Caching moves a slot from empty to loading and, after the network's latency, to cached
 * or back to empty; showing empties it again. initialize() must come before cache calls, which are
 * refused otherwise. Each step goes into the Core's record, but the game hears only of rewarded
 * videos, through the complete and fail handlers; for interstitials it has to poll. Posted work
 * and view callbacks hold the network weakly, so they do nothing once it has gone.
 */
#include "sdk/SandboxCachedAdNetwork.h"

#include "sdk/SandboxCore.h"
#include "sdk/TestAdView.h"

namespace sdk {

namespace {
constexpr glm::vec4 kColor{0.15f, 0.65f, 0.35f, 1.0f};
}

SandboxCachedAdNetwork::~SandboxCachedAdNetwork() {
    if (TestAdView* v = view_.get()) v->dismiss();
}

bool SandboxCachedAdNetwork::isInitialized() const { return initialized_; }

void SandboxCachedAdNetwork::initialize(const std::string& appId, const std::string& appSignature) {
    // The signature is a credential: the record only says whether one was given.
    core_->request(Net::Cached, "", "initialize", {{"id", appId}, {"signature", appSignature.empty() ? "missing" : "given"}});
    // Takes effect at once, so a cache call right after initialize() is accepted.
    initialized_ = true;
}

void SandboxCachedAdNetwork::cache(bool rewarded, const std::string& location) {
    const char* kind = rewarded ? "rewardedVideo" : "interstitial";
    const std::string what = std::string("cache ") + kind;
    if (!initialized_) {
        core_->request(Net::Cached, "", what, {{"location", location}});
        core_->answer(Net::Cached, "", "not cached", {{"location", location}, {"error", "not initialised"}});
        // Interstitials have no failure event, so their refusal shows only in the record. The
        // rewarded one is posted, so the handler never runs inside the game's own cache call.
        if (rewarded)
            core_->post(0.0, [w = weak_from_this(), location] {
                if (auto self = w.lock()) self->failRewarded(location, kErrorNotInitialized);
            });
        return;
    }
    // The index creates an empty slot on first use of a location, while the has and show methods
    // use find() and leave the maps as they are.
    Slot& slot = (rewarded ? rewarded_ : interstitials_)[location];
    // The record names the ad the request is about, so that its answer can be matched to it.
    if (slot.cached || slot.loading) {  // one at a time per location
        core_->request(Net::Cached, slot.ad, what, {{"location", location}});
        return;
    }
    slot.loading = true;
    // A fresh name for each load, failed ones included: if rewardedVideo 1 gets no fill, the next
    // attempt is rewardedVideo 2.
    slot.ad = core_->nextAd(kind);
    core_->request(Net::Cached, slot.ad, what, {{"location", location}});
    bool filled = core_->fills(Net::Cached);
    core_->post(core_->latency(Net::Cached), [w = weak_from_this(), rewarded, location, filled] {
        auto self = w.lock();
        if (!self) return;
        // Looked up again from the captured location, so the callback holds no reference into a
        // network that may have gone by then.
        Slot& s = (rewarded ? self->rewarded_ : self->interstitials_)[location];
        // Cleared for both outcomes and before failRewarded(), so a fail handler that calls cache
        // again starts a new load; left set, it would block the location for good.
        s.loading = false;
        if (filled) {
            s.cached = true;
            self->core_->answer(Net::Cached, s.ad, "cached", {{"location", location}});
        } else {
            self->core_->answer(Net::Cached, s.ad, "failed", {{"location", location}, {"error", "No ad found"}});
            if (rewarded) self->failRewarded(location, kErrorNoFill);
        }
    });
}

void SandboxCachedAdNetwork::cacheInterstitial(const std::string& location) { cache(false, location); }
void SandboxCachedAdNetwork::cacheRewardedVideo(const std::string& location) { cache(true, location); }

// The request is recorded without an ad name, since the question is about the location. A slot
// still loading counts as not cached.
bool SandboxCachedAdNetwork::hasInterstitial(const std::string& location) const {
    auto it = interstitials_.find(location);
    bool has = it != interstitials_.end() && it->second.cached;
    core_->request(Net::Cached, "", "hasInterstitial", {{"location", location}, {"result", has}});
    return has;
}

bool SandboxCachedAdNetwork::hasRewardedVideo(const std::string& location) const {
    auto it = rewarded_.find(location);
    bool has = it != rewarded_.end() && it->second.cached;
    core_->request(Net::Cached, "", "hasRewardedVideo", {{"location", location}, {"result", has}});
    return has;
}

void SandboxCachedAdNetwork::showInterstitial(const std::string& location) {
    core_->request(Net::Cached, "", "show interstitial", {{"location", location}});
    auto it = interstitials_.find(location);
    if (it == interstitials_.end() || !it->second.cached) {
        core_->answer(Net::Cached, "", "not shown", {{"location", location}, {"error", "nothing cached"}});
        return;
    }
    // Emptied before the ad is shown, so one fill gives one show and the game may cache the next
    // ad while this one is on screen.
    it->second.cached = false;
    // Copied because a new cache call for this location overwrites the slot's name while the
    // callbacks below still need the old one.
    std::string ad = it->second.ad;
    TestAdView* v = showFullScreen(*core_, interstitialSpec(core_->settings(), "Test interstitial", "cached-ad network", kColor));
    if (!v) return;
    // Only the latest view is kept, for the destructor to dismiss.
    view_ = carrot::Ref<TestAdView>(v);
    core_->answer(Net::Cached, ad, "shown", {{"location", location}});
    v->onEnd = [w = weak_from_this(), ad, location](AdEnd how) {
        if (auto self = w.lock()) self->core_->answer(Net::Cached, ad, "closed", {{"location", location}, {"how", adEndName(how)}});
    };
    v->onClick = [w = weak_from_this(), ad] {
        if (auto self = w.lock()) self->core_->answer(Net::Cached, ad, "clicked");
    };
}

void SandboxCachedAdNetwork::showRewardedVideo(const std::string& location) {
    core_->request(Net::Cached, "", "show rewardedVideo", {{"location", location}});
    auto it = rewarded_.find(location);
    if (it == rewarded_.end() || !it->second.cached) {
        core_->answer(Net::Cached, "", "not shown", {{"location", location}, {"error", "nothing cached"}});
        return;
    }
    it->second.cached = false;
    std::string ad = it->second.ad;
    TestAdView* v = showFullScreen(*core_, videoSpec(core_->settings(), "Test rewarded video", "cached-ad network", kColor));
    if (!v) return;
    view_ = carrot::Ref<TestAdView>(v);
    core_->answer(Net::Cached, ad, "shown", {{"location", location}});
    v->onEnd = [w = weak_from_this(), ad, location](AdEnd how) {
        auto self = w.lock();
        if (!self) return;
        // Here the way the video ended is itself the recorded answer, unlike an interstitial,
        // which records closed with the way as a detail.
        self->core_->answer(Net::Cached, ad, adEndName(how), {{"location", location}});
        // A skipped video is dismissed without a word to the game.
        if (how == AdEnd::Finished) self->completeRewarded(location);
        // The slot is already empty at this point, so a fail handler can cache this location again
        // straight away.
        if (how == AdEnd::Failed) self->failRewarded(location, kErrorPlayback);
    };
    v->onClick = [w = weak_from_this(), ad] {
        if (auto self = w.lock()) self->core_->answer(Net::Cached, ad, "clicked");
    };
}

void SandboxCachedAdNetwork::completeRewarded(const std::string& location) {
    core_->answer(Net::Cached, "", "didCompleteRewardedVideo", {{"location", location}, {"reward", kRewardAmount}});
    // Handlers may subscribe or unsubscribe while they run, which could invalidate an iterator
    // over the live map, so the loop walks a copy. The count() test skips a handler removed by an
    // earlier one, and a handler added meanwhile waits for the next event.
    auto handlers = onComplete_;
    for (auto& [token, h] : handlers)
        if (onComplete_.count(token)) h(location, kRewardAmount);
}

void SandboxCachedAdNetwork::failRewarded(const std::string& location, int code) {
    core_->answer(Net::Cached, "", "didFailToLoadRewardedVideo", {{"location", location}, {"error", code}});
    // Walks a copy for the same reason as completeRewarded().
    auto handlers = onFail_;
    for (auto& [token, h] : handlers)
        if (onFail_.count(token)) h(location, code);
}

// Tokens start at 1 and both events draw from the same counter, so a token given to the wrong
// unsubscribe matches nothing and removes nothing.
int SandboxCachedAdNetwork::subscribeDidCompleteRewardedVideo(CompleteRewardedVideo handler) {
    onComplete_[++nextToken_] = std::move(handler);
    return nextToken_;
}
// An unknown or already removed token is ignored.
void SandboxCachedAdNetwork::unsubscribeDidCompleteRewardedVideo(int token) { onComplete_.erase(token); }
int SandboxCachedAdNetwork::subscribeDidFailToLoadRewardedVideo(FailToLoadRewardedVideo handler) {
    onFail_[++nextToken_] = std::move(handler);
    return nextToken_;
}
void SandboxCachedAdNetwork::unsubscribeDidFailToLoadRewardedVideo(int token) { onFail_.erase(token); }

}  // namespace sdk
