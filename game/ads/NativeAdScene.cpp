/*
 * Supplies the settings of the full native ad panel: which id and factory method to use, the icon
 * registered last and a log line at wake-up.
 */
#include "game/ads/NativeAdScene.h"

#include "game/ads/FBManager.h"

namespace game {

namespace {
const NativePanel::Kind kFullNativeAd{
    .what = "Native ad",
    .placement = &FBManager::NativeID,
    .create = &INativeNetwork::createNativeAd,
    .iconFirst = false,
    .readyLine = "Native ad ready to load.",
    .destroyedLine = nullptr,
    .nextScene = "NativeBannerAdScene",
};
}  // namespace

NativeAdScene::NativeAdScene() : NativePanel(kFullNativeAd) {}

}  // namespace game
