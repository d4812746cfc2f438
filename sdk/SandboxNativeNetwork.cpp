/*
 * Plays a native ad network for the game: handles that load, show test views and report back
 * through the game's callbacks. Each factory method makes one handle, which records its calls with
 * Core and keeps its own loaded, registered and disposed state. Load results arrive through Core's
 * scheduler, and a generation counter tells a late result that a newer load or a dispose has
 * overtaken it. Views, watches and posted work hold the handle weakly, so when the game drops its
 * last pointer the callbacks end and the handle's views are taken down.
 */
#include "sdk/SandboxNativeNetwork.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "sdk/SandboxCore.h"
#include "sdk/TestAdView.h"

namespace sdk {

using carrot::Json;
using carrot::Object;
using carrot::Ref;

namespace {
constexpr glm::vec4 kColor{0.2f, 0.4f, 0.85f, 1.0f};
constexpr glm::vec4 kSeeThrough{1.0f, 1.0f, 1.0f, 0.0f};
constexpr const char* kNoFill = "No fill";
}  // namespace

// Tells whether at least part of an object can be seen: it must be active, sit under an active
// canvas and overlap the screen. Being covered by something else is not considered.
bool onScreen(const Object& o) {
    if (o.destroyed() || !o.activeInHierarchy()) return false;
    const carrot::Canvas* canvas = nullptr;
    // The walk goes on to the root without stopping at the first hit, so the outermost canvas is
    // the one that decides.
    for (const Object* p = &o; p; p = p->parent())
        if (const auto* c = p->getComponent<carrot::Canvas>()) canvas = c;
    if (!canvas || !canvas->isActiveAndEnabled()) return false;
    carrot::ScreenRect r = carrot::UiRect::screenRectOf(o), s = carrot::Canvas::screenRect();
    // The overlap runs from the larger minimum to the smaller maximum. On a screen from 0 to 100,
    // an object from 90 to 120 overlaps from 90 to 100 and counts; one from 100 to 130 only
    // touches the edge and doesn't, nor does one of zero size.
    glm::vec2 lo = glm::max(r.min, s.min), hi = glm::min(r.max, s.max);
    return hi.x > lo.x && hi.y > lo.y;
}

namespace {

// What every native handle shares: its place in the record, its owner and the delivery of callbacks.
class Handle {
protected:
    // ad_ is made through the member core_, as the parameter has been moved from by then. This
    // relies on core_ being declared before ad_.
    Handle(std::shared_ptr<Core> core, std::string placement, const std::string& kind)
        : core_(std::move(core)), placement_(std::move(placement)), ad_(core_->nextAd(kind)) {
        core_->request(Net::Native, ad_, "create", {{"placement", placement_}});
    }

    // Callbacks stop with Dispose and with the object the handle was registered with.
    bool live() const {
        if (disposed_) return false;
        // An unregistered handle has no owner to outlive, so only Dispose silences it. The flag is
        // needed because owner_ is empty both before registration and after the owner is gone.
        if (!registered_) return true;
        Object* o = owner_.get();
        return o && !o->destroyed();
    }
    // The callback runs from a copy: it may replace itself or drop the handle.
    template <class F, class... A>
    void fire(const char* what, const F& cb, A&&... args) {
        if (!live()) return;
        // Recorded before the callback runs, so requests the game makes from inside it come after
        // it in the record. An unset callback is recorded as well.
        core_->answer(Net::Native, ad_, what);
        F copy = cb;
        if (copy) copy(std::forward<A>(args)...);
    }
    void fireError(const game::NativeErrorCallback& cb, const std::string& error) {
        if (!live()) return;
        core_->answer(Net::Native, ad_, "failed", {{"error", error}});
        auto copy = cb;
        if (copy) copy(error);
    }
    void doRegister(Object& owner) {
        core_->request(Net::Native, ad_, "register", {{"owner", owner.name}});
        owner_ = owner.ref();
        registered_ = true;
    }
    // Starts a load; `done(filled)` runs from the scheduler for the last load only, while the handle lives.
    template <class Self, class Done>
    void startLoad(const std::shared_ptr<Self>& self, Done done) {
        core_->request(Net::Native, ad_, "load");
        if (disposed_) return;
        // The former ad is given up as soon as a new load starts, so the handle is not valid again
        // until a filled answer arrives.
        loaded_ = false;
        // Two quick loads on a new handle take numbers 1 and 2. When the first answer comes, gen_
        // is already 2, so it is dropped and only the second reaches the game.
        int gen = ++gen_;
        // Decided at the call and carried along, so whatever changes during the delay doesn't
        // alter the outcome.
        bool filled = core_->fills(Net::Native);
        core_->post(core_->latency(Net::Native), [w = std::weak_ptr<Self>(self), gen, filled, done] {
            auto s = w.lock();
            if (!s || s->gen_ != gen || s->disposed_) return;
            // Set before done runs, so that the game can show the ad straight from its loaded
            // callback.
            s->loaded_ = filled;
            done(*s, filled);
        });
    }
    // Can be called again without a second record entry. Raising gen_ drops a load still under
    // way; taking down the views is left to each kind of handle.
    void doDispose() {
        if (!disposed_) core_->request(Net::Native, ad_, "dispose");
        disposed_ = true;
        loaded_ = false;
        ++gen_;
    }

