/*
 * Fakes for the game's ad network interfaces, and the gtest fixture that installs them through
 * game::Platform before a scene is built. The game code asks a fake network for ads; the network
 * keeps a shared pointer to each ad it hands out, so a test reaches the very object the game
 * holds, reads its counters and flags, and raises its callbacks by hand. The banner, cached-ad and
 * video fakes write to the fixture's one list of shows, while the native and offerwall fakes keep
 * their own records. Components have to be gone before the networks are reset, which the fixture's
 * destructor takes care of.
 */
#pragma once
// Small stand-ins for the outside ad networks, with fixed settings: nothing loads or answers until the
// test says so, so every request and answer is visible and in order. Shows are written to one shared
// list ("shows") so a test can read which network showed what.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/ads/AdManager.h"
#include "game/platform/Platform.h"
#include "support/TestApp.h"

namespace adstest {

using Shows = std::vector<std::string>;

// ---- banner network ----

struct FakeInterstitial : game::IInterstitialAd {
    // The list is held by reference, so it must outlive the ad. Inside the initializers the name
    // in the parentheses is the parameter and the one before them is the member.
    explicit FakeInterstitial(Shows& s, std::string unit, bool fillAtOnce)
        : shows(s), unitId(std::move(unit)), fillAtOnce(fillAtOnce) {}
    Shows& shows;
    std::string unitId;
    bool fillAtOnce;
    std::vector<game::AdRequest> requests;
    // Only fill() and fail() set answered. An ad loaded through fillAtOnce keeps it false, so
    // pending() still returns that ad.
    bool loaded = false, destroyed = false, answered = false;

    // With fillAtOnce the ad turns loaded without raising OnAdLoaded: code that polls isLoaded()
    // sees it, code that waits for the event does not.
    void loadAd(const game::AdRequest& r) override {
        requests.push_back(r);
        if (fillAtOnce) loaded = true;
    }
    bool isLoaded() const override { return loaded; }
    // Showing does not use up the load here: isLoaded() stays true afterwards, unlike the ready
    // flags of the cached-ad fake.
    void show() override { shows.push_back("banner-network interstitial"); }
    // Only the flag changes. The network's list still owns the object, so a test can inspect it or
    // raise events on it after the game has let go.
    void destroy() override { destroyed = true; }

    // Answers, as the network would send them later.
    void fill() {
        // The flags change before the event goes out, so a handler that asks isLoaded() gets true,
        // and pending() no longer returns this ad while the handlers run.
        answered = loaded = true;
        events.OnAdLoaded.raise(this, {});
    }
    void fail(const std::string& message) {
        answered = true;
        events.OnAdFailedToLoad.raise(this, {message});
    }
    void close() { events.OnAdClosed.raise(this, {}); }
};

// Its shows member is a plain counter, not the shared list, so banner calls do not appear among
// the recorded full-screen ads.
struct FakeBannerView : game::IBannerView {
    std::string unitId;
    game::AdSize size{};
    game::AdPosition position{};
    std::vector<game::AdRequest> requests;
    int shows = 0, hides = 0;
    void loadAd(const game::AdRequest& r) override { requests.push_back(r); }
    void show() override { ++shows; }
    void hide() override { ++hides; }
};

struct FakeBannerNetwork : game::IBannerNetwork {
    explicit FakeBannerNetwork(Shows& s) : shows(s) {}
    Shows& shows;
    bool fillAtOnce = false;  // an interstitial reports loaded as soon as it is asked to load
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeBannerView>> banners;

