/*
 * Supplies the settings of the compact banner panel: its own id and factory method, the icon
 * registered first and a log line when it is hidden or destroyed.
 */
#include "game/ads/NativeBannerAdScene.h"

#include "game/ads/FBManager.h"

namespace game {

namespace {
const NativePanel::Kind kNativeBanner{
    .what = "Native banner ad",
    .placement = &FBManager::NativeBannerID,
    .create = &INativeNetwork::createNativeBannerAd,
    .iconFirst = true,
    .readyLine = nullptr,
    .destroyedLine = "NativeBannerAdTest was destroyed!",
    .nextScene = "InterstitialAdScene",
};
}  // namespace

NativeBannerAdScene::NativeBannerAdScene() : NativePanel(kNativeBanner) {}

}  // namespace game
