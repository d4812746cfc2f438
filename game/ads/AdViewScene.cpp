/*
 * Runs one native-network banner at a time and reports its progress in a label. LoadBanner
 * discards the old banner, creates a new one, sets its callbacks and then starts the load. The
 * load callback shows the banner at the position given with the request.
 */
#include "game/ads/AdViewScene.h"

#include "engine/core/Log.h"
#include "game/ads/SceneLoading.h"
#include "game/platform/Platform.h"

namespace game {

void AdViewScene::status(const std::string& text) {
    if (carrot::Text* t = statusLabel.get()) t->text = text;
}

void AdViewScene::LoadBanner(NativeBannerPosition myBannerPosition) {
    if (adView) adView->Dispose();
    adView.reset();
    status("Loading Banner...");
    INativeNetwork* net = Platform::nativeNetwork();
    if (!net) return;
    adView = net->createBanner(placementID, NativeBannerSize::BANNER_HEIGHT_50);
    adView->Register(object());
    INativeBannerView* view = adView.get();
    carrot::Ref<AdViewScene> self(this);
    // The scene is tested before its banner is read, and the banner is compared by address only.
    // The raw pointer is deliberate in effect: a shared pointer stored in the banner's own
    // callbacks would keep the banner alive.
    auto live = [self, view] { return self && self->adView.get() == view; };
    view->AdViewDidLoad = [this, view, live, myBannerPosition] {
        if (!live()) return;
        view->Show(myBannerPosition);
        status(std::string("Banner loaded and is ") + (view->IsValid() ? "valid" : "invalid") + ".");
    };
    view->AdViewDidFailWithError = [this, live](const std::string& error) {
        if (!live()) return;
        status("Banner failed to load with error: " + error);
    };
    view->AdViewWillLogImpression = [this, live] {
        if (live()) status("Banner logged impression.");
    };
    view->AdViewDidClick = [this, live] {
        if (live()) status("Banner clicked.");
    };
    view->LoadAd();
}

void AdViewScene::Hidebanner() {
    if (adView) adView->Dispose();
    adView.reset();
    carrot::Log::write("AdViewTest was destroyed!");
}

void AdViewScene::NextScene() { loadSceneIfBuilt(world(), "NativeBannerAdScene"); }

}  // namespace game
