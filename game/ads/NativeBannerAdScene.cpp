#include "game/ads/NativeBannerAdScene.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/ads/FBManager.h"
#include "game/ads/SceneLoading.h"
#include "game/platform/Platform.h"

namespace game {

namespace {
std::string bannerPlacement() {
    FBManager* m = FBManager::Instance();
    return m ? m->NativeBannerID : std::string();
}
void setLabel(const carrot::Ref<carrot::Text>& label, const std::string& text) {
    if (carrot::Text* t = label.get()) t->text = text;
}
}  // namespace

void NativeBannerAdScene::Log(const std::string& s) { carrot::Log::write(s); }

void NativeBannerAdScene::awake() {
    NativeBannerID = bannerPlacement();
    isLoaded = false;
    totalTime = 5.0f;
    LoadAd();
}

void NativeBannerAdScene::onEnable() {
    NativeBannerID = bannerPlacement();
    totalTime = 5.0f;
    isLoaded = false;
    LoadAd();
}

void NativeBannerAdScene::disposeAd() {
    if (nativeBannerAd) nativeBannerAd->Dispose();
    nativeBannerAd.reset();
}

void NativeBannerAdScene::LoadAd() {
    disposeAd();
    NativeBannerID = bannerPlacement();
    INativeNetwork* net = Platform::nativeNetwork();
    if (!net) return;
    nativeBannerAd = net->createNativeBannerAd(NativeBannerID);
    nativeBannerAd->Register(object());
    INativeAd* ad = nativeBannerAd.get();
    // Answers of an ad this panel has disposed or replaced, or that outlive the panel, are dropped.
    carrot::Ref<NativeBannerAdScene> self(this);
    auto live = [self, ad] { return self && self->nativeBannerAd.get() == ad; };
    ad->NativeAdDidLoad = [this, ad, live] {
        if (!live()) return;
        std::vector<carrot::Object*> rects;
        if (iconImage) rects.push_back(iconImage.get());
        if (callToActionButton) rects.push_back(&callToActionButton->object());
        ad->RegisterGameObjectsForInteraction(rects);
        Log(std::string("Native banner ad loaded and is ") + (ad->IsValid() ? "valid" : "invalid") + ".");
        if (adChoices) ad->SetAdChoices(*adChoices);
        setLabel(advertiserName, ad->AdvertiserName());
        setLabel(sponsored, ad->SponsoredTranslation());
        if (callToActionButton)
            if (auto* t = callToActionButton->object().getComponentInChildren<carrot::Text>(true))
                t->text = ad->CallToAction();
    };
    ad->NativeAdDidDownloadMedia = [this, live] {
        if (live()) Log("Native banner ad media downloaded");
    };
    ad->NativeAdDidFailWithError = [this, live](const std::string& error) {
        if (!live()) return;
        Log("Native banner ad failed to load with error: " + error);
        isLoaded = false;
    };
    ad->NativeAdWillLogImpression = [this, live] {
        if (!live()) return;
        Log("Native banner ad logged impression.");
        isLoaded = true;
    };
    ad->NativeAdDidClick = [this, live] {
        if (live()) Log("Native banner ad clicked.");
    };
    ad->LoadAd();
    Log("Native banner ad loading...");
}

void NativeBannerAdScene::update() {
    totalTime -= carrot::Time::deltaTime();
    if (totalTime < 0.0f) {
        totalTime = carrot::Random::range(5.0f, 7.0f);
        if (!isLoaded) LoadAd();
    }
}

void NativeBannerAdScene::HideAD() {
    disposeAd();
    Log("NativeBannerAdTest was destroyed!");
}

void NativeBannerAdScene::onDisable() { disposeAd(); }
void NativeBannerAdScene::onDestroy() { HideAD(); }

void NativeBannerAdScene::NextScene() {
    loadSceneIfBuilt(world(), "InterstitialAdScene");
}

}  // namespace game
