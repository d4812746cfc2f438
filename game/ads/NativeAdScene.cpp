#include "game/ads/NativeAdScene.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/ads/FBManager.h"
#include "game/ads/SceneLoading.h"
#include "game/platform/Platform.h"

namespace game {

namespace {
std::string placementOf(std::string FBManager::*field) {
    FBManager* m = FBManager::Instance();
    return m ? m->*field : std::string();
}
void setLabel(const carrot::Ref<carrot::Text>& label, const std::string& text) {
    if (carrot::Text* t = label.get()) t->text = text;
}
}  // namespace

void NativeAdScene::Log(const std::string& s) { carrot::Log::write(s); }

void NativeAdScene::awake() {
    NativeAdID = placementOf(&FBManager::NativeID);
    isLoaded = false;
    totalTime = 5.0f;
    LoadAd();
    Log("Native ad ready to load.");
}

void NativeAdScene::onEnable() {
    NativeAdID = placementOf(&FBManager::NativeID);
    totalTime = 5.0f;
    isLoaded = false;
    LoadAd();
}

void NativeAdScene::disposeAd() {
    if (nativeAd) nativeAd->Dispose();
    nativeAd.reset();
}

void NativeAdScene::LoadAd() {
    disposeAd();
    NativeAdID = placementOf(&FBManager::NativeID);
    INativeNetwork* net = Platform::nativeNetwork();
    if (!net) return;
    nativeAd = net->createNativeAd(NativeAdID);
    nativeAd->Register(object());
    INativeAd* ad = nativeAd.get();
    // Answers of an ad this panel has disposed or replaced, or that outlive the panel, are dropped.
    carrot::Ref<NativeAdScene> self(this);
    auto live = [self, ad] { return self && self->nativeAd.get() == ad; };
    ad->NativeAdDidLoad = [this, ad, live] {
        if (!live()) return;
        std::vector<carrot::Object*> rects;
        if (mediaView) rects.push_back(mediaView.get());
        if (callToActionButton) rects.push_back(&callToActionButton->object());
        if (iconImage) rects.push_back(iconImage.get());
        ad->RegisterGameObjectsForInteraction(rects);
        Log(std::string("Native ad loaded and is ") + (ad->IsValid() ? "valid" : "invalid") + ".");
        if (adChoices) ad->SetAdChoices(*adChoices);
        setLabel(advertiserName, ad->AdvertiserName());
        setLabel(socialContext, ad->SocialContext());
        setLabel(body, ad->Body());
        setLabel(sponsored, ad->SponsoredTranslation());
        if (callToActionButton)
            if (auto* t = callToActionButton->object().getComponentInChildren<carrot::Text>(true))
                t->text = ad->CallToAction();
    };
    ad->NativeAdDidDownloadMedia = [this, live] {
        if (live()) Log("Native ad media downloaded");
    };
    ad->NativeAdDidFailWithError = [this, live](const std::string& error) {
        if (!live()) return;
        Log("Native ad failed to load with error: " + error);
        isLoaded = false;
    };
    ad->NativeAdWillLogImpression = [this, live] {
        if (!live()) return;
        Log("Native ad logged impression.");
        isLoaded = true;
    };
    ad->NativeAdDidClick = [this, live] {
        if (live()) Log("Native ad clicked.");
    };
    ad->LoadAd();
    Log("Native ad loading...");
}

void NativeAdScene::update() {
    totalTime -= carrot::Time::deltaTime();
    if (totalTime < 0.0f) {
        totalTime = carrot::Random::range(5.0f, 7.0f);
        if (!isLoaded) LoadAd();
    }
}

void NativeAdScene::onDisable() { disposeAd(); }
void NativeAdScene::onDestroy() { disposeAd(); }

void NativeAdScene::NextScene() {
    loadSceneIfBuilt(world(), "NativeBannerAdScene");
}

}  // namespace game