    std::shared_ptr<game::IBannerView> createBannerView(const std::string& unitId, game::AdSize size,
                                                        game::AdPosition position) override {
        auto b = std::make_shared<FakeBannerView>();
        b->unitId = unitId;
        b->size = size;
        b->position = position;
        banners.push_back(b);
        return b;
    }
    std::shared_ptr<game::IInterstitialAd> createInterstitial(const std::string& unitId) override {
        // The setting is copied at creation, so changing fillAtOnce on the network affects only
        // interstitials created afterwards.
        auto i = std::make_shared<FakeInterstitial>(shows, unitId, fillAtOnce);
        interstitials.push_back(i);
        return i;
    }
    // The newest interstitial, if it is waiting for an answer.
    FakeInterstitial* pending() const {
        // Older ads are not considered, even if they were never answered. The returned pointer is
        // owned by the list and is null when there is nothing to answer.
        if (interstitials.empty()) return nullptr;
        FakeInterstitial* i = interstitials.back().get();
        return i->answered || i->destroyed ? nullptr : i;
    }
};

// ---- cached-ad network ----

struct FakeCachedAdNetwork : game::ICachedAdNetwork {
    explicit FakeCachedAdNetwork(Shows& s) : shows(s) {}
    Shows& shows;
    bool initialized = false;
    std::string appId, appSignature;
    int initializations = 0, interstitialCaches = 0, rewardedCaches = 0;
    bool interstitialReady = false, rewardedReady = false;
    // Keyed by token. Tokens rise with each subscription, so walking the map calls the handlers in
    // the order they subscribed.
    std::map<int, CompleteRewardedVideo> completeHandlers;
    std::map<int, FailToLoadRewardedVideo> failHandlers;
    // Shared by both handler maps, so a token from one is not also in use in the other. The first
    // one handed out is 1.
    int nextToken = 1;

    bool isInitialized() const override { return initialized; }
    void initialize(const std::string& id, const std::string& signature) override {
        ++initializations;
        initialized = true;
        appId = id;
        appSignature = signature;
    }
    // Caching is only counted. The ad becomes ready when the test sets the matching flag, which
    // stands for the network's later fill.
    void cacheInterstitial(const std::string&) override { ++interstitialCaches; }
    void cacheRewardedVideo(const std::string&) override { ++rewardedCaches; }
    bool hasInterstitial(const std::string&) const override { return interstitialReady; }
    void showInterstitial(const std::string&) override {
        // One cached ad serves one show: the test must set the flag again before another is
        // reported.
        interstitialReady = false;
        shows.push_back("cached-ad interstitial");
    }
    bool hasRewardedVideo(const std::string&) const override { return rewardedReady; }
    void showRewardedVideo(const std::string&) override {
        rewardedReady = false;
        shows.push_back("cached-ad rewarded video");
    }
    int subscribeDidCompleteRewardedVideo(CompleteRewardedVideo h) override {
        // The handler is stored under the current number and the increment comes after, so the
        // caller receives the key just used.
        completeHandlers[nextToken] = std::move(h);
        return nextToken++;
    }
    void unsubscribeDidCompleteRewardedVideo(int token) override { completeHandlers.erase(token); }
    int subscribeDidFailToLoadRewardedVideo(FailToLoadRewardedVideo h) override {
        failHandlers[nextToken] = std::move(h);
        return nextToken++;
    }
    void unsubscribeDidFailToLoadRewardedVideo(int token) override { failHandlers.erase(token); }

    void completeRewarded(int reward = 10) {
        // Walks a copy because a handler may unsubscribe itself, and erasing the entry being
        // visited would break the loop. A handler removed by an earlier one is therefore still
        // called in this round.
        auto copy = completeHandlers;
        for (auto& [t, h] : copy) h(kDefaultLocation, reward);
    }
    void failRewardedLoad(int error = 3) {
        // Copied for the same reason as in completeRewarded().
        auto copy = failHandlers;
        for (auto& [t, h] : copy) h(kDefaultLocation, error);
    }
};

// ---- video network ----

struct FakeVideoNetwork : game::IVideoNetwork {
    explicit FakeVideoNetwork(Shows& s) : shows(s) {}
    Shows& shows;
    bool supported = true, initialized = false;
    std::string gameId;
    // Starts true so that a false seen after start-up shows that initialize() was given it.
    bool testMode = true;
    int initializations = 0;
    bool defaultReady = false, rewardedReady = false;
    // Mutable because the const isReady() calls count themselves; both overloads add to the same
    // counter.
    mutable int readyQueries = 0;
    std::vector<game::ShowOptions> shownWithOptions;

