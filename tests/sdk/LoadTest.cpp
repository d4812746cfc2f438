/*
 * Checks how ad loads started through Platform are answered when the sandbox runs with a set fill
 * probability and latency. A table of loaders reduces the networks' different ways of reporting to
 * one Probe, filled either by callbacks or by polling a ready state. The fixture starts a loader,
 * then steps the world frame by frame and notes when the answer lands. The tests that follow cover
 * timing, failure, reloads, released handles, seeded draws and per-network settings. Settings have
 * to be installed before a load starts, and handles have to be held while an answer is awaited.
 */
#include <algorithm>
#include <functional>
#include <memory>

#include "SandboxFixture.h"
#include "engine/core/World.h"
#include "sdk/SandboxCore.h"

using namespace game;
using sdktest::fixed;

namespace {

// What the game heard of one load.
struct Probe {
    // Counted rather than flagged, so a load that answers twice shows up as 2 instead of passing
    // unnoticed.
    int answers = 0;
    bool filled = false;
    std::string error;
    // World clock time of the latest answer in seconds; it stays at -1 until something is heard.
    double at = -1.0;
    // A later answer overwrites the result, text and time of an earlier one, so the count is the
    // sole trace of a repeat.
    void answer(bool ok, std::string why = {}) {
        ++answers;
        filled = ok;
        error = std::move(why);
        at = carrot::World::current()->clock().time;
    }
};
using ProbePtr = std::shared_ptr<Probe>;

struct AdEvents : IAdEventListener {
    // Must be set before the listener is handed to the network, because both callbacks dereference
    // it unchecked.
    ProbePtr p;
    void onReceiveAd() override { p->answer(true); }
    // The event brings no message, so the listener supplies one; the no-fill test expects a
    // non-empty text wherever a failure is heard.
    void onFailedToReceiveAd() override { p->answer(false, "offerwall: no ad"); }
};

// One kind of load of one network, as the game starts it. `poll` reads a success that the network
// reports only as state (a cached ad, a ready placement); `failureHeard` is false where the network has
// no failure event for the game.
struct Loader {
    const char* name;
    // Returns whatever has to stay alive for the answer to arrive, or an empty pointer where the
    // result is read back from the network itself. The owner is the object that native ads are
    // registered to.
    std::function<std::shared_ptr<void>(carrot::Object& owner, ProbePtr p)> start;
    // Null means that success arrives as an event. When set, run() calls it after each frame until
    // an answer is recorded.
    std::function<bool()> poll = nullptr;
    bool failureHeard = true;
};

// Callbacks take the probe by value, so it outlives the call that subscribed them. They are
// attached before the load is started, which leaves no gap in which an answer could be missed.
std::vector<Loader> loaders() {
    return {
        {"banner interstitial",
         [](carrot::Object&, ProbePtr p) {
             auto ad = Platform::bannerNetwork()->createInterstitial("unit-i");
             ad->events.OnAdLoaded.subscribe([p](const void*, const AdEventArgs&) { p->answer(true); });
             ad->events.OnAdFailedToLoad.subscribe([p](const void*, const AdEventArgs& a) { p->answer(false, a.Message); });
             ad->loadAd(AdRequest().addExtra("color_bg", "9B30FF"));
             // Converting to shared_ptr<void> hides the ad's type but shares its ownership and
             // deleter, so one holder type serves the whole table.
             return std::shared_ptr<void>(ad);
         }},
        {"banner view",
         [](carrot::Object&, ProbePtr p) {
             auto ad = Platform::bannerNetwork()->createBannerView("unit-b", AdSize::SmartBanner, AdPosition::Bottom);
             ad->events.OnAdLoaded.subscribe([p](const void*, const AdEventArgs&) { p->answer(true); });
             ad->events.OnAdFailedToLoad.subscribe([p](const void*, const AdEventArgs& a) { p->answer(false, a.Message); });
             ad->loadAd(AdRequest());
             return std::shared_ptr<void>(ad);
         }},
        {"cached rewarded video",
         [](carrot::Object&, ProbePtr p) {
             ICachedAdNetwork* c = Platform::cachedAdNetwork();
             c->initialize("app-id", "app-signature");
             // The failure event belongs to the network, not to a handle, so the probe is held by
             // that subscription. Success has no callback here and is found by polling
             // hasRewardedVideo.
             c->subscribeDidFailToLoadRewardedVideo([p](const std::string& loc, int code) {
                 p->answer(false, loc + " " + std::to_string(code));
             });
             c->cacheRewardedVideo(ICachedAdNetwork::kDefaultLocation);
             return std::shared_ptr<void>();
         },
         [] { return Platform::cachedAdNetwork()->hasRewardedVideo(ICachedAdNetwork::kDefaultLocation); }},
        {"cached interstitial",
         [](carrot::Object&, ProbePtr) {
             Platform::cachedAdNetwork()->initialize("app-id", "app-signature");
             // The probe parameter is unnamed because nothing here calls it: a fill is recorded by
             // run() through the poll, and a failure leaves it untouched.
             Platform::cachedAdNetwork()->cacheInterstitial(ICachedAdNetwork::kDefaultLocation);
             return std::shared_ptr<void>();
         },
         [] { return Platform::cachedAdNetwork()->hasInterstitial(ICachedAdNetwork::kDefaultLocation); }, false},
        {"video placement",
         [](carrot::Object&, ProbePtr) {
             // There is no separate load call; initializing is all it takes to start the placement
             // loading, so the latency is measured from here.
             Platform::videoNetwork()->initialize("game-id", false);
             return std::shared_ptr<void>();
         },
         [] { return Platform::videoNetwork()->isReady("rewardedVideo"); }, false},
        {"native interstitial",
         [](carrot::Object& owner, ProbePtr p) {
             auto ad = Platform::nativeNetwork()->createInterstitial("p-i");
             // Ties the ad to the owner object, whose destruction silences the callbacks even
             // while the handle is held.
             ad->Register(owner);
             ad->InterstitialAdDidLoad = [p] { p->answer(true); };
             ad->InterstitialAdDidFailWithError = [p](const std::string& e) { p->answer(false, e); };
             ad->LoadAd();
             return std::shared_ptr<void>(ad);
         }},
        {"native rewarded video",
         [](carrot::Object& owner, ProbePtr p) {
             auto ad = Platform::nativeNetwork()->createRewardedVideo("p-r");
             ad->Register(owner);
             ad->RewardedVideoAdDidLoad = [p] { p->answer(true); };
             ad->RewardedVideoAdDidFailWithError = [p](const std::string& e) { p->answer(false, e); };
             ad->LoadAd();
             return std::shared_ptr<void>(ad);
         }},
        {"native banner",
         [](carrot::Object& owner, ProbePtr p) {
             auto ad = Platform::nativeNetwork()->createBanner("p-b", NativeBannerSize::BANNER_HEIGHT_50);
             ad->Register(owner);
             ad->AdViewDidLoad = [p] { p->answer(true); };
             ad->AdViewDidFailWithError = [p](const std::string& e) { p->answer(false, e); };
             ad->LoadAd();
             return std::shared_ptr<void>(ad);
         }},
        {"native ad",
         [](carrot::Object& owner, ProbePtr p) {
             auto ad = Platform::nativeNetwork()->createNativeAd("p-n");
             ad->Register(owner);
             ad->NativeAdDidLoad = [p] { p->answer(true); };
             ad->NativeAdDidFailWithError = [p](const std::string& e) { p->answer(false, e); };
             ad->LoadAd();
             return std::shared_ptr<void>(ad);
         }},
        {"native banner ad",
         [](carrot::Object& owner, ProbePtr p) {
             auto ad = Platform::nativeNetwork()->createNativeBannerAd("p-nb");
             ad->Register(owner);
             ad->NativeAdDidLoad = [p] { p->answer(true); };
             ad->NativeAdDidFailWithError = [p](const std::string& e) { p->answer(false, e); };
             ad->LoadAd();
             return std::shared_ptr<void>(ad);
         }},
        {"offerwall",
         [](carrot::Object&, ProbePtr p) {
             auto l = std::make_shared<AdEvents>();
             l->p = p;
             Platform::offerwallNetwork()->init();
             Platform::offerwallNetwork()->loadAd(OfferwallAdMode::OFFERWALL, l);
             // The listener is what gets kept here, as the load yields no ad object to hold.
             return std::shared_ptr<void>(l);
         }},
    };
}

class Loads : public sdktest::SandboxTest {
protected:
    // Starts the load and follows it frame by frame for `seconds`.
    ProbePtr run(const Loader& l, double seconds, std::shared_ptr<void>& keep, bool& answeredInCall) {
        // Returns the probe after following the load, with the handle passed out through `keep`.
        // The caller must hold that handle for as long as it goes on waiting, because a released
        // ad no longer answers.
        auto p = std::make_shared<Probe>();
        carrot::Object& owner = world().createObject("Owner");
        keep = l.start(owner, p);
        // Sampled before any frame has run, so true means that the network answered, or was
        // already ready, inside the starting call.
        answeredInCall = p->answers > 0 || (l.poll && l.poll());
        double until = now() + seconds;
        // The small tolerance stops rounding in the summed frame times from adding a frame past
        // the end.
        while (now() < until - 1e-9) {
            frames(1);
            // A ready state persists from frame to frame. Checking for zero answers turns it into
            // a single answer, stamped with the frame in which it was first seen.
            if (l.poll && p->answers == 0 && l.poll()) p->answer(true);
        }
        return p;
    }
};

// The wait is split around the latency. For a load asked at 0, nothing may be heard up to 0.45,
// and exactly one answer must have come by about 0.517.
TEST_F(Loads, AFullFillAnswersLoadedAfterTheLatencyAndNeverInsideTheCall) {
    install(fixed(1.0, 0.5));
    for (const Loader& l : loaders()) {
        std::shared_ptr<void> keep;
        bool inCall = false;
        // Taken afresh for each loader, since they run one after another in the same world and the
        // clock keeps advancing.
        double asked = now();
        ProbePtr early = run(l, 0.45, keep, inCall);
        EXPECT_FALSE(inCall) << l.name;
        EXPECT_EQ(early->answers, 0) << l.name << ": not before the latency";
        // One extra step of 1/60 s gives an answer due at exactly 0.5 s a frame in which to be
        // delivered. The polling is repeated here because run() has already returned.
        double until = asked + 0.5 + 1.0 / 60.0;
        while (now() < until - 1e-9) {
            frames(1);
            if (l.poll && early->answers == 0 && l.poll()) early->answer(true);
        }
        EXPECT_EQ(early->answers, 1) << l.name;
        EXPECT_TRUE(early->filled) << l.name;
        EXPECT_GE(early->at, asked + 0.5 - 1e-6) << l.name;
    }
}

TEST_F(Loads, NoFillAnswersFailedWithAnErrorText) {
    install(fixed(0.0, 0.5));
    for (const Loader& l : loaders()) {
        std::shared_ptr<void> keep;
        bool inCall = false;
        // Marks where this loader's records begin, so that a failure logged by an earlier loader
        // can't satisfy the check below.
        size_t before = sandbox->adsRecord().size();
        // One second is twice the latency, which leaves room for a wrongly repeated failure to be
        // counted.
        ProbePtr p = run(l, 1.0, keep, inCall);
        EXPECT_FALSE(inCall) << l.name;
        EXPECT_FALSE(p->filled) << l.name;
        if (l.failureHeard) {
            EXPECT_EQ(p->answers, 1) << l.name;
            EXPECT_FALSE(p->error.empty()) << l.name;
        } else {
            EXPECT_EQ(p->answers, 0) << l.name;
        }
        // Whatever the game hears, the record says why.
        bool failed = false;
        const auto& rec = sandbox->adsRecord();
        // If there are several failed entries, the last decides; entries with another answer, or
        // none, leave the flag as it was.
        for (size_t i = before; i < rec.size(); ++i)
            if (rec[i].value("answer", "") == "failed")
                failed = !rec[i].value("error", "").empty();
        EXPECT_TRUE(failed) << l.name;
    }
}

TEST_F(Loads, AZeroLatencyAnswerStillWaitsForTheScheduler) {
    install(fixed(1.0, 0.0));
    auto p = std::make_shared<Probe>();
    auto ad = Platform::nativeNetwork()->createInterstitial("p");
    ad->InterstitialAdDidLoad = [p] { p->answer(true); };
    ad->LoadAd();
    // Even with no latency the callback must not run inside LoadAd, so callers can finish their
    // own setup after the call; the next frame delivers it.
    EXPECT_EQ(p->answers, 0);
    frames(1);
    EXPECT_EQ(p->answers, 1);
}

// The first load would answer at 0.5. The second starts at 0.3 and is due at 0.8, so nothing is
// heard at 0.6 and one answer at 0.9.
TEST_F(Loads, ALaterLoadReplacesAnEarlierOneStillUnderway) {
    install(fixed(1.0, 0.5));
    auto p = std::make_shared<Probe>();
    auto ad = Platform::nativeNetwork()->createInterstitial("p");
    ad->InterstitialAdDidLoad = [p] { p->answer(true); };
    ad->LoadAd();
    seconds(0.3);
    ad->LoadAd();
    seconds(0.3);
    EXPECT_EQ(p->answers, 0) << "the first load's answer is dropped";
    seconds(0.3);
    EXPECT_EQ(p->answers, 1);
}

// Four ways of ending interest share one probe: releasing the handle, Dispose, destroy, and
// destroying the registered owner. A single count of zero therefore covers them all.
TEST_F(Loads, DroppedOrDisposedHandlesAndGoneOwnersHearNothing) {
    install(fixed(1.0, 0.2));
    auto p = std::make_shared<Probe>();
    {
        auto dropped = Platform::bannerNetwork()->createInterstitial("u");
        // The callback captures the probe and not the ad. Capturing the ad's shared pointer would
        // make it own itself, and leaving the scope would not release it.
        dropped->events.OnAdLoaded.subscribe([p](const void*, const AdEventArgs&) { p->answer(true); });
        dropped->loadAd(AdRequest());
    }
    auto disposed = Platform::nativeNetwork()->createNativeAd("n");
    disposed->NativeAdDidLoad = [p] { p->answer(true); };
    disposed->LoadAd();
    disposed->Dispose();
    auto destroyedBanner = Platform::bannerNetwork()->createInterstitial("u2");
    destroyedBanner->events.OnAdLoaded.subscribe([p](const void*, const AdEventArgs&) { p->answer(true); });
    destroyedBanner->loadAd(AdRequest());
    destroyedBanner->destroy();
    carrot::Object& owner = world().createObject("Panel");
    auto orphan = Platform::nativeNetwork()->createInterstitial("i");
    orphan->Register(owner);
    orphan->InterstitialAdDidLoad = [p] { p->answer(true); };
    orphan->LoadAd();
    world().destroy(owner);
    // Well past the 0.2 s latency, so any answer still pending would have arrived.
    seconds(0.5);
    EXPECT_EQ(p->answers, 0);
}

// The fill draws come from the run's seed, so a run repeats.
std::vector<bool> outcomes(uint64_t seed) {
    // A new app per call starts the draws from the given seed, unaffected by earlier runs.
    testing_support::TestApp app(seed);
    sdk::setupSandbox(*app, fixed(0.5, 0.1));
    auto seen = std::make_shared<std::vector<bool>>();
    // Holds the ads until the frames have run; an ad released at the end of its loop pass would
    // never report.
    std::vector<std::shared_ptr<IInterstitialAd>> ads;
    for (int i = 0; i < 40; ++i) {
        auto ad = Platform::bannerNetwork()->createInterstitial("u");
        ad->events.OnAdLoaded.subscribe([seen](const void*, const AdEventArgs&) { seen->push_back(true); });
        ad->events.OnAdFailedToLoad.subscribe([seen](const void*, const AdEventArgs&) { seen->push_back(false); });
        ad->loadAd(AdRequest());
        ads.push_back(ad);
    }
    // Has to outlast the 0.1 s latency: ten frames of 1/60 s come to about 0.167 s.
    app.frames(10);
    return *seen;
}

TEST(LoadDraws, RepeatWithTheSeedAndFollowTheProbability) {
    std::vector<bool> a = outcomes(11), b = outcomes(11), c = outcomes(12);
    // Checked first because a missing or doubled answer would make the comparisons below
    // meaningless.
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    long filled = std::count(a.begin(), a.end(), true);
    // With 40 draws at 0.5 the mean is 20 and the standard deviation about 3.2, so the accepted 9
    // to 31 reaches more than three deviations either way. The seed is fixed, so the count doesn't
    // vary between runs.
    EXPECT_GT(filled, 8);
    EXPECT_LT(filled, 32);
}

TEST_F(Loads, OneNetworksSettingsLeaveTheOthersAlone) {
    sdk::SandboxSettings s = fixed(1.0, 0.2);
    // Entries are indexed by the network's enum value and override the general fill of 1.0 and
    // latency of 0.2 for that network alone.
    s.fillOf[static_cast<int>(sdk::Net::Video)] = 0.0;
    s.latencyOf[static_cast<int>(sdk::Net::Native)] = 1.0;
    install(s);
    Platform::videoNetwork()->initialize("g", false);
    auto p = std::make_shared<Probe>();
    auto ad = Platform::nativeNetwork()->createInterstitial("p");
    ad->InterstitialAdDidLoad = [p] { p->answer(true); };
    ad->LoadAd();
    Platform::cachedAdNetwork()->initialize("a", "s");
    Platform::cachedAdNetwork()->cacheRewardedVideo(ICachedAdNetwork::kDefaultLocation);
    // At 0.5 s the cached video has passed the general 0.2 s, while the native ad waits for its
    // own 1.0 s and is heard by 1.1 s.
    seconds(0.5);
    EXPECT_TRUE(Platform::cachedAdNetwork()->hasRewardedVideo(ICachedAdNetwork::kDefaultLocation));
    EXPECT_FALSE(Platform::videoNetwork()->isReady("rewardedVideo"));
    EXPECT_EQ(p->answers, 0) << "native answers after its own latency";
    seconds(0.6);
    EXPECT_EQ(p->answers, 1);
}

}  // namespace
