/*
 * Loads a native ad into a panel, fills the panel's labels from it and replaces it until one has
 * logged an impression. The Kind settings choose the placement, the factory method, the texts and
 * the next scene, so both panel types share this code. Waking, enabling and the timer all go
 * through LoadAd, which disposes the current ad before it creates another.
 */
#include "game/ads/NativePanel.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/ads/FBManager.h"
#include "game/ads/SceneLoading.h"
#include "game/platform/Platform.h"

namespace game {

namespace {
void setLabel(const carrot::Ref<carrot::Text>& label, const std::string& text) {
    if (carrot::Text* t = label.get()) t->text = text;
}
}  // namespace

void NativePanel::Log(const std::string& s) { carrot::Log::write(s); }

// Read again at every load, so an id changed in the manager, or a manager that appears later,
// takes effect at the next one.
void NativePanel::readPlacement() {
    FBManager* m = FBManager::Instance();
    placementId = m ? m->*kind.placement : std::string();
}

void NativePanel::awake() {
    readPlacement();
    isLoaded = false;
    totalTime = 5.0f;
    LoadAd();
    if (kind.readyLine) Log(kind.readyLine);
}

void NativePanel::onEnable() {
    readPlacement();
    totalTime = 5.0f;
    isLoaded = false;
    LoadAd();
}

void NativePanel::disposeAd() {
    if (currentAd) currentAd->Dispose();
    currentAd.reset();
}

void NativePanel::LoadAd() {
    disposeAd();
    readPlacement();
    INativeNetwork* net = Platform::nativeNetwork();
    if (!net) return;
    currentAd = (net->*kind.create)(placementId);
    currentAd->Register(object());
    INativeAd* ad = currentAd.get();
    // Answers of an ad this panel has disposed or replaced, or that outlive the panel, are dropped.
    carrot::Ref<NativePanel> self(this);
    auto live = [self, ad] { return self && self->currentAd.get() == ad; };
    ad->NativeAdDidLoad = [this, ad, live] {
        if (!live()) return;
        std::vector<carrot::Object*> rects;
        // The icon's place depends on the kind: the compact banner gives icon, media, button and
        // the full ad gives media, button, icon. Unset references are left out.
        if (kind.iconFirst && iconImage) rects.push_back(iconImage.get());
        if (mediaView) rects.push_back(mediaView.get());
        if (callToActionButton) rects.push_back(&callToActionButton->object());
        if (!kind.iconFirst && iconImage) rects.push_back(iconImage.get());
        ad->RegisterGameObjectsForInteraction(rects);
        Log(std::string(kind.what) + " loaded and is " + (ad->IsValid() ? "valid" : "invalid") + ".");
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
        if (live()) Log(std::string(kind.what) + " media downloaded");
    };
    ad->NativeAdDidFailWithError = [this, live](const std::string& error) {
        if (!live()) return;
        Log(std::string(kind.what) + " failed to load with error: " + error);
        isLoaded = false;
    };
    ad->NativeAdWillLogImpression = [this, live] {
        if (!live()) return;
        Log(std::string(kind.what) + " logged impression.");
        // The impression sets this flag, not the load, so an ad that loaded but was not seen is
        // replaced when the timer runs out.
        isLoaded = true;
    };
    ad->NativeAdDidClick = [this, live] {
        if (live()) Log(std::string(kind.what) + " clicked.");
    };
    ad->LoadAd();
    Log(std::string(kind.what) + " loading...");
}

void NativePanel::update() {
    totalTime -= carrot::Time::deltaTime();
    if (totalTime < 0.0f) {
        // The first wait is 5 seconds; later ones are drawn anew between 5 and 7.
        totalTime = carrot::Random::range(5.0f, 7.0f);
        if (!isLoaded) LoadAd();
    }
}

void NativePanel::hide() {
    disposeAd();
    if (kind.destroyedLine) Log(kind.destroyedLine);
}

// Disabling logs nothing. If onDestroy follows, it finds no ad left to dispose but still writes
// the kind's destroyed line, if it has one.
void NativePanel::onDisable() { disposeAd(); }
void NativePanel::onDestroy() { hide(); }

void NativePanel::NextScene() { loadSceneIfBuilt(world(), kind.nextScene); }

}  // namespace game