    bool isSupported() const override { return supported; }
    bool isInitialized() const override { return initialized; }
    void initialize(const std::string& id, bool test) override {
        ++initializations;
        initialized = true;
        gameId = id;
        testMode = test;
    }
    // The comma operator counts the query first and then yields the flag.
    bool isReady() const override { return ++readyQueries, defaultReady; }
    bool isReady(const std::string& placement) const override {
        ++readyQueries;
        // The && binds tighter than the conditional: "rewardedVideo" gives rewardedReady, an empty
        // placement gives defaultReady, and a different name gives false.
        return placement == "rewardedVideo" ? rewardedReady : placement.empty() && defaultReady;
    }
    void show() override { shows.push_back("video"); }
    void show(const std::string& placement, const game::ShowOptions& options) override {
        // The placement is part of the entry, so "rewardedVideo" is listed as "video
        // rewardedVideo". The ready flags are left alone, so a shown video still reports ready
        // until the test clears them.
        shows.push_back("video " + placement);
        shownWithOptions.push_back(options);
    }
    // The last shown video with options ends so.
    void finishLast(game::ShowResult r) {
        // A failed ASSERT leaves only this helper: the test is marked failed but its next
        // statements still run. Videos started by show() without options are not in this list.
        ASSERT_FALSE(shownWithOptions.empty());
        // Taken by value because the callback may show another video, and growing the vector could
        // move the options it was called from. The entry stays in the list, so a second
        // finishLast() calls the same callback again.
        auto cb = shownWithOptions.back().resultCallback;
        ASSERT_TRUE(cb);
        cb(r);
    }
};

// ---- native network ----

struct FakeNativeHandle {
    std::string placementId;
    carrot::Object* owner = nullptr;
    int loads = 0;
    bool disposed = false;
    int shows = 0;
};

// Show() reports success and counts in the ad's own shows, not in the shared list. The fakes raise
// no callbacks themselves: tests call them on the ad directly.
struct FakeNativeInterstitial : game::INativeInterstitialAd, FakeNativeHandle {
    void Register(carrot::Object& o) override { owner = &o; }
    void LoadAd() override { ++loads; }
    bool Show() override { return ++shows, true; }
    void Dispose() override { disposed = true; }
};

struct FakeNativeRewarded : game::INativeRewardedVideoAd, FakeNativeHandle {
    void Register(carrot::Object& o) override { owner = &o; }
    void LoadAd() override { ++loads; }
    bool Show() override { return ++shows, true; }
    void Dispose() override { disposed = true; }
};

struct FakeNativeBanner : game::INativeBannerView, FakeNativeHandle {
    game::NativeBannerSize size{};
    // A banner records where it was shown, one entry per Show() call, so the inherited shows
    // counter stays at 0.
    std::vector<game::NativeBannerPosition> shownAt;
    bool valid = true;
    void Register(carrot::Object& o) override { owner = &o; }
    void LoadAd() override { ++loads; }
    void Show(game::NativeBannerPosition p) override { shownAt.push_back(p); }
    bool IsValid() const override { return valid; }
    void Dispose() override { disposed = true; }
};

// Serves both plain native ads and native banner ads; the banner flag tells which create call made
// it. The texts are fixed so that tests can compare what ends up on screen.
struct FakeNativeAd : game::INativeAd, FakeNativeHandle {
    bool banner = false;  // a native banner ad
    bool valid = true;
    std::vector<carrot::Object*> rects;
    carrot::Object* badge = nullptr;
    void Register(carrot::Object& o) override { owner = &o; }
    void LoadAd() override { ++loads; }
    bool IsValid() const override { return valid; }
    // Each call replaces the earlier list, so rects holds what was registered last.
    void RegisterGameObjectsForInteraction(const std::vector<carrot::Object*>& r) override { rects = r; }
    std::string AdvertiserName() const override { return "Carrot Farms"; }
    std::string SocialContext() const override { return "12 friends"; }
    std::string Body() const override { return "Fresh every day"; }
    std::string SponsoredTranslation() const override { return "Sponsored"; }
    std::string CallToAction() const override { return "Install"; }
    void SetAdChoices(carrot::Object& b) override { badge = &b; }
    void Dispose() override { disposed = true; }
};

struct FakeNativeNetwork : game::INativeNetwork {
    std::vector<std::shared_ptr<FakeNativeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeNativeRewarded>> rewarded;
    std::vector<std::shared_ptr<FakeNativeBanner>> banners;
    std::vector<std::shared_ptr<FakeNativeAd>> nativeAds;

