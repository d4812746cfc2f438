/*
 * Forwards each button to the ad manager, for the banner or for sequence 0 or 1, and does nothing
 * when there is no manager instance.
 */
#include "game/ads/Testing.h"

#include "game/ads/AdManager.h"

namespace game {

void Testing::ShowAd1() {
    if (AdManager* m = AdManager::Instance()) m->ShowBanner();
}
void Testing::ShowAd2() {
    if (AdManager* m = AdManager::Instance()) m->HideBanner();
}
void Testing::ShowAd3() {
    if (AdManager* m = AdManager::Instance()) m->ShowSequence(0);
}
void Testing::ShowAd4() {
    if (AdManager* m = AdManager::Instance()) m->ShowSequence(1);
}

}  // namespace game