    std::shared_ptr<Core> core_;
    std::string placement_, ad_;
    Ref<Object> owner_;
    bool registered_ = false;
    bool disposed_ = false;
    bool loaded_ = false;
    int gen_ = 0;
};

// A handle whose show puts up a full-screen test ad.
class FullScreenHandle : public Handle {
protected:
    using Handle::Handle;
    // By now the last shared pointer is gone, so if the dismissed view reports a click or its end,
    // the weak pointer no longer locks and no callback starts on a half-destroyed handle.
    ~FullScreenHandle() { dismiss(); }
    void dismiss() {
        if (TestAdView* v = view_.get()) v->dismiss();
    }
    // Shows a loaded ad once; its clicks and its impression go to the given callbacks of `self`.
    template <class Self, class Callback>
    TestAdView* present(const std::shared_ptr<Self>& self, const FullScreenSpec& spec, Callback click, Callback impression) {
        core_->request(Net::Native, ad_, "show");
        if (!loaded_ || disposed_) return nullptr;
        // One load pays for one show. It is spent before the view is asked for, so another Show()
        // returns nothing until a new load is filled.
        loaded_ = false;
        TestAdView* v = showFullScreen(*core_, spec);
        if (!v) return nullptr;
        view_ = Ref<TestAdView>(v);
        std::weak_ptr<Self> w = self;
        // The callback is passed as a pointer to member and read at the click, so one the game
        // sets or replaces after Show() is the one that runs.
        v->onClick = [w, click] {
            if (auto s = w.lock()) s->fire("clicked", (*s).*click);
        };
        // Sent through the scheduler instead of being fired from inside Show(), where the game may
        // not yet expect callbacks.
        core_->post(0.0, [w, impression] {
            if (auto s = w.lock()) s->fire("impression", (*s).*impression);
        });
        return v;
    }