    // T is named by the caller and V is deduced from the list. The list and the caller share
    // ownership, so an ad the game has dropped or disposed of can still be inspected through the
    // network.
    template <class T, class V>
    static std::shared_ptr<T> make(V& list, const std::string& id) {
        auto h = std::make_shared<T>();
        h->placementId = id;
        list.push_back(h);
        return h;
    }
    std::shared_ptr<game::INativeInterstitialAd> createInterstitial(const std::string& id) override {
        return make<FakeNativeInterstitial>(interstitials, id);
    }
    std::shared_ptr<game::INativeRewardedVideoAd> createRewardedVideo(const std::string& id) override {
        return make<FakeNativeRewarded>(rewarded, id);
    }
    std::shared_ptr<game::INativeBannerView> createBanner(const std::string& id, game::NativeBannerSize s) override {
        // The helper returns the concrete type, which lets the size be set before the pointer is
        // turned into the interface.
        auto b = make<FakeNativeBanner>(banners, id);
        b->size = s;
        return b;
    }
    std::shared_ptr<game::INativeAd> createNativeAd(const std::string& id) override {
        return make<FakeNativeAd>(nativeAds, id);
    }
    std::shared_ptr<game::INativeAd> createNativeBannerAd(const std::string& id) override {
        // Goes into the same list as the plain native ads, in creation order.
        auto a = make<FakeNativeAd>(nativeAds, id);
        a->banner = true;
        return a;
    }
};

// ---- offerwall network ----

struct FakeOfferwallNetwork : game::IOfferwallNetwork {
    // One log for all calls, so a test can compare their order across init, listeners, loads,
    // shows and banners.
    std::vector<std::string> calls;
    // Weak pointers keep the fake from extending a listener's life: once the game side drops its
    // listener, lock() gives null.
    std::weak_ptr<game::IVideoListener> videoListener;
    std::weak_ptr<game::IAdEventListener> eventListener;
    std::weak_ptr<game::IAdDisplayListener> displayListener;
    void init() override { calls.push_back("init"); }
    void showSplash() override { calls.push_back("splash"); }
    void setVideoListener(std::shared_ptr<game::IVideoListener> l) override {
        calls.push_back("video listener");
        videoListener = l;
    }
    void loadAd() override { calls.push_back("load"); }
    void loadAd(game::OfferwallAdMode mode, std::shared_ptr<game::IAdEventListener> l) override {
        // Every mode but OFFERWALL gets the same text; the banner calls below treat positions
        // other than BOTTOM likewise.
        calls.push_back(mode == game::OfferwallAdMode::OFFERWALL ? "load offerwall" : "load other");
        eventListener = l;
    }
    bool showAd() override { return calls.push_back("show"), true; }
    bool showAd(std::shared_ptr<game::IAdDisplayListener> l) override {
        calls.push_back("show with listener");
        displayListener = l;
        return true;
    }
    void addBanner(game::OfferwallBannerType, game::OfferwallBannerPosition p) override {
        calls.push_back(p == game::OfferwallBannerPosition::BOTTOM ? "banner bottom" : "banner other");
    }
    void removeBanner(game::OfferwallBannerPosition p) override {
        calls.push_back(p == game::OfferwallBannerPosition::BOTTOM ? "remove bottom" : "remove other");
    }
};

// The screen controller's two reward operations, found by name on the object named "Canvas".
class RewardProbe : public carrot::Component {
public:
    int gives = 0, fails = 0;
    void giveReward() { ++gives; }
    void failReward() { ++fails; }
};

inline void registerProbe() {
    // The registry is one object for the whole process while a fixture is built for each test, so
    // the flag lets the type be registered only once.
    static bool done = false;
    if (done) return;
    done = true;
    carrot::Registry::instance()
        .component<RewardProbe>("RewardProbe")
        .operation(game::AdManager::kGiveReward, &RewardProbe::giveReward)
        .operation(game::AdManager::kFailReward, &RewardProbe::failReward);
}

// Matches whole lines exactly, not parts of them: a line with extra text before or after is not
// counted.
inline size_t countLines(const std::string& text) {
    auto& l = carrot::Log::lines();
    return static_cast<size_t>(std::count(l.begin(), l.end(), text));
}
inline bool logHas(const std::string& text) { return countLines(text) > 0; }

// A headless app with every fake network installed and a scene list of the first scene (0) and the game
// scene (1); scenes are built from JSON text.
class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        registerProbe();
        // Clears first so that networks left by an earlier test do not carry over. The members,
        // the fakes among them, are already built when this body runs.
        game::Platform::reset();
        game::Platform::setBannerNetwork(banner);
        game::Platform::setCachedAdNetwork(cached);
        game::Platform::setVideoNetwork(video);
        game::Platform::setNativeNetwork(native);
        game::Platform::setOfferwallNetwork(offerwall);
        // The position in this list is the index that scene() takes.
        app->scenes().setList({{"First", "scenes/first.json"}, {"Game", "scenes/game.json"}});
    }
    ~AdsFixture() override {
        app.app.reset();  // every component goes before the networks do
        // The fakes refer to this fixture's list of shows, so Platform must not keep them once the
        // fixture is gone.
        game::Platform::reset();
    }

    // New networks of the same kinds, as at a new launch.
    void freshNetworks() {
        // The list of shows is kept, so entries from before and after the new launch stand in one
        // sequence. The native and offerwall networks are not replaced.
        banner = std::make_shared<FakeBannerNetwork>(shows);
        cached = std::make_shared<FakeCachedAdNetwork>(shows);
        video = std::make_shared<FakeVideoNetwork>(shows);
        game::Platform::setBannerNetwork(banner);
        game::Platform::setCachedAdNetwork(cached);
        game::Platform::setVideoNetwork(video);
    }
    carrot::World& world() { return app.world(); }
    // Switches to scene `index` built from `objectsJson` (a JSON list of objects), as a load would.
    void scene(int index, const std::string& objectsJson) {
        // The array is wrapped as the "objects" member of a scene, so callers pass only the list,
        // for example "[]" for an empty scene.
        carrot::Json j{{"objects", carrot::Json::parse(objectsJson)}};
        app->scenes().switchTo(index, &j);
    }
    template <class T>
    T* find(bool includeInactive = false) {
        return world().findComponent<T>(includeInactive);
    }
    template <class T>
    size_t count() {
        // Counts inactive components too, while find() skips them unless told otherwise.
        return world().findComponents<T>(true).size();
    }

    // Members are destroyed in reverse order, so app would outlive the networks below if the
    // destructor did not reset it first.
    testing_support::TestApp app;
    // Must be declared before the networks, whose initializers bind a reference to it.
    Shows shows;
    std::shared_ptr<FakeBannerNetwork> banner = std::make_shared<FakeBannerNetwork>(shows);
    std::shared_ptr<FakeCachedAdNetwork> cached = std::make_shared<FakeCachedAdNetwork>(shows);
    std::shared_ptr<FakeVideoNetwork> video = std::make_shared<FakeVideoNetwork>(shows);
    std::shared_ptr<FakeNativeNetwork> native = std::make_shared<FakeNativeNetwork>();
    std::shared_ptr<FakeOfferwallNetwork> offerwall = std::make_shared<FakeOfferwallNetwork>();
};

}  // namespace adstest
