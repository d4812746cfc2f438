/*
 * Keeps two video placements stocked and plays them on request. initialize() starts a load for
 * each; an answer makes the placement ready or plans another try, play() uses the ready ad up, and
 * the end of the view reports the result and loads again. The flags in placements_ carry this
 * cycle, and a placement has to be ready to be played. Delayed steps hold the network weakly, so
 * the cycle stops when it is destroyed.
 */
#include "sdk/SandboxVideoNetwork.h"

#include "sdk/SandboxCore.h"
#include "sdk/TestAdView.h"

namespace sdk {

using game::ShowResult;

namespace {
constexpr glm::vec4 kColor{0.55f, 0.25f, 0.75f, 1.0f};

const char* resultName(ShowResult r) {
    switch (r) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
    }
    return "?";
}
}  // namespace

SandboxVideoNetwork::~SandboxVideoNetwork() {
    // Takes the video off the screen without running its onEnd, so no result is reported and no
    // new load starts.
    if (TestAdView* v = view_.get()) v->dismiss();
}

void SandboxVideoNetwork::initialize(const std::string& gameId, bool testMode) {
    core_->request(Net::Video, "", "initialize", {{"id", gameId}, {"testMode", testMode}});
    // A repeated call is told to the core but starts no second round of loads.
    if (initialized_) return;
    initialized_ = true;
    // The map gets no other entries than these two: queries and shows use find(), which adds
    // nothing for an unknown name.
    placements_[kDefaultPlacement];
    placements_[kRewardedPlacement];
    load(kDefaultPlacement);
    load(kRewardedPlacement);
}

void SandboxVideoNetwork::load(const std::string& placement) {
    Placement& p = placements_[placement];
    // At most one load runs for a placement, and an ad that is waiting to be shown is not
    // replaced.
    if (p.ready || p.loading) return;
    p.loading = true;
    p.ad = core_->nextAd(placement);
    core_->request(Net::Video, p.ad, "load", {{"placement", placement}});
    // Whether the load fills is settled now; the answer only arrives after the latency.
    bool filled = core_->fills(Net::Video);
    core_->post(core_->latency(Net::Video), [w = weak_from_this(), placement, filled] {
        auto self = w.lock();
        if (!self) return;
        Placement& p = self->placements_[placement];
        // Cleared on failure too, or the retry below would return at once from load().
        p.loading = false;
        if (filled) {
            p.ready = true;
            self->core_->answer(Net::Video, p.ad, "ready", {{"placement", placement}});
        } else {
            self->core_->answer(Net::Video, p.ad, "failed", {{"placement", placement}, {"error", "No fill"}});
            // The wait starts at the failed answer: with a latency of 0.5 s, tries start 5.5 s
            // apart. With a fill of 0 this goes on for as long as the network lives.
            self->core_->post(kRetrySeconds, [w, placement] {
                if (auto again = w.lock()) again->load(placement);
            });
        }
    });
}

bool SandboxVideoNetwork::isReady(const std::string& placement) const {
    auto it = placements_.find(placement);
    bool ready = it != placements_.end() && it->second.ready && !it->second.showing;
    core_->request(Net::Video, "", "isReady", {{"placement", placement}, {"result", ready}});
    return ready;
}

void SandboxVideoNetwork::show() {
    core_->request(Net::Video, "", "show", {{"placement", kDefaultPlacement}});
    play(kDefaultPlacement, nullptr);
}

void SandboxVideoNetwork::show(const std::string& placement, const game::ShowOptions& options) {
    core_->request(Net::Video, "", "show", {{"placement", placement}, {"withResult", options.resultCallback != nullptr}});
    play(placement, options.resultCallback);
}

// Plays a ready placement and passes its outcome to result, which may be empty. A show that is
// refused still reports, with an empty ad name.
void SandboxVideoNetwork::play(const std::string& placement, std::function<void(ShowResult)> result) {
    // Shared by the refused show and the end of the view. The game's callback runs only while the
    // network is alive.
    auto report = [w = weak_from_this(), result](const std::string& ad, ShowResult r) {
        auto self = w.lock();
        if (!self) return;
        self->core_->answer(Net::Video, ad, "result", {{"result", resultName(r)}});
        if (result) result(r);
    };
    auto it = placements_.find(placement);
    if (it == placements_.end() || !it->second.ready || it->second.showing) {
        // As the real network does, a show that cannot happen reports a failed result.
        core_->post(0.0, [report] { report("", ShowResult::Failed); });
        return;
    }
    Placement& p = it->second;
    // One load serves one show; the placement is ready again only after the load that follows the
    // view's end.
    p.ready = false;
    p.showing = true;
    std::string ad = p.ad;
    // Only the words on the screen depend on this; both kinds can be skipped.
    bool rewarded = placement != kDefaultPlacement;
    FullScreenSpec spec = videoSpec(core_->settings(), rewarded ? "Test rewarded video" : "Test video",
                                    "video network, placement " + placement, kColor, rewarded);
    TestAdView* v = showFullScreen(*core_, spec);
    if (!v) return;
    view_ = carrot::Ref<TestAdView>(v);
    core_->answer(Net::Video, ad, "shown", {{"placement", placement}});
    v->onEnd = [w = weak_from_this(), report, ad, placement](AdEnd how) {
        auto self = w.lock();
        if (!self) return;
        // Cleared before the result goes out, while the new load starts after it. Inside the
        // game's callback the placement is therefore neither showing nor ready, and a show() made
        // there reports Failed.
        self->placements_[placement].showing = false;
        // An end that is neither Finished nor Skipped counts as Failed, a plain Closed included.
        report(ad, how == AdEnd::Finished ? ShowResult::Finished
                   : how == AdEnd::Skipped ? ShowResult::Skipped
                                           : ShowResult::Failed);
        self->load(placement);
    };
    v->onClick = [w = weak_from_this(), ad] {
        if (auto self = w.lock()) self->core_->answer(Net::Video, ad, "clicked");
    };
}

}  // namespace sdk