    Ref<TestAdView> view_;
};

class Interstitial : public game::INativeInterstitialAd, public FullScreenHandle, public std::enable_shared_from_this<Interstitial> {
public:
    Interstitial(std::shared_ptr<Core> core, std::string placement) : FullScreenHandle(std::move(core), std::move(placement), "native interstitial") {}
    void Register(Object& owner) override { doRegister(owner); }
    void LoadAd() override {
        startLoad(shared_from_this(), [](Interstitial& s, bool filled) {
            if (filled)
                s.fire("loaded", s.InterstitialAdDidLoad);
            else
                s.fireError(s.InterstitialAdDidFailWithError, kNoFill);
        });
    }
    bool Show() override {
        TestAdView* v = present(shared_from_this(), interstitialSpec(core_->settings(), "Test interstitial", "native network", kColor),
                                &Interstitial::InterstitialAdDidClick, &Interstitial::InterstitialAdWillLogImpression);
        if (!v) return false;
        // present() leaves onEnd to each kind, as the events at the end differ. The locked pointer
        // keeps the handle alive through both callbacks even if the first drops the game's last
        // reference, and if the first disposes the handle, live() withholds the second.
        v->onEnd = [w = weak_from_this()](AdEnd) {
            if (auto s = w.lock()) {
                s->fire("closed", s->InterstitialAdDidClose);
                s->fire("activity destroyed", s->InterstitialAdActivityDestroyed);
            }
        };
        return true;
    }
    void Dispose() override {
        // Disposal comes first: if dismissing the view sets off onEnd, live() is already false and
        // the game hears no "closed" after its own Dispose.
        doDispose();
        dismiss();
    }
};

class RewardedVideo : public game::INativeRewardedVideoAd, public FullScreenHandle, public std::enable_shared_from_this<RewardedVideo> {
public:
    RewardedVideo(std::shared_ptr<Core> core, std::string placement) : FullScreenHandle(std::move(core), std::move(placement), "native rewardedVideo") {}
    void Register(Object& owner) override { doRegister(owner); }
    void LoadAd() override {
        startLoad(shared_from_this(), [](RewardedVideo& s, bool filled) {
            if (filled)
                s.fire("loaded", s.RewardedVideoAdDidLoad);
            else
                s.fireError(s.RewardedVideoAdDidFailWithError, kNoFill);
        });
    }
    bool Show() override {
        TestAdView* v = present(shared_from_this(), videoSpec(core_->settings(), "Test rewarded video", "native network", kColor),
                                &RewardedVideo::RewardedVideoAdDidClick, &RewardedVideo::RewardedVideoAdWillLogImpression);
        if (!v) return false;
        // The verdict on the reward comes before "closed", so the game knows it when the video
        // goes away. Any other ending sends neither verdict, just the two closing events.
        v->onEnd = [w = weak_from_this()](AdEnd how) {
            auto s = w.lock();
            if (!s) return;
            // The server confirms a reward for a video watched to the end, and refuses one that failed.
            if (how == AdEnd::Finished) s->fire("reward validated", s->RewardedVideoAdDidSucceed);
            if (how == AdEnd::Failed) s->fire("reward not validated", s->RewardedVideoAdDidFail);
            s->fire("closed", s->RewardedVideoAdDidClose);
            s->fire("activity destroyed", s->RewardedVideoAdActivityDestroyed);
        };
        return true;
    }
    void Dispose() override {
        doDispose();
        dismiss();
    }
};

class Banner : public game::INativeBannerView, public Handle, public std::enable_shared_from_this<Banner> {
public:
    Banner(std::shared_ptr<Core> core, std::string placement) : Handle(std::move(core), std::move(placement), "native banner") {}
    ~Banner() override { takeDown(); }
    void Register(Object& owner) override { doRegister(owner); }
    void LoadAd() override {
        // The strip belongs to the old ad, so it goes before the new load starts, and the new ad
        // may log an impression of its own.
        takeDown();
        impressed_ = false;
        startLoad(shared_from_this(), [](Banner& s, bool filled) {
            if (filled)
                s.fire("loaded", s.AdViewDidLoad);
            else
                s.fireError(s.AdViewDidFailWithError, kNoFill);
        });
    }
    void Show(game::NativeBannerPosition position) override {
        core_->request(Net::Native, ad_, "show", {{"position", static_cast<int>(position)}});
        if (!loaded_ || disposed_) return;
        // loaded_ stays set here, unlike with full-screen ads, so a banner can be shown
        // repeatedly. The old strip is removed first, so that the handle has one at most.
        takeDown();
        // A custom position is laid out by the game; the sandbox puts it at the top.
        glm::vec2 anchor = position == game::NativeBannerPosition::BOTTOM ? glm::vec2(0.5f, 0.0f) : glm::vec2(0.5f, 1.0f);
        TestAdView* v = showStrip(*core_, "Test native banner", anchor, {0, 50}, true, kColor);
        if (!v) return;
        strip_ = Ref<TestAdView>(v);
        auto w = weak_from_this();
        v->onClick = [w] {
            if (auto s = w.lock()) s->fire("clicked", s->AdViewDidClick);
        };
        Core::Watch watch;
        watch.alive = w;
        // Asks for the strip afresh each time, so after a second Show() the earlier watch looks at
        // the current strip and not at the dismissed one.
        watch.visible = [w] {
            auto s = w.lock();
            TestAdView* view = s ? s->strip_.get() : nullptr;
            return view && !view->ended() && onScreen(view->object());
        };
        // One impression per loaded banner, however often it is shown.
        watch.impression = [w, gen = gen_] {
            // Two shows of one load leave two watches with the same generation. The first to
            // report sets impressed_ and the other returns here; after a new load the old watches
            // no longer match gen_. The flag is set before the callback, which might call back
            // into the handle.
            auto s = w.lock();
            if (!s || s->gen_ != gen || s->impressed_) return;
            s->impressed_ = true;
            s->fire("impression", s->AdViewWillLogImpression);
        };
        core_->watch(std::move(watch));
    }
    bool IsValid() const override {
        bool valid = loaded_ && !disposed_;
        core_->request(Net::Native, ad_, "isValid", {{"result", valid}});
        return valid;
    }
    void Dispose() override {
        doDispose();
        takeDown();
    }

private:
    // Harmless when nothing is up: the reference then gives null, and so it does once the view is
    // gone by itself.
    void takeDown() {
        if (TestAdView* v = strip_.get()) v->dismiss();
        strip_.reset();
    }
    Ref<TestAdView> strip_;
    bool impressed_ = false;
};

// An ad the game lays out itself: the game reads the texts and names its own rectangles, and the
// handle covers these with clickable test views. It serves native ads and native banner ads alike,
// which differ only in the kind they are created with.
class NativeAd : public game::INativeAd, public Handle, public std::enable_shared_from_this<NativeAd> {
public:
    NativeAd(std::shared_ptr<Core> core, std::string placement, const std::string& kind)
        : Handle(std::move(core), std::move(placement), kind) {}
    ~NativeAd() override { clearContent(); }
    void Register(Object& owner) override { doRegister(owner); }
    void LoadAd() override {
        // This forgets the registered rectangles too, so the game has to register them again after
        // each call to LoadAd.
        clearContent();
        impressed_ = false;  // each load brings a new ad
        startLoad(shared_from_this(), [](NativeAd& s, bool filled) {
            if (!filled) {
                s.fireError(s.NativeAdDidFailWithError, kNoFill);
                return;
            }
            s.fire("loaded", s.NativeAdDidLoad);
            // Posted as a separate step, so the game's loaded callback has returned before the
            // media event comes.
            s.core_->post(0.0, [w = s.weak_from_this(), gen = s.gen_] {
                auto self = w.lock();
                if (self && self->gen_ == gen) self->fire("media downloaded", self->NativeAdDidDownloadMedia);
            });
        });
    }
    bool IsValid() const override {
        bool valid = loaded_ && !disposed_;
        core_->request(Net::Native, ad_, "isValid", {{"result", valid}});
        return valid;
    }
    void RegisterGameObjectsForInteraction(const std::vector<Object*>& rects) override {
        Json names = Json::array();
        // A null object is recorded as null instead of being left out, so the recorded positions
        // match those in the list.
        for (Object* o : rects) names.push_back(o ? Json(o->name) : Json(nullptr));
        core_->request(Net::Native, ad_, "register for interaction", {{"objects", names}});
        if (disposed_) return;
        // A new registration replaces the former one completely, including an AdChoices badge
        // placed earlier, so SetAdChoices has to come after this call.
        clearContent();
        auto w = weak_from_this();
        for (Object* o : rects) {
            if (!o) continue;
            // Kept even if no view can be put over it, because the impression is judged by the
            // game's own objects and not by the test views.
            rects_.push_back(o->ref());
            // Over the game's own button the content is see-through, so the button and its label show.
            bool isButton = o->getComponent<carrot::Button>() != nullptr;
            TestAdView* v = fillRect(*core_, *o, isButton ? "" : "Test ad", isButton ? kSeeThrough : kColor);
            if (!v) continue;
            v->onClick = [w] {
                if (auto s = w.lock()) s->fire("clicked", s->NativeAdDidClick);
            };
            content_.push_back(Ref<TestAdView>(v));
        }
        // No watch is needed once this load has had its impression, nor when the list held nothing
        // but nulls.
        if (impressed_ || rects_.empty()) return;
        Core::Watch watch;
        watch.alive = w;
        // Registering while a load is under way works: gen_ has already been raised by then, and
        // the watch begins to count once loaded_ is set. One rectangle in sight is enough.
        watch.visible = [w, gen = gen_] {
            auto s = w.lock();
            if (!s || s->gen_ != gen || !s->loaded_) return false;
            for (auto& r : s->rects_)
                if (Object* o = r.get(); o && onScreen(*o)) return true;
            return false;
        };
        watch.impression = [w, gen = gen_] {
            // Each registration adds a watch, so several may serve one load; impressed_ lets a
            // single one through.
            auto s = w.lock();
            if (!s || s->gen_ != gen || s->impressed_) return;
            s->impressed_ = true;
            s->fire("impression", s->NativeAdWillLogImpression);
        };
        core_->watch(std::move(watch));
    }
    std::string AdvertiserName() const override { return text(SandboxNativeNetwork::kAdvertiser); }
    std::string SocialContext() const override { return text(SandboxNativeNetwork::kSocialContext); }
    std::string Body() const override { return text(SandboxNativeNetwork::kBody); }
    std::string SponsoredTranslation() const override { return text(SandboxNativeNetwork::kSponsored); }
    std::string CallToAction() const override { return text(SandboxNativeNetwork::kCallToAction); }
    void SetAdChoices(Object& badge) override {
        core_->request(Net::Native, ad_, "ad choices", {{"object", badge.name}});
        if (!loaded_ || disposed_) return;
        // The badge joins content_, so it is taken down with the rest, but not rects_, so seeing
        // it alone makes no impression. It gets no click callback either.
        if (TestAdView* v = fillRect(*core_, badge, "AdChoices", {0.9f, 0.9f, 0.9f, 0.8f})) content_.push_back(Ref<TestAdView>(v));
    }
    void Dispose() override {
        doDispose();
        clearContent();
    }

private:
    // The texts exist only while an ad is loaded: before a fill, during a reload and after Dispose
    // the game reads empty strings.
    std::string text(const char* s) const { return loaded_ && !disposed_ ? s : ""; }
    void clearContent() {
        for (auto& c : content_)
            if (TestAdView* v = c.get()) v->dismiss();
        content_.clear();
        rects_.clear();
    }
    std::vector<Ref<TestAdView>> content_;
    std::vector<Ref<Object>> rects_;
    bool impressed_ = false;
};

}  // namespace

// The handles must be made as shared pointers here and in the methods below, as LoadAd() and
// Show() rely on shared_from_this() or weak_from_this().
std::shared_ptr<game::INativeInterstitialAd> SandboxNativeNetwork::createInterstitial(const std::string& placementId) {
    return std::make_shared<Interstitial>(core_, placementId);
}
std::shared_ptr<game::INativeRewardedVideoAd> SandboxNativeNetwork::createRewardedVideo(const std::string& placementId) {
    return std::make_shared<RewardedVideo>(core_, placementId);
}
// The requested size is not used: each banner gets the same strip in Show().
std::shared_ptr<game::INativeBannerView> SandboxNativeNetwork::createBanner(const std::string& placementId,
                                                                            game::NativeBannerSize) {
    return std::make_shared<Banner>(core_, placementId);
}
std::shared_ptr<game::INativeAd> SandboxNativeNetwork::createNativeAd(const std::string& placementId) {
    return std::make_shared<NativeAd>(core_, placementId, "native ad");
}
std::shared_ptr<game::INativeAd> SandboxNativeNetwork::createNativeBannerAd(const std::string& placementId) {
    return std::make_shared<NativeAd>(core_, placementId, "native banner ad");
}

}  // namespace sdk
